// The field band and the drive chart of the match screen.
#pragma once

#include "match/state/state.h"

namespace match {

void DrawField(MatchState& m);
void DrawDriveChart(MatchState& m, float& drive_chart_y);

}  // namespace match
