#include "match/animation/pass.h"

namespace match {
void AnimatePass(MatchState&, float&, float&, float&, float&, float&, float&) {}
}  // namespace match
