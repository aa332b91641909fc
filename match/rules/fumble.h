// Fumble resolution: the loose ball's bounces, the recovery and the run-back.
#pragma once

#include "match/state/state.h"

namespace match {

void ResolveFumble(MatchState& m, float& ball_new_x, float possession, float defense,
                   float carrier_slot, float tackler_slot, float& fumble_lost);

}  // namespace match
