// The markers on the match screen: the chain markers, the ball marker, the possession and
// quick-mode markers, the penalty flag and the officials' kick signals. All go through the
// display ledger.
#include "match/field/markers.h"

#include <string>

#include "screen/services.h"

namespace match {

// The markers are put by exclusive-or, and a put toggles them. These show or take them off
// whatever the screen showed before, so a marker that a redraw of the field wiped out is never
// toggled back on where it should have gone off (or the other way round).
void ShowChainMarkers(MatchState& m) {
  HideChainMarkers(m);
  ChainMarkers(m, m.FirstDownX, m.Possession);
}

void HideChainMarkers(MatchState& m) {
  Hide(m, kChainNearItem);
  Hide(m, kChainFarItem);
}

void ShowBallMarker(MatchState& m) { Show(m, kBallMarkerItem, ImageId::kBallMarker, m.BallMarkerX, 239); }

void SyncQuickModeMarker(MatchState& m) {
  const bool on = m.QuickMode == 1;
  if (on == IsShown(m.Ledger, kQuickModeItem)) return;
  if (on) {
    Show(m, kQuickModeItem, ImageId::kQuickModeMarker, 320, 72);
  } else {
    Hide(m, kQuickModeItem);
  }
}


void ChainMarkers(MatchState& m, float first_down_x, float possession) {
  // Fix: the markers remember where they were put. A call while they show removes exactly
  // those (even when Possession changed since); a call while none show draws them.
  if (IsShown(m.Ledger, kChainNearItem) || IsShown(m.Ledger, kChainFarItem)) {
    Hide(m, kChainNearItem);
    Hide(m, kChainFarItem);
    return;
  }
  const int team = screen::Round(possession, "ChainMarkers Possession");
  if (team == 2) {
    Show(m, kChainNearItem, ImageId::kChainMarker, first_down_x, 246);
    Show(m, kChainFarItem, ImageId::kChainMarker, first_down_x - 40, 246);
  } else if (team == 1) {
    Show(m, kChainNearItem, ImageId::kChainMarker, first_down_x - 3, 246);
    Show(m, kChainFarItem, ImageId::kChainMarker, first_down_x + 37, 246);
  } else {
    screen::Fatal("ChainMarkers: Possession " + std::to_string(team) + " is not 1 or 2");
  }
}

namespace {

float SignalX(const MatchState& m) { return m.Possession == 2 ? 54.0f : 569.0f; }

void Officials(MatchState& m, ImageId image, float x, float upper_y, float lower_y) {
  Show(m, kOfficialUpperItem, image, x, upper_y);
  Show(m, kOfficialLowerItem, image, x, lower_y);
}

void OfficialsOff(MatchState& m) {
  Hide(m, kOfficialUpperItem);
  Hide(m, kOfficialLowerItem);
}

}  // namespace

void GoodKickSignal(MatchState& m) {
  if (!screen::DrawingEnabled()) return;
  const float x = SignalX(m);
  Officials(m, ImageId::kOfficialStanding, x, 125, 210);
  screen::Delay(1);
  OfficialsOff(m);
  Officials(m, ImageId::kOfficialArmsUp, x, 122, 207);
  screen::Delay(2);
  OfficialsOff(m);
  Officials(m, ImageId::kOfficialStanding, x, 125, 210);
  screen::Delay(1);
  OfficialsOff(m);
}

void MissedKickSignal(MatchState& m) {
  if (!screen::DrawingEnabled()) return;
  const float x = SignalX(m);
  Officials(m, ImageId::kOfficialStanding, x, 125, 210);
  screen::Delay(1);
  for (int i = 0; i < 6; ++i) {
    Officials(m, ImageId::kOfficialWaving, x, 125, 210);
    screen::Delay(0.2f);
    Officials(m, ImageId::kOfficialStanding, x, 125, 210);
    screen::Delay(0.2f);
  }
  screen::Delay(1);
  OfficialsOff(m);
}

void MovePossessionMarker(MatchState& m) {
  Toggle(m, kPossessionTeam1Item, ImageId::kPossessionMarker, 225, 17);
  Toggle(m, kPossessionTeam2Item, ImageId::kPossessionMarker, 225, 45);
}

void PutPossessionMarker(MatchState& m, float team) {
  const int t = screen::Round(team, "PutPossessionMarker team");
  if (t != 1 && t != 2) screen::Fatal("PutPossessionMarker: team " + std::to_string(t) + " is not 1 or 2");
  if (t == 1) {
    Hide(m, kPossessionTeam2Item);
    Show(m, kPossessionTeam1Item, ImageId::kPossessionMarker, 225, 17);
  } else {
    Hide(m, kPossessionTeam1Item);
    Show(m, kPossessionTeam2Item, ImageId::kPossessionMarker, 225, 45);
  }
}

void PutBallMarker(MatchState& m) {
  // A put while the marker shows removes it wherever it was put.
  if (IsShown(m.Ledger, kBallMarkerItem)) {
    Hide(m, kBallMarkerItem);
  } else {
    Show(m, kBallMarkerItem, ImageId::kBallMarker, m.BallMarkerX, 239);
  }
}

void PutQuickModeMarker(MatchState& m) {
  Toggle(m, kQuickModeItem, ImageId::kQuickModeMarker, 320, 72);
}

void PutPenaltyFlag(MatchState& m, float x) {
  // A put while the flag shows removes it wherever it was put; otherwise it goes up at x.
  if (IsShown(m.Ledger, kFlagItem)) {
    Hide(m, kFlagItem);
  } else {
    Show(m, kFlagItem, ImageId::kPenaltyFlag, x, 110);
  }
}

}  // namespace match