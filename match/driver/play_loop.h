// The loop of downs: one routine per state of Step; each returns the next state.
#pragma once

#include "match/driver/steps.h"
#include "match/state.h"

namespace match {

// Runs the states from `start` until the game is over.
void RunPlayLoop(MatchState& m, Step start);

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

}  // namespace match
