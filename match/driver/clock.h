// The game clock, the huddle clock, time-outs and the end of a period.
#pragma once

#include <string>

#include "match/driver/steps.h"
#include "match/state/state.h"

namespace match {

// Takes `minutes` off `clock` (never below 0), books them to the drive and to the time of
// possession of the team with the ball, sets `minutes` to 0, gives the two-minute warning and
// shows the clock and the drive time. A negative time counts as 0; a non-finite one is fatal.
void RunClock(MatchState& m, float& clock, float& minutes);
// The huddle clock. Returns Step::Resolve when the snap goes ahead, Step::DefenseCall when the
// two-minute warning abandoned it, Step::PeriodEnd when the period ran out in the huddle.
Step HuddleClock(MatchState& m);
void TimeOutMenu(MatchState& m, float& yards_to_goal, float& time_outs1, float& time_outs2);
// The end of a period: statistics, save, half-time, overtime, end of the game. Returns
// Step::PeriodStart (the game over ends the program).
Step PeriodEnd(MatchState& m);
// Prints a time in decimal minutes as m:ss at (row, column) with the colon at colon_column.
void PrintClockTime(MatchState& m, float minutes, int row, int column, int colon_column);
// The drive time of the drive panel: " Time    =" and DriveTime as m:ss at row 4, column 8.
void PrintDriveTime(MatchState& m);
// The five characters a time in decimal minutes shows as: " 2:30", "  :45", "12:00".
std::string ClockText(float minutes);
// Draws the match screen again after a screen that covered it: field, scoreboard with its
// live values, the time-outs, the possession marker and the ball marker.
void RestoreMatchScreen(MatchState& m);

}  // namespace match
