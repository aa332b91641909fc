// The match program `game`: reads GAME.DAT (or restarts GAM17.STS), plays the match to its
// end and shows the statistics after every period.
#pragma once

namespace match {

// The entry point: builds its own state, runs the match, tears it down.
void RunGame();

}  // namespace match
