#include "match/special/measurement.h"

namespace match {

// Stand-in body: replaced by the measurement with its close-up.
void MeasureForFirstDown(MatchState&, float&, float) {}

}  // namespace match
