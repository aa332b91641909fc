// The pass play animation, in the form of the team in Possession.
#pragma once

#include "match/state/state.h"

namespace match {

void AnimatePass(MatchState& m, float& snap_x, float& snap_y, float& end_x, float& end_y,
                 float& play, float& pass_yards);

}  // namespace match
