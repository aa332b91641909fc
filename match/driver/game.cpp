#include "match/game.h"

#include "match/state.h"

namespace match {

void RunGame() {
  // Stand-in until the start-up and the loop of downs are written.
}

}  // namespace match
