// The display ledger: erasing puts back exactly what is shown, and nothing when nothing is.
#include "match/state/ledger.h"

#include <gtest/gtest.h>

#include "testing/support.h"

namespace match {
namespace {


// Each test starts from a freshly opened field whose hash is kept in field_, so returning to that
// hash shows that no residue is left. The session must exist before the field is opened and
// hashed, because Hash reads its surface.
class Ledger : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = testing::MakeSession(true);
    testing::OpenField(m_);
    field_ = Hash();
  }
  std::uint64_t Hash() const { return testing_support::PictureHash(session_->surface(), 0, 349); }

  std::unique_ptr<screen::testing::Session> session_;
  MatchState m_;
  std::uint64_t field_ = 0;
};

TEST_F(Ledger, HideRestoresTheFieldAndHidingNothingPutsNothing) {
  Show(m_, kBallItem, ImageId::kBallImage2, 300, 180);
  Show(m_, FigureItem(1, 4), ImageId::kTeam1FigureC, 302, 179);  // overlapping the ball
  EXPECT_NE(Hash(), field_);
  // The ball goes first although the figure was put over it: exclusive-or puts cancel in whatever
  // order they are undone.
  Hide(m_, kBallItem);
  Hide(m_, FigureItem(1, 4));
  EXPECT_EQ(Hash(), field_);
  // The version is compared instead of the hash, since two stray puts of one image would cancel
  // and leave the hash unchanged. The ball was shown and hidden before; the flag was never shown.
  const auto version = session_->surface().version;
  Hide(m_, kBallItem);
  Hide(m_, kFlagItem);
  EXPECT_EQ(session_->surface().version, version) << "nothing shown, nothing put";
}

TEST_F(Ledger, ShowMovesWhatIsShownAndRepeatsNothing) {
  Show(m_, kFlagItem, ImageId::kPenaltyFlag, 200, 110);
  Show(m_, kFlagItem, ImageId::kPenaltyFlag, 200, 110);  // already so: no second put
  Show(m_, kFlagItem, ImageId::kPenaltyFlag, 260, 110);  // moved: the old place restored
  const std::uint64_t moved = Hash();
  Hide(m_, kFlagItem);
  EXPECT_EQ(Hash(), field_);
  // This put bypasses the ledger to build an independent reference picture on the bare field; the
  // same put at the end takes it off again.
  screen::PutImage(260, 110, m_.Images.PenaltyFlag);
  EXPECT_EQ(Hash(), moved) << "a moved item looks like one put at its new place";
  screen::PutImage(260, 110, m_.Images.PenaltyFlag);
}

TEST_F(Ledger, ToggleIsTheClassicPutAndNeverStacksTwoImages) {
  Toggle(m_, kBallMarkerItem, ImageId::kBallMarker, 320, 239);
  EXPECT_TRUE(IsShown(m_.Ledger, kBallMarkerItem));
  Toggle(m_, kBallMarkerItem, ImageId::kBallMarker, 320, 239);
  EXPECT_FALSE(IsShown(m_.Ledger, kBallMarkerItem));
  EXPECT_EQ(Hash(), field_);
  // A pose put over another pose replaces it instead of leaving the first behind.
  const int item = FigureItem(2, 1);
  // The second Toggle differs from what is recorded, so it goes through Show, which erases pose B
  // before putting pose A. With plain exclusive-or puts both would be on the field, and the single
  // Hide would leave B behind.
  Toggle(m_, item, ImageId::kTeam2FigureB, 300, 170);
  Toggle(m_, item, ImageId::kTeam2FigureA, 300, 170);
  EXPECT_TRUE(ShowsAt(m_.Ledger, item, ImageId::kTeam2FigureA, 300, 170));
  Hide(m_, item);
  EXPECT_EQ(Hash(), field_);
}

TEST_F(Ledger, RedrawnFieldForgetsWhatItCoveredAndRestoresWhatReachesOut) {
  Show(m_, FigureItem(1, 1), ImageId::kTeam1FigureA, 300, 180);     // inside the field band
  Show(m_, kPossessionTeam1Item, ImageId::kPossessionMarker, 225, 17);  // scoreboard band
  // The redraw covers only the lower rows of this figure, so its upper rows must be erased
  // beforehand; forgetting it alone would leave them on the scoreboard.
  Show(m_, FigureItem(2, 2), ImageId::kTeam2FigureA, 300, 96);      // rows 96..102: both bands
  DrawField(m_);
  EXPECT_FALSE(IsShown(m_.Ledger, FigureItem(1, 1)));
  EXPECT_FALSE(IsShown(m_.Ledger, FigureItem(2, 2)));
  EXPECT_TRUE(IsShown(m_.Ledger, kPossessionTeam1Item));
  // The marker lies outside the redrawn rows and is still up, so it has to come off before
  // comparing with the bare field.
  Hide(m_, kPossessionTeam1Item);
  EXPECT_EQ(Hash(), field_) << "the part of the figure above the field was taken off too";
}

TEST_F(Ledger, DriveChartRedrawKeepsImagesThatReachIntoIt) {
  float chart_y = 0;
  DrawDriveChart(m_, chart_y);
  const std::uint64_t with_chart = Hash();
  Show(m_, FigureItem(1, 3), ImageId::kTeam1FigureA, 200, 256);  // rows 256..262
  // A changed value makes the check below meaningful: the redraw has to bring it back to 265.
  m_.DriveChartY = 300;
  DrawDriveChart(m_, m_.DriveChartY);
  EXPECT_EQ(m_.DriveChartY, 265);
  EXPECT_TRUE(ShowsAt(m_.Ledger, FigureItem(1, 3), ImageId::kTeam1FigureA, 200, 256));
  Hide(m_, FigureItem(1, 3));
  // Had the chart been redrawn over the figure without hiding it first, this Hide would put the
  // figure onto pixels that no longer contain it and the hashes would differ.
  EXPECT_EQ(Hash(), with_chart);
}

}  // namespace
}  // namespace match
