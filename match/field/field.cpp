#include "match/field/field.h"

namespace match {

void TeamFigures(MatchState&, float, float) {}
void MakeImages(MatchState&) {}
void DrawField(MatchState&) {}
void DrawDriveChart(MatchState&, float& drive_chart_y) { drive_chart_y = 265; }
void DrawScoreboard(MatchState&) {}
void ChainMarkers(MatchState&, float, float) {}
void GoodKickSignal(MatchState&) {}
void MissedKickSignal(MatchState&) {}
void MovePossessionMarker(MatchState&) {}
void PutPossessionMarker(MatchState&, float) {}
void PutBallMarker(MatchState&) {}
void PutQuickModeMarker(MatchState&) {}
void PutPenaltyFlag(MatchState&, float) {}

}  // namespace match
