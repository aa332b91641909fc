// The kick-off animation.
#include "match/animation/kicks.h"

namespace match {

void AnimateKickOff(MatchState&, float&, float&, float&, float&, float&, float&) {}

}  // namespace match
