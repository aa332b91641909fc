// The scoreboard band: the team names and totals, the clock, the ball-on and down figures, and
// the buzzer.
#pragma once

#include <string>

#include "match/state/state.h"

namespace match {

void DrawScoreboard(MatchState& m);
// Shows both total scores on the scoreboard (row 2 / row 4, column 35).
void ShowTotals(MatchState& m);
void ShowDownAndDistance(const MatchState& m);
// Sets BallOnYardLine from the yards to the goal and shows it.
void ShowBallOnYardLine(MatchState& m, float yards_to_goal);
void PrintClockTime(MatchState& m, float minutes, int row, int column, int colon_column);
void PrintDriveTime(MatchState& m);
// The clock (these minutes) and the drive time after the clock has run; the colour is 15 after.
void ShowClock(MatchState& m, float minutes);
std::string ClockText(float minutes);

// The colour of a team's texts: 14 for team 1, 11 for team 2.
int TeamColour(float team);
// The buzz: twenty pairs of a 3500 Hz and a 10000 Hz tone, each SoundLength / 25 ticks.
void Buzz(MatchState& m);

}  // namespace match
