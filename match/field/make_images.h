// The making of the match's images (match/state/images.h) at start-up.
#pragma once

#include "match/state/state.h"

namespace match {

void TeamFigures(MatchState& m, float team_record, float team);
void MakeImages(MatchState& m);

}  // namespace match
