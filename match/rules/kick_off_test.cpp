// Kick-off: the kick's draws, out of bounds on the ball's path, touchbacks and returns.
#include "match/rules/kick_off.h"

#include <gtest/gtest.h>

#include <cmath>

#include "match/animation/kicks.h"
#include "testing/support.h"
#include "screen/testing.h"

namespace match {
namespace {

using screen::testing::Session;

TEST(KickOffLeavesField, DecidedOnTheStraightPath) {
  struct Case {
    float team, x1, y1, land_x, land_y;
    bool out;
  };
  const Case cases[] = {
      // Team 1 kicks from 259: the first part ends at x 379.
      {1, 379, 220, 531, 260, true},    // crosses y 252 at x 500.6, before the goal line
      {1, 379, 220, 531, 254, false},   // crosses at x 522: already over the goal line
      {1, 379, 220, 500, 252, false},   // on the sideline is not beyond it
      {1, 379, 140, 459, 100, true},    // through the far sideline
      {1, 379, 180, 459, 200, false},
      // Team 2 kicks from 379 toward 119.
      {2, 259, 220, 107, 260, true},
      {2, 259, 220, 107, 254, false},
      {2, 259, 140, 199, 104, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KickOffLeavesField(c.team, c.x1, c.y1, c.land_x, c.land_y), c.out)
        << c.team << " " << c.land_x << "," << c.land_y;
  }
}

MatchState Ratings() {
  MatchState m;
  for (int t = 1; t <= 2; ++t) {
    m.TeamRating(t, kKickoffReturnAverage) = 12;
    m.TeamRating(t, kPuntFactor) = 40;
  }
  return m;
}

TEST(KickOffDraws, SafetyKickIsPuntedFromTheRealSpot) {
  Session session;
  MatchState m = Ratings();
  m.SafetyKick = 1;
  session.ScriptRnd({0.5f, 0.5f, 0.5f, 0.25f, 0.9f, 0.5f});
  float new_y = 0;
  const float from_goal = KickOffDraws(m, 199, 180, new_y, 1);
  EXPECT_EQ(session.RndUsed(), 6u);
  EXPECT_FLOAT_EQ(m.KickDistance, 0.25f * 40 + 40 + 10);
  // From team 1's 20 the receiving goal line is 80 yards away.
  EXPECT_FLOAT_EQ(from_goal, 80 - m.KickDistance);
  EXPECT_FLOAT_EQ(new_y, 180);
}

TEST(KickOffDraws, ReturnIsNeverShorterThanNineYards) {
  for (float rating : {12.0f, 0.0f, -5.0f}) {
    Session session;
    MatchState m = Ratings();
    m.TeamRating(2, kKickoffReturnAverage) = rating;
    session.ScriptRnd({0.5f, 0.01f, 0.5f, 0.3f, 0.5f});
    float new_y = 0;
    KickOffDraws(m, 379, 180, new_y, 2);
    EXPECT_GE(m.KickoffReturnYards, 9) << rating;
  }
}

TEST(KickOffDraws, BreakawayAndCap) {
  Session session;
  MatchState m = Ratings();
  // Return 9 + 12 x 4.6 = 64 yards, a breakaway of 50 x 9.2 more: capped at 102.
  session.ScriptRnd({0.5f, 0.01f, 0.05f, 0.0001f, 0.3f, 0.5f});
  float new_y = 0;
  const float from_goal = KickOffDraws(m, 259, 180, new_y, 1);
  EXPECT_EQ(m.KickoffReturnYards, 102);
  EXPECT_FLOAT_EQ(from_goal, 65 - 62.5f);
}

struct KickedOff {
  float land_x, land_y, return_yards;
};
KickedOff Animate(MatchState& m, float kick_x, float land_x, float land_y, float ret,
                  std::vector<float> draws) {
  auto session = testing::MakeSession(false);
  session->ScriptRnd(std::move(draws));
  float kx = kick_x, ky = 180, lx = land_x, ly = land_y, yards = std::abs(land_x - kick_x) / 4,
        ry = ret;
  AnimateKickOff(m, kx, ky, lx, ly, yards, ry);
  return {lx, ly, ry};
}

TEST(AnimateKickOff, TouchbackOnlyMoreThanTwoYardsDeep) {
  MatchState m = testing::TwoTeams(1);
  KickedOff deep = Animate(m, 259, 531, 180, 0, {});
  EXPECT_EQ(deep.land_x, 439);
  EXPECT_EQ(deep.land_y, 180);
  MatchState n = testing::TwoTeams(1);
  KickedOff caught = Animate(n, 259, 527, 180, 20, {0.5f});
  EXPECT_EQ(caught.land_x, 527 - 80);
  EXPECT_EQ(n.KickoffOutOfBounds, 0);
  EXPECT_EQ(n.CarrierSlot, 1);
  EXPECT_EQ(n.TacklerSlot, 4);  // the first tackler of a kick landing mid-field
}

TEST(AnimateKickOff, OutOfBoundsEndsWithoutAReturn) {
  MatchState m = testing::TwoTeams(1);
  // The first part ends at (379, 220); the ball leaves the field at x 500.6.
  KickedOff k = Animate(m, 259, 531, 260, 25, {});
  EXPECT_EQ(m.KickoffOutOfBounds, 1);
  EXPECT_EQ(k.return_yards, 0);
}

TEST(AnimateKickOff, ReturnStopsAtTheEndLine) {
  MatchState m = testing::TwoTeams(2);
  KickedOff k = Animate(m, 379, 179, 180, 102, {0.5f});
  EXPECT_EQ(k.land_x, 559);
  // The catch is made 10 pixels toward the middle of the field.
  MatchState n = testing::TwoTeams(2);
  KickedOff wide = Animate(n, 379, 179, 250, 20, {0.5f});
  EXPECT_EQ(wide.land_y, 240);
}

}  // namespace
}  // namespace match
