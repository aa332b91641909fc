/*
 * Defines a walk that returns at once and leaves the match state unchanged.
 */
#include "match/driver/walk.h"

namespace match {
void WalkToLineUp(MatchState&, float, float) {}
}  // namespace match
