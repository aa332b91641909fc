// The kick animations: kick-off, punt, place kick and blocked kick.
#pragma once

#include "match/state.h"

namespace match {

void AnimateKickOff(MatchState& m, float& kick_x, float& kick_y, float& land_x, float& land_y,
                    float& kick_yards, float& return_yards);
void AnimatePunt(MatchState& m, float& snap_x, float& snap_y, float& land_x, float& land_y,
                 float& punt_yards, float& return_yards, float kicker);
void AnimatePlaceKick(MatchState& m, float& snap_x, float& snap_y, float& end_x, float& end_y,
                      float& reach, float& blocked);
void AnimateBlockedKick(MatchState& m, float& snap_x, float& snap_y, float& end_x, float& end_y);

}  // namespace match
