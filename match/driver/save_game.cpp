#include "match/driver/save_game.h"

namespace match {

// Stand-in bodies so the match program links; the file format follows.
void SaveGame(MatchState&) {}
void RestoreGame(MatchState&) {}

}  // namespace match
