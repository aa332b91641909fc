// The field, drive chart and scoreboard, the images, markers and officials' signals.
#pragma once

#include "match/state/state.h"

namespace match {

void TeamFigures(MatchState& m, float team_record, float team);
void MakeImages(MatchState& m);
void DrawField(MatchState& m);
void DrawDriveChart(MatchState& m, float& drive_chart_y);
void DrawScoreboard(MatchState& m);
void ChainMarkers(MatchState& m, float first_down_x, float possession);
void GoodKickSignal(MatchState& m);
void MissedKickSignal(MatchState& m);
// Toggles the possession marker images at (225, 17) and (225, 45): putting both moves it.
void MovePossessionMarker(MatchState& m);
// Puts the possession marker on the row of `team` (start-up, after screens that covered it).
void PutPossessionMarker(MatchState& m, float team);
// Puts (or, put again, removes) the small ball marker at (BallMarkerX, 239).
void PutBallMarker(MatchState& m);
// Puts (or removes) the quick-mode marker at (320, 72).
void PutQuickModeMarker(MatchState& m);
// Puts (or removes) the penalty flag at (x, 110).
void PutPenaltyFlag(MatchState& m, float x);

}  // namespace match
