// The statistics screen shown at every period end, and the booking of points by period.
#pragma once

#include "match/state/state.h"

namespace match {

// quarter: the counter after it has been advanced (the period just ended is quarter - 1).
// Shows the score by quarters and the 25 statistics of both teams, waits for a key and gives
// the screen back with the field band filled (the caller redraws the match screen). After the
// last period of a decided game it uses the text screen.
void ShowGameStatistics(MatchState& m, float quarter);

// Adds points to `team`'s cell of the current Quarter and to its total (cell 7). Overtime
// periods beyond the 6th have no cell of their own: their points go to the total only.
void AddPoints(MatchState& m, float team, float points);

// Team's points less the other team's.
float Lead(const MatchState& m, float team);

}  // namespace match
