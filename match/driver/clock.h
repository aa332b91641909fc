// The game clock, the huddle clock, time-outs and the end of a period.
#pragma once

#include "match/driver/steps.h"
#include "match/state.h"

namespace match {

void RunClock(MatchState& m, float& clock, float& minutes);
// The huddle clock. Returns Step::Resolve when the snap goes ahead, Step::DefenseCall when the
// two-minute warning abandoned it, Step::PeriodEnd when the period ran out in the huddle.
Step HuddleClock(MatchState& m);
void TimeOutMenu(MatchState& m, float& yards_to_goal, float& time_outs1, float& time_outs2);
// The end of a period: statistics, save, half-time, overtime, end of the game.
Step PeriodEnd(MatchState& m);
// Prints a time in decimal minutes as m:ss at (row, column) with the colon at colon_column.
void PrintClockTime(MatchState& m, float minutes, int row, int column, int colon_column);

}  // namespace match
