// The kick-off play: distance, onside kicks, out of bounds, touchbacks, returns.
#pragma once

#include "match/state/state.h"

namespace match {

// kicking_team and receiving_team are the driver's Possession and Defense: when the returner
// fumbles and the kicking team recovers they are left exchanged, so that the driver's change of
// possession gives the ball back to the kicking team. line_up: the teams line up in two rows
// and glide into place (start of a half or of overtime, after a try) instead of the approach
// after a field goal or a safety.
void KickOffPlay(MatchState& m, float& ball_x, float& ball_y, float& ball_new_x, float& ball_new_y,
                 float& kicking_team, float& receiving_team, bool line_up);

// The draws of the kick (length, return, landing y) and the landing-from-goal distance, in
// their order, from the kicking spot already in BallX. Returns LandingFromGoal.
float KickOffDraws(MatchState& m, float ball_x, float ball_y, float& ball_new_y,
                   float kicking_team);

}  // namespace match
