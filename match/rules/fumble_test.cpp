// Fumble resolution: when there is none, the bounce, the recovery rule and the run-back limits.
#include "match/rules/fumble.h"

#include <gtest/gtest.h>

#include <cmath>

#include "screen/testing.h"

namespace match {
namespace {

using screen::testing::Options;
using screen::testing::Session;

Session Headless() {
  Options o;
  o.draw = false;
  return Session(std::move(o));
}

MatchState Fixture(float recovery_rate) {
  MatchState m;
  m.TeamName(1) = "VIS";
  m.TeamName(2) = "HOM";
  for (int t = 1; t <= 2; ++t) m.TeamRating(t, kFumbleRecoveryRate) = recovery_rate;
  m.BallNewY = 180;
  m.OffensePlay = 21;
  return m;
}

TEST(ResolveFumble, NoFumbleBeyondAGoalLineOrSidelineOrOutOfBounds) {
  struct Case {
    float x, y, out;
  };
  for (Case c : {Case{118, 180, 0}, Case{520, 180, 0}, Case{300, 104, 0}, Case{300, 254, 0},
                 Case{300, 180, 1}}) {
    Session session = Headless();
    MatchState m = Fixture(0.6f);
    m.BallNewY = c.y;
    m.WentOutOfBounds = c.out;
    float x = c.x, lost = 1;
    ResolveFumble(m, x, 1, 2, 1, 2, lost);
    EXPECT_EQ(session.RndUsed(), 0u);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(m.TeamStats(1, kFumbles), 0);
    EXPECT_EQ(m.FumbleYards, 0);
  }
}

TEST(ResolveFumble, StaleScrimmageFlagsDoNotCountOnAKickReturn) {
  // The last scrimmage play went out of bounds and was a sack; this is a kick-off return.
  Session session = Headless();
  MatchState m = Fixture(1.0f);
  m.KickoffInPlay = 1;
  m.WentOutOfBounds = 1;
  m.Sacked = 1;
  // Bounce side and length, the sack draw (0.9 > 0.5: would lose it on a sack), the draw, y.
  session.ScriptRnd({0.9f, 0.5f, 0.9f, 0.5f, 0.5f});
  float x = 300, lost = 0;
  ResolveFumble(m, x, 2, 1, 1, 4, lost);
  EXPECT_EQ(m.TeamStats(2, kFumbles), 1);
  EXPECT_EQ(lost, 0);  // not a sack, and a recovery rate of 1
  EXPECT_NEAR(m.FumbleYards, std::log(0.5f), 1e-6f);
}

TEST(ResolveFumble, RecoveryRuleTakesBothDraws) {
  struct Case {
    float sacked, sack_draw, draw, lost;
  };
  // With a recovery rate of 0.6: lost on a sack when the first draw beats 0.3, or when the
  // second draw beats 0.6.
  for (Case c : {Case{1, 0.4f, 0.1f, 1}, Case{1, 0.2f, 0.1f, 0}, Case{0, 0.9f, 0.1f, 0},
                 Case{0, 0.1f, 0.7f, 1}, Case{1, 0.1f, 0.7f, 1}}) {
    Session session = Headless();
    MatchState m = Fixture(0.6f);
    m.Sacked = c.sacked;
    m.OffensePlay = 21;
    std::vector<float> draws = {0.9f, 0.5f, c.sack_draw, c.draw, 0.5f};
    if (c.lost == 1) draws.insert(draws.end(), {0.1f, 0.5f, 0.5f});  // no run-back, breakaway, y
    session.ScriptRnd(draws);
    float x = 300, lost = 0;
    ResolveFumble(m, x, 1, 2, 1, 2, lost);
    EXPECT_EQ(lost, c.lost) << c.sacked << " " << c.sack_draw << " " << c.draw;
    EXPECT_EQ(session.RndUsed(), draws.size());
    EXPECT_EQ(m.TeamStats(1, kFumblesLost), c.lost);
  }
}

TEST(ResolveFumble, LooseBallOverTheSidelineStaysWithTheOffence) {
  Session session = Headless();
  MatchState m = Fixture(0.0f);  // every recovery would be lost
  m.BallNewY = 250;
  session.ScriptRnd({0.9f, 0.5f, 0.9f, 0.9f, 0.99f});  // y 250 + 0.49 x 40 > 253
  float x = 300, lost = 0;
  ResolveFumble(m, x, 1, 2, 1, 2, lost);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(m.TeamStats(1, kFumbles), 1);
  EXPECT_EQ(m.TeamStats(1, kFumblesLost), 0);
  EXPECT_EQ(m.ReturnYards, 0);
}

TEST(ResolveFumble, RunBackEndsAtMostFiveYardsIntoTheEndZone) {
  // Team 1 fumbles at x 140; team 2 recovers, 5.25 yards from the goal line it attacks, and
  // draws a 73-yard run-back.
  Session session = Headless();
  MatchState m = Fixture(0.0f);
  session.ScriptRnd({0.9f, 0.5f, 0.9f, 0.9f, 0.5f, 0.9f, 0.0001f, 0.5f, 0.5f});
  float x = 140, lost = 0;
  ResolveFumble(m, x, 1, 2, 1, 2, lost);
  EXPECT_EQ(lost, 1);
  const float spot = 140 + 4 * std::log(0.5f);
  EXPECT_FLOAT_EQ(m.ReturnYards, (spot - 119) / 4 + 5);
  // The caller's spot, 4 x ReturnYards toward team 1's goal, lies inside the field.
  EXPECT_GE(spot - 4 * m.ReturnYards, 79);
}

TEST(ResolveFumble, NoRunBackOnAPuntOrKickOffOrFromAnEndZone) {
  struct Case {
    const char* name;
    float punt, kick_off, x, bounce;  // bounce: the draw of its length (always backward here)
  };
  const Case cases[] = {
      {"punt", 1, 0, 300, 0.5f},
      {"kick-off", 0, 1, 300, 0.5f},
      // Team 1 fumbles at x 120; the ball bounces 2 yards back into its own end zone (x 112).
      {"end zone", 0, 0, 120, 0.135335f},
  };
  for (const Case& c : cases) {
    Session session = Headless();
    MatchState m = Fixture(0.0f);
    m.PuntInPlay = c.punt;
    m.KickoffInPlay = c.kick_off;
    // Backward, its length, lost; loose-ball y; a 73-yard run-back drawn, breakaway, end y.
    session.ScriptRnd({0.9f, c.bounce, 0.9f, 0.9f, 0.5f, 0.9f, 0.0001f, 0.5f, 0.5f});
    float x = c.x, lost = 0;
    ResolveFumble(m, x, 1, 2, 1, 3, lost);
    EXPECT_EQ(session.RndUsed(), 9u) << c.name;
    EXPECT_EQ(lost, 1) << c.name;
    EXPECT_EQ(m.ReturnYards, 0) << c.name;
  }
}

}  // namespace
}  // namespace match
