// The punt animation.
#include "match/animation/kicks.h"

namespace match {

void AnimatePunt(MatchState&, float&, float&, float&, float&, float&, float&, float) {}

}  // namespace match
