// The field, scoreboard, team colours, markers and signals.
#include "match/field/field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "testing/support.h"
#include "match/field/markers.h"
#include "match/field/scoreboard.h"
#include "match/field/make_images.h"

namespace match {
namespace {


// The empty field band (rows 100..259) is a golden picture (tests/golden.txt), recorded again
// deliberately when the drawing changes.

TEST(Field, EmptyFieldMatchesItsGoldenPictureAndRedrawsTheSame) {
  auto session = testing::MakeSession(true);
  MatchState m;
  testing::OpenField(m);
  const std::uint64_t first = testing_support::PictureHash(session->surface(), 100, 259);
  EXPECT_TRUE(testing_support::MatchesGolden("picture/empty-field", first));
  // Spot checks a player would see: grass, a white yard line, a red goal line, goal posts.
  EXPECT_EQ(session->Pixel(300, 150), 2);
  EXPECT_EQ(session->Pixel(159, 150), 15);
  EXPECT_EQ(session->Pixel(519, 150), 12);
  EXPECT_EQ(session->Pixel(60, 195), 4);
  EXPECT_EQ(session->Pixel(64, 180), 14);
  screen::FillBox(0, 100, 639, 259, 9);
  DrawField(m);
  EXPECT_EQ(testing_support::PictureHash(session->surface(), 100, 259), first);
}

struct ColourCase {
  float record;
  int visitor_first, visitor_second, home_outline, home_fill;
};

TEST(TeamColours, VisitorAndHomeTablesDifferForTheSameClub) {
  const ColourCase cases[] = {
      {1, 13, 11, 3, 14}, {5, 9, 14, 9, 4}, {6, 13, 3, 3, 13}, {14, 8, 11, 11, 8},
      {22, 12, 7, 7, 12}, {29, 12, 4, 4, 12}, {30, 13, 11, 11, 13},
  };
  for (const ColourCase& c : cases) {
    auto session = testing::MakeSession(true);
    MatchState m;
    screen::SetScreen(9);
    TeamFigures(m, c.record, 1);
    TeamFigures(m, c.record, 2);
    // Visitor: two boxes, the jersey on top in the first colour, the rest in the second.
    EXPECT_EQ(m.Images.Team1.FigureA.pixel(2, 0), c.visitor_first) << "record " << c.record;
    EXPECT_EQ(m.Images.Team1.FigureA.pixel(2, 6), c.visitor_second) << "record " << c.record;
    // Home: an outline painted inside with the fill colour.
    EXPECT_EQ(m.Images.Team2.FigureA.pixel(0, 0), c.home_outline) << "record " << c.record;
    EXPECT_EQ(m.Images.Team2.FigureA.pixel(2, 3), c.home_fill) << "record " << c.record;
  }
}

TEST(TeamColours, FigureShapesHaveTheirBoxes) {
  auto session = testing::MakeSession(true);
  MatchState m;
  testing::OpenField(m);
  const TeamFigureImages& v = m.Images.Team1;
  const TeamFigureImages& h = m.Images.Team2;
  EXPECT_EQ(v.FigureA.width() * 10 + v.FigureA.height(), 57);
  EXPECT_EQ(v.FigureB.width() * 10 + v.FigureB.height(), 75);
  EXPECT_EQ(v.FigureC.width() * 10 + v.FigureC.height(), 75);
  EXPECT_EQ(v.FigureD.width() * 10 + v.FigureD.height(), 57);
  EXPECT_EQ(h.FigureA.width() * 10 + h.FigureA.height(), 57);
  EXPECT_EQ(h.FigureB.width() * 10 + h.FigureB.height(), 75);
  EXPECT_EQ(h.FigureC.width() * 10 + h.FigureC.height(), 57);
  EXPECT_EQ(h.FigureD.width() * 10 + h.FigureD.height(), 75);
  // The paint stayed inside every home outline: the image corners outside the shape are black.
  EXPECT_EQ(h.FigureB.pixel(0, 0), 0);
  EXPECT_EQ(h.FigureD.pixel(0, 4), 0);
}

TEST(TeamColours, RecordsOutsideTheLeagueAreRefused) {
  for (float record : {0.0f, 31.0f, 2.5f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    auto session = testing::MakeSession(true);
    MatchState m;
    const int status = session->Run([&] {
      screen::SetScreen(9);
      TeamFigures(m, record, 2);
    });
    EXPECT_EQ(status, screen::kStatusFatal) << record;
    EXPECT_NE(session->fatal_message().find("TeamFigures"), std::string::npos);
  }
}

TEST(ChainMarkers, StandTenYardsApartAndComeOffWhereTheyWere) {
  auto session = testing::MakeSession(true);
  MatchState m;
  testing::OpenField(m);
  const std::uint64_t field = testing_support::PictureHash(session->surface(), 0, 349);
  ChainMarkers(m, 300, 1);
  EXPECT_TRUE(ShowsAt(m.Ledger, kChainNearItem, ImageId::kChainMarker, 297, 246));
  EXPECT_TRUE(ShowsAt(m.Ledger, kChainFarItem, ImageId::kChainMarker, 337, 246));
  // Possession changed before the removal: the markers still come off where they were drawn.
  ChainMarkers(m, 300, 2);
  EXPECT_EQ(testing_support::PictureHash(session->surface(), 0, 349), field);
  ChainMarkers(m, 300, 2);
  EXPECT_TRUE(ShowsAt(m.Ledger, kChainNearItem, ImageId::kChainMarker, 300, 246));
  EXPECT_TRUE(ShowsAt(m.Ledger, kChainFarItem, ImageId::kChainMarker, 260, 246));
}

TEST(Markers, EveryPutIsUndoneByTheNext) {
  auto session = testing::MakeSession(true);
  MatchState m;
  testing::OpenField(m);
  DrawScoreboard(m);
  const std::uint64_t screen_hash = testing_support::PictureHash(session->surface(), 0, 349);
  m.BallMarkerX = 250;
  PutBallMarker(m);
  PutQuickModeMarker(m);
  PutPenaltyFlag(m, 333);
  PutPossessionMarker(m, 1);
  MovePossessionMarker(m);  // to team 2's row
  EXPECT_TRUE(ShowsAt(m.Ledger, kPossessionTeam2Item, ImageId::kPossessionMarker, 225, 45));
  EXPECT_FALSE(IsShown(m.Ledger, kPossessionTeam1Item));
  m.BallMarkerX = 260;  // moved in between: the marker still comes off where it was
  PutBallMarker(m);
  PutQuickModeMarker(m);
  PutPenaltyFlag(m, 0);
  MovePossessionMarker(m);
  PutPossessionMarker(m, 2);
  Hide(m, kPossessionTeam2Item);
  EXPECT_EQ(testing_support::PictureHash(session->surface(), 0, 349), screen_hash);
}

TEST(KickSignals, OfficialsComeAndGoInTheirTime) {
  for (float possession : {1.0f, 2.0f}) {
    auto session = testing::MakeSession(true);
    MatchState m;
    testing::OpenField(m);
    m.Possession = possession;
    const std::uint64_t field = testing_support::PictureHash(session->surface(), 0, 349);
    double t0 = session->Now();
    GoodKickSignal(m);
    EXPECT_NEAR(session->Now() - t0, 4.0, 1e-6);
    t0 = session->Now();
    MissedKickSignal(m);
    EXPECT_NEAR(session->Now() - t0, 1 + 6 * 0.4 + 1, 1e-6);
    EXPECT_EQ(testing_support::PictureHash(session->surface(), 0, 349), field);
  }
}

}  // namespace
}  // namespace match
