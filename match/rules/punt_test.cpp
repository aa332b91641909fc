// Punt draws and the punt animation's decisions (landing band, roll, return), with scripted draws.
#include "match/rules/punt.h"

#include <gtest/gtest.h>

#include <string>

#include "match/animation/kicks.h"
#include "testing/support.h"
#include "screen/testing.h"

namespace match {
namespace {

using screen::testing::Session;

struct PuntCase {
  const char* name;
  float r15, yards_to_goal, ball_y, corner, defense_play, quick;
  std::vector<float> draws;
  // expected
  float distance, out_of_bounds, not_caught, returned, return_yards, dead, new_y;
};

TEST(PuntDraws, Branches) {
  const PuntCase cases[] = {
      // A punt shorter than 25 yards goes out of bounds and is never returned.
      {"short", 20, 60, 180, 0, 11, 0, {0.5f, 0.1f, 0.01f, 0.5f, 0.5f}, 22, 1, 0, 1, 0, 1, 180},
      // 25 to 29 yards, not a corner punt: nobody catches it and it rolls.
      {"no catch", 20, 60, 180, 0, 11, 0, {0.5f, 0.3f, 0.9f, 0.5f}, 26, 0, 1, 0, 0, 0, 180},
      // A corner punt: 0.8 of the distance, onto the nearer sideline, never returned.
      {"corner", 40, 70, 170, 1, 11, 0, {0.5f, 0.5f, 0.01f, 0.5f, 0.5f}, 48, 1, 0, 1, 0, 1, 105},
      // The block call: a caught punt is never returned.
      {"block call", 40, 70, 180, 0, 19, 0, {0.5f, 0.5f, 0.01f, 0.5f, 0.5f}, 60, 0, 0, 1, 0, 1, 180},
      // Longer than the field: a touchback, no return.
      {"touchback", 40, 45, 180, 0, 11, 0, {0.5f, 0.5f, 0.01f, 0.5f, 0.5f}, 60, 0, 0, 1, 0, 1, 180},
      // A quick kick rolls.
      {"quick", 40, 70, 180, 0, 11, 1, {0.5f, 0.5f, 0.01f, 0.5f, 0.5f}, 60, 0, 0, 1, 0, 0, 180},
      // A return is capped at 5 + the distance to the kicking team's own goal line.
      {"cap", 40, 85, 180, 0, 11, 0, {0.5f, 0.99f, 0.01f, 0.0001f, 0.5f}, 79.6f, 0, 0, 1, 20, 0, 180},
  };
  for (const PuntCase& c : cases) {
    Session session;
    session.ScriptRnd(c.draws);
    MatchState m;
    m.TeamRating(1, kPuntFactor) = c.r15;
    m.TeamRating(2, kPuntReturnRate) = 0.5f;
    m.TeamRating(2, kPuntReturnAverage) = 10;
    m.YardsToGoal = c.yards_to_goal;
    m.PuntOutOfBounds = c.corner;
    m.DefensePlay = c.defense_play;
    m.QuickKick = c.quick;
    float ball_y = c.ball_y, new_y = 0, distance = 0, ret = 0;
    PuntDraws(m, ball_y, new_y, distance, ret, 1, 2);
    EXPECT_EQ(session.RndUsed(), c.draws.size()) << c.name;
    EXPECT_FLOAT_EQ(distance, c.distance) << c.name;
    EXPECT_EQ(m.PuntOutOfBounds, c.out_of_bounds) << c.name;
    EXPECT_EQ(m.PuntNotCaught, c.not_caught) << c.name;
    EXPECT_EQ(m.PuntReturned, c.returned) << c.name;
    EXPECT_FLOAT_EQ(ret, c.return_yards) << c.name;
    EXPECT_EQ(m.PuntBallDead, c.dead) << c.name;
    EXPECT_EQ(new_y, c.new_y) << c.name;
  }
}

// The punt animation's deciding step, drawing off.
struct Animated {
  float land_x, land_y, return_yards;
};
Animated Animate(MatchState& m, float kicker, float snap_x, float yards, float ret,
                 std::vector<float> draws) {
  auto session = testing::MakeSession(false);
  session->ScriptRnd(std::move(draws));
  float sx = snap_x, sy = 180, lx = 0, ly = 180, py = yards, ry = ret;
  AnimatePunt(m, sx, sy, lx, ly, py, ry, kicker);
  return {lx, ly, ry};
}

TEST(AnimatePunt, EndZoneBandIsNotCaughtAndRolls) {
  // Team 2 from x 350: 50 yards lands at x 150, inside the band 117..159.
  MatchState m;
  m.PuntBallDead = 0;
  Animated a = Animate(m, 2, 350, 50, 12, {0.0001f, 0.5f});
  EXPECT_EQ(m.PuntNotCaught, 1);
  EXPECT_EQ(a.return_yards, 0);
  EXPECT_NEAR(m.PuntRoll, -9, 0.01f);
  EXPECT_NEAR(a.land_x, 150 + 36, 0.05f);  // rolled back toward the kicker
  // 47.75 yards lands at x 159: caught and returned.
  MatchState n;
  n.PuntBallDead = 0;
  Animated b = Animate(n, 2, 350, 47.75f, 12, {0.6f, 0.5f});
  EXPECT_EQ(n.PuntNotCaught, 0);
  EXPECT_EQ(b.land_x, 159 + 48);
  EXPECT_EQ(b.land_y, 175);
}

TEST(AnimatePunt, QuickKickIsNeverReturnedUnlessOutOfBounds) {
  MatchState m;
  m.QuickKick = 1;
  m.PuntBallDead = 0;
  Animated a = Animate(m, 1, 200, 45, 15, {0.5f, 0.5f});
  EXPECT_EQ(m.PuntNotCaught, 1);
  EXPECT_EQ(a.return_yards, 0);
  MatchState n;
  n.QuickKick = 1;
  n.PuntOutOfBounds = 1;
  n.PuntBallDead = 1;
  Animate(n, 1, 200, 20, 0, {});
  EXPECT_EQ(n.PuntNotCaught, 0);
}

// The end of a 10-yard return in both directions: the returner 4 pixels short of the end x, the
// first pursuer (slot 2 on a return of 5 to 10 yards) 2 pixels short, the second 2 beyond.
TEST(AnimatePunt, ReturnEndsShortOfTheSpotWithThePursuersEitherSide) {
  struct Case {
    float kicker, snap_x, end_x, dir;  // dir: the way the returner runs
  };
  // Team 2 punts 40 yards from x 350 (lands at 190, returned to 230); team 1 from x 290
  // (lands at 450, returned to 410).
  for (const Case& c : {Case{2, 350, 230, +1}, Case{1, 290, 410, -1}}) {
    SCOPED_TRACE("team " + std::to_string(static_cast<int>(c.kicker)) + " punts");
    MatchState m;
    m.PuntBallDead = 0;
    // The catch at land y - 5, the end y the same.
    Animated a = Animate(m, c.kicker, c.snap_x, 40, 10, {0.6f, 0.5f});
    const float kicker = c.kicker, returner = 3 - c.kicker;
    EXPECT_FLOAT_EQ(a.land_x, c.end_x);
    EXPECT_FLOAT_EQ(a.land_y, 175);
    EXPECT_FLOAT_EQ(m.PlayerX(returner, 1), c.end_x - c.dir * 4);
    EXPECT_FLOAT_EQ(m.PlayerX(kicker, 2), c.end_x - c.dir * 2);
    EXPECT_FLOAT_EQ(m.PlayerX(kicker, 3), c.end_x + c.dir * 2);
    EXPECT_FLOAT_EQ(m.PlayerY(kicker, 2), 175);
  }
}

TEST(PuntPursuers, ByTheLengthOfTheReturn) {
  struct Case {
    float yards, end_y, first, second;
  };
  for (const Case& c : {Case{4, 180, 3, 2}, Case{5, 180, 2, 3}, Case{10, 180, 2, 3}, Case{15, 200, 5, 4},
                        Case{15, 170, 5, 6}, Case{25, 180, 1, 5}}) {
    float first = 0, second = 0;
    PuntPursuers(c.yards, c.end_y, first, second);
    EXPECT_EQ(first, c.first) << c.yards << " yards";
    EXPECT_EQ(second, c.second) << c.yards << " yards";
  }
}

}  // namespace
}  // namespace match
