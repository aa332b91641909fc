// The match program `game`: reads GAME.DAT (or restarts GAM17.STS), plays the match to its
// end and shows the statistics after every period.
#pragma once

#include <string>

namespace match {

// The entry point: builds its own state, runs the match, tears it down.
void RunGame();

// The final score of the last match the calling thread played to its end, as "BUF 21, ATL 14"
// (the visitor first); "" when none ended there.
std::string LastFinalScore();

}  // namespace match
