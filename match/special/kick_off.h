// The kick-off play: distance, onside kicks, out of bounds, touchbacks, returns.
#pragma once

#include "match/state.h"

namespace match {

void KickOffPlay(MatchState& m, float& ball_x, float& ball_y, float& ball_new_x, float& ball_new_y,
                 float kicking_team, float receiving_team);

}  // namespace match
