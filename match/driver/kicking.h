// The kicking game in the match flow: place kicks, points after, kick-offs and punts.
#pragma once

#include "match/driver/steps.h"
#include "match/state.h"

namespace match {

void KickerRangeFromRating(MatchState& m);
Step PointAfterSetup(MatchState& m);
Step PlaceKick(MatchState& m);
Step Kickoff(MatchState& m);
Step Punt(MatchState& m);

}  // namespace match
