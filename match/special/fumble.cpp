// Fumble resolution.
#include "match/special/fumble.h"

namespace match {

void ResolveFumble(MatchState&, float&, float, float, float, float, float& fumble_lost) {
  fumble_lost = 0;
}

}  // namespace match
