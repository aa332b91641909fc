// Fouls before the snap and on returns: who is charged, the spot, the yards and the stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/field/field.h"
#include "match/state/ledger.h"
#include "match/penalties/penalties.h"
#include "testing/support.h"
#include "screen/services.h"
#include "screen/testing.h"

namespace match {
namespace {

// A text printed at row 7, column 42 in any colour.
bool PrintedOnMessageLine(const std::vector<std::string>& events, const std::string& text) {
  for (const std::string& e : events) {
    if (e.rfind("PRINT\t7\t42\t", 0) == 0 && e.size() > text.size() &&
        e.compare(e.size() - text.size() - 1, std::string::npos, "\t" + text) == 0) {
      return true;
    }
  }
  return false;
}

MatchState NewMatch() {
  MatchState m = testing::TwoTeams();
  for (int t = 1; t <= 2; ++t) m.TeamRating(t, kPenaltyRate) = 0.1f;
  m.SoundLength = 5;
  m.DriveChartY = 265;
  return m;
}

using testing::FieldScreen;

TEST(PreSnapFoul, OneSideFoulingStopsThePlay) {
  struct Case {
    const char* what;
    float offense_draw, defense_draw;
    float yards, offense, defense;
    const char* text;
  };
  const Case cases[] = {
      {"false start", 0.01f, 0.5f, 5, 1, 0, " FLSE START"},
      {"encroachment", 0.5f, 0.01f, 5, 0, 1, " ENCROACHES "},
      {"both: no foul", 0.01f, 0.01f, 0, 0, 0, nullptr},
      {"nobody", 0.5f, 0.5f, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen::testing::Session session;
    MatchState m = NewMatch();
    FieldScreen(m);
    m.BallX = 300;
    // What an earlier grounding left must not cost this down.
    m.LossOfDown = 1;
    m.PenaltyText = "GROUNDING";
    m.InterferenceCall = 1;
    m.PenaltyYardsCalled = 10;
    m.OffsettingPenalties = 1;
    session.ScriptRnd({c.offense_draw, c.defense_draw});
    ASSERT_EQ(session.Run([&] { PreSnapFoul(m, m.BallX, 1, 2, m.PenaltyYards); }), 0);
    EXPECT_EQ(m.PenaltyYards, c.yards);
    EXPECT_EQ(m.PreSnapPenalty, c.yards > 0 ? 1 : 0);
    EXPECT_EQ(m.OffensePenalty, c.offense);
    EXPECT_EQ(m.DefensePenalty, c.defense);
    EXPECT_EQ(m.LossOfDown + m.InterferenceCall + m.PenaltyYardsCalled + m.OffsettingPenalties, 0);
    EXPECT_EQ(m.PenaltyText, "");
    if (c.text != nullptr) {
      EXPECT_TRUE(PrintedOnMessageLine(session.Events(), c.text));
      EXPECT_EQ(m.PenaltyFlagX, 300);
    }
    EXPECT_FALSE(IsShown(m.Ledger, kFlagItem));
    EXPECT_FALSE(IsShown(m.Ledger, kSignalFigureItem));
  }
}

TEST(ReturnFoul, KickReturnsFoulMoreOftenThanInterceptionReturns) {
  // A penalty rate of 0.1 gives a chance of 0.5 on a kick return and 0.2 on other returns.
  for (const bool kick_off : {true, false}) {
    SCOPED_TRACE(kick_off ? "kick-off" : "interception");
    screen::testing::Session session;
    MatchState m = NewMatch();
    FieldScreen(m);
    m.KickoffInPlay = kick_off ? 1.0f : 0.0f;
    float ball_new_x = 300;
    float yards = -1;
    session.ScriptRnd({0.3f, 0.9f, 0.5f});
    ASSERT_EQ(session.Run([&] { ReturnFoul(m, ball_new_x, 1, 2, yards); }), 0);
    EXPECT_EQ(yards > 0, kick_off);
    EXPECT_EQ(session.RndUsed(), kick_off ? 3u : 1u);
  }
}

TEST(ReturnFoul, EnforcedFromTheFoulOrTheEndOfTheReturn) {
  struct Case {
    const char* what;
    bool kick_off;
    float kicking, ball_new_x;
    float yards_draw, spot_draw;
    float yards, new_x, yards_to_goal;
    const char* text;
  };
  const Case cases[] = {
      // Team 1 kicks off; team 2 returns to x 300. The push at x 399 lies behind the return.
      {"push behind the return", true, 1, 300, 0.9f, 0.5f, 10, 439, 30, " PUSH       "},
      // Team 2 kicks off; team 1 returns to 300; the clip at 251 lies behind it.
      {"clip behind the return, other direction", true, 2, 300, 0.1f, 0.9f, 15, 191, 33, " CLIP       "},
      // An interception by team 2 returned to team 2's 4.75: the clip in front of the end of the
      // return is enforced from the end, half the distance.
      {"half the distance at the returner's 5", false, 1, 500, 0.1f, 0.5f, 2.375f, 509.5f, 4.75f,
       " CLIP       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen::testing::Session session;
    MatchState m = NewMatch();
    FieldScreen(m);
    m.KickoffInPlay = c.kick_off ? 1.0f : 0.0f;
    float ball_new_x = c.ball_new_x;
    float yards = 0;
    const float returning = 3 - c.kicking;
    session.ScriptRnd({0.01f, c.yards_draw, c.spot_draw});
    ASSERT_EQ(session.Run([&] { ReturnFoul(m, ball_new_x, c.kicking, returning, yards); }), 0);
    EXPECT_FLOAT_EQ(yards, c.yards);
    EXPECT_FLOAT_EQ(ball_new_x, c.new_x);
    EXPECT_FLOAT_EQ(m.YardsToGoal, c.yards_to_goal);
    EXPECT_EQ(m.TeamStats(returning, kPenalties), 1);
    EXPECT_FLOAT_EQ(m.TeamStats(returning, kPenaltyYards), c.yards);
    EXPECT_EQ(m.TeamStats(c.kicking, kPenalties), 0);
    EXPECT_EQ(m.DriveChartY, 269);
    EXPECT_TRUE(PrintedOnMessageLine(session.Events(), c.text));
    EXPECT_FALSE(IsShown(m.Ledger, kFlagItem));
    EXPECT_FALSE(IsShown(m.Ledger, kSignalFigureItem));
  }
}

TEST(ReturnFoul, NoFoulWhenTheReturnerLostTheBall) {
  screen::testing::Session session;
  MatchState m = NewMatch();
  m.KickoffInPlay = 1;
  m.FumbleLost = 1;
  float ball_new_x = 300, yards = 7;
  session.ScriptRnd({0.01f});
  ASSERT_EQ(session.Run([&] { ReturnFoul(m, ball_new_x, 1, 2, yards); }), 0);
  EXPECT_EQ(yards, 0);
  EXPECT_EQ(ball_new_x, 300);
}

}  // namespace
}  // namespace match
