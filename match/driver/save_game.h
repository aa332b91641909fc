// The saved game GAM17.STS: written at every period end and on F9, read on restart.
#pragma once

#include "match/state.h"

namespace match {

void SaveGame(MatchState& m);
void RestoreGame(MatchState& m);

}  // namespace match
