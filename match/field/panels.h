// The drive panel and the offence statistics panel beside the scoreboard.
#pragma once

#include "match/state/state.h"

namespace match {

void DrivePanel(MatchState& m);
void OffenseStatsPanel(MatchState& m);
void ClearRightPanel(MatchState& m);

}  // namespace match
