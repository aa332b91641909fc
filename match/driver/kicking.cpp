// The kicking game in the match flow: place kicks, points after, kick-offs and punts.
#include "match/driver/kicking.h"

namespace match {

void KickerRangeFromRating(MatchState& m) { m.KickerRange = 30; }
Step PointAfterSetup(MatchState&) { return Step::PlaceKick; }
Step PlaceKick(MatchState&) { return Step::Kickoff; }
Step Kickoff(MatchState&) { return Step::ChangeOfPossession; }
Step Punt(MatchState&) { return Step::ChangeOfPossession; }

}  // namespace match
