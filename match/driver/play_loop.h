// The loop of downs: one routine per state of Step; each returns the next state.
#pragma once

#include <string>

#include "match/driver/steps.h"
#include "match/state/state.h"

namespace match {

// Runs the states from `start` until the game is over.
void RunPlayLoop(MatchState& m, Step start);
// Runs one state and returns the next (the kicking, clock and period states included).
Step RunStep(MatchState& m, Step step);

Step SnapCheck(MatchState& m);
Step NewSeries(MatchState& m);
Step SnapSetup(MatchState& m);
Step DefenseCall(MatchState& m);
Step OffenseCall(MatchState& m);
Step Resolve(MatchState& m);
Step AfterPlay(MatchState& m);
Step AfterPlayClock(MatchState& m);
Step AfterPlayBook(MatchState& m);
Step DownUpdate(MatchState& m);
Step Touchdown(MatchState& m);
Step Safety(MatchState& m);
Step ChangeOfPossession(MatchState& m);

// The buzz: twenty pairs of a 3500 Hz and a 10000 Hz tone, each SoundLength / 25 ticks.
void Buzz(MatchState& m);
// The colour of a team's texts: 14 for team 1, 11 for team 2.
int TeamColour(float team);

// The numeric value of a typed code: its leading digits (after blanks, with an optional sign
// and one point); anything else gives 0.
float CodeValue(const std::string& keys);
// The offensive codes a person may type: 20 to 38, 42 to 45, 52 to 55 and 60.
bool AcceptedOffenseCode(float code);
// The index of the name shown for an offensive code: the code, code - 10 for 50 and above,
// 41 for 60.
float OffenseNameIndexOf(float code);

// Shows both total scores on the scoreboard (row 2 / row 4, column 35).
void ShowTotals(MatchState& m);
// The chain markers at FirstDownX for Possession, shown (moved) or taken off; the ball marker
// shown at (BallMarkerX, 239). Unlike a plain exclusive-or put, these end in the state asked
// for whatever the screen showed before.
void ShowChainMarkers(MatchState& m);
void HideChainMarkers(MatchState& m);
void ShowBallMarker(MatchState& m);
// Shows or removes the quick-mode marker at (320, 72) so that it matches QuickMode. The F10
// handler only toggles QuickMode; the loop calls this at its check points.
void SyncQuickModeMarker(MatchState& m);

}  // namespace match
