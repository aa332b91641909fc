// The line-up before the snap, for every play code.
#pragma once

#include "match/state/state.h"

namespace match {

void LineUp(MatchState& m, float offense);

}  // namespace match
