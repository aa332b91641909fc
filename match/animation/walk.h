// The walk of the fourteen figures to the huddles around the new ball spot.
#pragma once

#include "match/state/state.h"

namespace match {

void WalkToLineUp(MatchState& m, float x, float y);

// Stands the fourteen figures in their huddles around (x, y) at once, in the final huddle
// images, positions committed: the picture of a match between plays when no play has been
// called yet (a restarted game).
void PlaceInHuddle(MatchState& m, float x, float y);

// The ball the walk leaves resting at the spot (BallImage2 at (BallX, BallY - 1) when team 2
// has the ball, (BallX - 5, BallY - 1) when team 1 has it). The snap animations take it off at
// their first movement with RemoveRestingBall; PutRestingBall is the classic put of that image
// at that place (it removes the ball when it shows there).
void PutRestingBall(MatchState& m);
void RemoveRestingBall(MatchState& m);

}  // namespace match
