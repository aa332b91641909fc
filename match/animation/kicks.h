// The kick animations: kick-off, punt, place kick and blocked kick.
//
// Each routine decides first (every random draw in its order, every outcome written to the match
// state, the figures' end positions from the same movement code run without a stage) and then,
// only when drawing is on, shows the frames from what it decided. One routine serves both
// directions of play through a small table of per-direction constants.
#pragma once

#include "match/state/state.h"

namespace match {

void AnimateKickOff(MatchState& m, float& kick_x, float& kick_y, float& land_x, float& land_y,
                    float& kick_yards, float& return_yards);
void AnimatePunt(MatchState& m, float& snap_x, float& snap_y, float& land_x, float& land_y,
                 float& punt_yards, float& return_yards, float kicker);
void AnimatePlaceKick(MatchState& m, float& snap_x, float& snap_y, float& end_x, float& end_y,
                      float& reach, float& blocked);
void AnimateBlockedKick(MatchState& m, float& snap_x, float& snap_y, float& end_x, float& end_y);

// True when a kick-off whose first flight part ends at (x1, y1) and which lands at
// (land_x, land_y) crosses a sideline (y above 252 or below 105) while still short of the
// receiving team's goal line (x 519 when team 1 kicks, 119 when team 2 kicks). Decided on the
// straight segment, so it does not depend on frames or speed.
bool KickOffLeavesField(float kicking_team, float x1, float y1, float land_x, float land_y);

// The covering team's first and second tacklers of a kick-off, by the landing y.
void KickOffTacklers(float land_y, float& first, float& second);

// The punt's two pursuers by the return length and its end y.
void PuntPursuers(float return_yards, float end_y, float& first, float& second);

}  // namespace match
