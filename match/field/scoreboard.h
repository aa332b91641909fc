// The scoreboard band: the team names and totals, the clock, the ball-on and down figures, and
// the buzzer.
#pragma once

#include <string>

#include "match/state/state.h"

namespace match {

void DrawScoreboard(MatchState& m);
void ShowTotals(MatchState& m);
void ShowDownAndDistance(const MatchState& m);
// Sets BallOnYardLine from the yards to the goal and shows it.
void ShowBallOnYardLine(MatchState& m, float yards_to_goal);
void PrintClockTime(MatchState& m, float minutes, int row, int column, int colon_column);
void PrintDriveTime(MatchState& m);
std::string ClockText(float minutes);

// The text colour of a team: 14 for team 1, 11 for team 2.
int TeamColour(float team);
void Buzz(MatchState& m);

}  // namespace match
