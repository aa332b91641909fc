// Punt resolution.
#include "match/special/punt.h"

namespace match {

void PuntPlay(MatchState&, float&, float&, float&, float&, float&, float&, float, float) {}

}  // namespace match
