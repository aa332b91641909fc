// The drive panel and the offence statistics panel beside the scoreboard.
#include "match/driver/panels.h"

namespace match {

void DrivePanel(MatchState&) {}
void OffenseStatsPanel(MatchState&) {}
void ClearRightPanel(MatchState&) {}

}  // namespace match
