// Punt resolution: distance, returns, fair catches, touchbacks, uncaught punts.
#pragma once

#include "match/state/state.h"

namespace match {

void PuntPlay(MatchState& m, float& ball_x, float& ball_y, float& ball_new_x, float& ball_new_y,
              float& punt_distance, float& return_yards, float kicking_team, float receiving_team);

// The draws before the snap: landing y, distance, out of bounds, the catch and the return.
void PuntDraws(MatchState& m, float& ball_y, float& ball_new_y, float& punt_distance,
               float& return_yards, float kicking_team, float receiving_team);

}  // namespace match
