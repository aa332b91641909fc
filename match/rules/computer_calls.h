// Computer play calling for either side.
#pragma once

#include "match/state/state.h"

namespace match {

void ChooseOffensePlay(MatchState& m, float two_minute_mode, float down, float yards_to_go,
                       float yards_to_goal, float& offense_play);
void ChooseDefensePlay(MatchState& m, float two_minute_mode, float down, float yards_to_go,
                       float yards_to_goal, float& defense_play);

}  // namespace match
