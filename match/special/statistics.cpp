// The statistics screen shown at every period end.
#include "match/special/statistics.h"

namespace match {

void ShowGameStatistics(MatchState&, float) {}

}  // namespace match
