// The statistics screen shown at every period end.
#pragma once

#include "match/state.h"

namespace match {

// quarter: the counter after it has been advanced (the period just ended is quarter - 1).
// Returns after a key.
void ShowGameStatistics(MatchState& m, float quarter);

}  // namespace match
