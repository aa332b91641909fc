#include "match/animation/run.h"

namespace match {
void AnimateRun(MatchState&, float&, float&, float&, float&, float&) {}
}  // namespace match
