// A match on two machines through fieldcall-relay (--online): the room made or joined, the
// creator's side and seed told to the joiner, and the three programs run with the lockstep
// session as the source of their keys.
#pragma once

#include "launcher/front_door.h"

namespace launcher {

// Runs in the data directory, after the settings are read; the launcher's exit status: 0 after
// a finished match, 1 when it could not start or ended early (the other player left, the link
// was lost, the two machines differed: one line, the game saved where it stood), 3 headless
// when this player's key script ran out.
int PlayOnline(const Options& options, bool headless);

}  // namespace launcher
