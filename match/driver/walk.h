// The walk of the fourteen figures to the huddles around the new ball spot.
#pragma once

#include "match/state.h"

namespace match {

void WalkToLineUp(MatchState& m, float x, float y);

}  // namespace match
