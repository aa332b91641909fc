// The markers on the match screen, put through the display ledger.
#pragma once

#include "match/state/state.h"

namespace match {

// The chain markers at the first-down line; a call while they show takes them off.
void ChainMarkers(MatchState& m, float first_down_x, float possession);
// The chain markers at FirstDownX for Possession, shown (moved) or taken off; the ball marker
// shown at (BallMarkerX, 239). Unlike a plain exclusive-or put, these end in the state asked
// for whatever the screen showed before.
void ShowChainMarkers(MatchState& m);
void HideChainMarkers(MatchState& m);
void ShowBallMarker(MatchState& m);
// Shows or removes the quick-mode marker at (320, 72) so that it matches QuickMode. The F10
// handler only toggles QuickMode; the loop calls this at its check points.
void SyncQuickModeMarker(MatchState& m);

void GoodKickSignal(MatchState& m);
void MissedKickSignal(MatchState& m);
void MovePossessionMarker(MatchState& m);
void PutPossessionMarker(MatchState& m, float team);
void PutBallMarker(MatchState& m);
void PutQuickModeMarker(MatchState& m);
void PutPenaltyFlag(MatchState& m, float x);

}  // namespace match
