// The place-kick and blocked-kick animations.
#include "match/animation/kicks.h"

namespace match {

void AnimatePlaceKick(MatchState&, float&, float&, float&, float&, float&, float&) {}
void AnimateBlockedKick(MatchState&, float&, float&, float&, float&) {}

}  // namespace match
