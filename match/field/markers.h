// The markers on the match screen, put through the display ledger.
#pragma once

#include "match/state/state.h"

namespace match {

// The chain markers at the first-down line; a call while they show takes them off.
void ChainMarkers(MatchState& m, float first_down_x, float possession);
// These show or take off a marker whatever the screen showed before.
void ShowChainMarkers(MatchState& m);
void HideChainMarkers(MatchState& m);
void ShowBallMarker(MatchState& m);
void SyncQuickModeMarker(MatchState& m);

void GoodKickSignal(MatchState& m);
void MissedKickSignal(MatchState& m);
void MovePossessionMarker(MatchState& m);
void PutPossessionMarker(MatchState& m, float team);
void PutBallMarker(MatchState& m);
void PutQuickModeMarker(MatchState& m);
void PutPenaltyFlag(MatchState& m, float x);

}  // namespace match
