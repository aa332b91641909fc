// The kick-off play.
#include "match/special/kick_off.h"

namespace match {

void KickOffPlay(MatchState&, float&, float&, float&, float&, float, float) {}

}  // namespace match
