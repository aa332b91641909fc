// Player figures and the movement primitives the animations share.
#pragma once

#include "match/state.h"

namespace match {

void DrawAllFigures(MatchState& m);
void DrawFiguresTeam2Carries(MatchState& m);
void DrawFiguresTeam1Carries(MatchState& m);
void DrawBacksAndEnds(MatchState& m);
void DrawLinemen(MatchState& m);
void CommitPositions(MatchState& m);
void GlideToFormation(MatchState& m, float step, float steps);
void LineSurge(MatchState& m, float t);
void RunFrame(MatchState& m);
void PreSnapMotion(MatchState& m);
void RunDownAndTackle(MatchState& m, float snap_x, float snap_y, float end_x, float end_y,
                      float steps, float slot2, float slot1);

}  // namespace match
