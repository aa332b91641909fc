// First-down measurement with the chain close-up.
#pragma once

#include "match/state/state.h"

namespace match {

void MeasureForFirstDown(MatchState& m, float& yards_to_go, float possession);

}  // namespace match
