// Fouls: the pre-snap check, fouls during the play and on returns, the signal, and the
// accept-or-refuse decision with its enforcement values.
#pragma once

#include "match/state.h"

namespace match {

void PreSnapFoul(MatchState& m, float& ball_x, float offense, float defense, float& penalty_yards);
void PlayFoul(MatchState& m, float& yards_to_goal, float offense, float defense, float& penalty_yards);
void ReturnFoul(MatchState& m, float& ball_new_x, float kicking_team, float returning_team,
                float& penalty_yards);
void PenaltySignal(MatchState& m, float team, float x, float offense_penalty, float defense_penalty);
void PenaltyDecision(MatchState& m, float possession, float& ball_x, float& ball_new_x,
                     float& yards_to_goal, float& penalty_yards, float& play_gain);

}  // namespace match
