// The display ledger: what each figure, the ball, the flag and the markers show on the field
// and where, so that erasing puts back exactly what is shown.
//
// Every image on the match screen is put by exclusive-or. The ledger keeps, per item, the image
// it shows and the whole-pixel place of that image. Three operations change it:
//   Show   make the item show this image here: nothing when it already does; otherwise what it
//          shows is erased (put again where it is) and the new image is put.
//   Hide   erase what the item shows (put it again where it is); nothing when nothing is shown.
//   Toggle the old exclusive-or put of the same image at the same place: it removes the item when
//          it shows exactly that, and shows it otherwise (after erasing whatever else it showed).
// Balanced sequences of puts give the same picture as plain exclusive-or putting; an unbalanced
// one can no longer leave residue, because nothing is ever put that the ledger does not record.
//
// A screen that overwrites part of the picture (DrawField, DrawScoreboard, a mode change) makes
// the ledger forget the items there; DrawDriveChart hides the items that reach into its band
// and shows them again afterwards.
#pragma once

#include <array>

namespace match {

struct MatchState;
struct FieldImages;
enum class ImageId : int;

// Ledger items. Figures are FigureItem(team, slot); the others are named.
enum LedgerItem : int {
  kFirstFigureItem = 0,          // team 1 slots 1..7 are 0..6, team 2 slots 1..7 are 7..13
  kBallItem = 14,                // the ball of the animations (carried, thrown, kicked)
  kSecondBallItem,               // a second ball image when two show at once (kick flights)
  kWalkBallItem,                 // the ball resting at the spot during the walk and the huddle
  kTeeItem,                      // the ball on the tee at a kick-off
  kFlagItem,                     // the penalty flag at (PenaltyFlagX, 110)
  kSignalFigureItem,             // a referee's signal figure (penalties)
  kChainNearItem, kChainFarItem, // the two chain markers on the lower sideline
  kBallMarkerItem,               // the small ball marker at (BallMarkerX, 239)
  kPossessionTeam1Item, kPossessionTeam2Item,  // the possession marker rows (225, 17) / (225, 45)
  kQuickModeItem,                // the quick-mode marker at (320, 72)
  kPostUpperItem, kPostLowerItem,            // the goal-post bars of a place kick
  kOfficialUpperItem, kOfficialLowerItem,    // the officials under the posts
  kRecoveryItem,                 // a team's recovery image
  kPoleMarkerItem,               // the marker on a pole
  kSmallMarkItem,                // the small light-green mark
  kLargeFootballItem,            // the large football of the kick close-ups
  kSmallBallItem,                // the small ball of the kick close-ups
  kSpareItem1, kSpareItem2, kSpareItem3, kSpareItem4,  // for other displays
  kLedgerItemCount
};

// The ledger item of team `team` (1, 2), slot `slot` (1..7); out of range is fatal.
int FigureItem(float team, float slot);

struct LedgerEntry {
  int image = 0;      // an ImageId; 0 (kNone) = nothing shown
  int x = 0, y = 0;   // the whole-pixel top-left corner it was put at
};

struct DisplayLedger {
  std::array<LedgerEntry, kLedgerItemCount> entries{};
};

void Show(DisplayLedger& ledger, const FieldImages& images, int item, ImageId image, float x, float y);
void Hide(DisplayLedger& ledger, const FieldImages& images, int item);
void Toggle(DisplayLedger& ledger, const FieldImages& images, int item, ImageId image, float x, float y);
bool IsShown(const DisplayLedger& ledger, int item);
// True when the item shows exactly this image at this (rounded) place.
bool ShowsAt(const DisplayLedger& ledger, int item, ImageId image, float x, float y);
void HideAll(DisplayLedger& ledger, const FieldImages& images);
// Forgets every item (the screen was cleared by a mode change or a full-screen panel).
void ForgetAll(DisplayLedger& ledger);
// Before rows y1..y2 are overwritten: items lying wholly inside are forgotten, items reaching
// outside are hidden first (so the part outside is restored exactly).
void ForgetBand(DisplayLedger& ledger, const FieldImages& images, int y1, int y2);

// The same on the match's own ledger and images.
void Show(MatchState& m, int item, ImageId image, float x, float y);
void Hide(MatchState& m, int item);
void Toggle(MatchState& m, int item, ImageId image, float x, float y);

}  // namespace match
