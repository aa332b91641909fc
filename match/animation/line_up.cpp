#include "match/animation/line_up.h"

namespace match {
void LineUp(MatchState&, float) {}
}  // namespace match
