// Match set-up: GAME.DAT into the match state, the name tables, the restart answer, the coin.
#include "match/driver/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "match/driver/save_game.h"
#include "match/state/ledger.h"
#include "match/field/field.h"
#include "screen/testing.h"
#include "setup/game_file.h"
#include "match/field/make_images.h"
#include "testing/support.h"

namespace match {
namespace {

namespace fs = std::filesystem;

class MatchSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    setup::GameDat g;
    g.name1 = "BUF";
    g.name2 = "MIA";
    g.code1 = 1;
    g.code2 = 9;
    for (int k = 1; k <= 18; ++k) {
      g.rating[0][k - 1] = 0.01f * static_cast<float>(k);
      g.rating[1][k - 1] = 0.02f * static_cast<float>(k);
    }
    g.rating[0][8] = 19.75f;  // kick-off return averages
    g.rating[1][8] = 21.5f;
    screen::testing::Session session;
    ASSERT_EQ(session.Run([&] { setup::WriteGameDat("GAME.DAT", g); }), screen::kStatusOk);
  }
  int Run(const std::function<void()>& fn) {
    screen::testing::Session session;
    int status = session.Run(fn);
    if (status != screen::kStatusOk) ADD_FAILURE() << session.fatal_message();
    return status;
  }
  testing_support::TempDir dir_{"startup"};
};

TEST_F(MatchSetUp, ReadsGameDatAndTakesNineOffTheKickoffReturns) {
  MatchState m;
  ASSERT_EQ(Run([&] { LoadMatch(m, "N"); }), screen::kStatusOk);
  EXPECT_EQ(m.TeamName(1), "BUF");
  EXPECT_EQ(m.TeamName(2), "MIA");
  EXPECT_EQ(m.Team1Code, 1);
  EXPECT_EQ(m.Team2Code, 9);
  EXPECT_EQ(m.TeamRating(1, kSackRate), 0.01f);
  // The product is written as in SetUp, so both sides round alike; a literal 0.36f might differ in
  // the last bit.
  EXPECT_EQ(m.TeamRating(2, kPassAverage), 0.02f * 18.0f);
  EXPECT_EQ(m.TeamRating(1, kKickoffReturnAverage), 19.75f - 9);
  EXPECT_EQ(m.TeamRating(2, kKickoffReturnAverage), 21.5f - 9);
}

// The names whose places the rules rely on: each table's ends, the computer's call 20, the
// refused codes' slots (39, 40) around the Hail Mary's index 41 (code 60), the first long pass
// (the deep codes show its names), and the fouls the rules call by name. The play card and the
// goldens show every name.
TEST_F(MatchSetUp, NameTablesHoldTheNamesTheRulesUse) {
  MatchState m;
  LoadNameTables(m);
  const std::pair<int, const char*> defence[] = {{10, "3-4"}, {19, "Block"}, {20, "Audbl"}};
  for (auto [i, name] : defence) EXPECT_EQ(m.DefensePlayName(i), name) << i;
  const std::pair<int, const char*> offence[] = {{20, "Audbl"}, {21, "Trap>"}, {38, "Grnds"}, {39, "Audbl"},
                                                 {40, "Audbl"}, {41, "HMary"}, {42, "Post"},  {45, "Corner>"}};
  for (auto [i, name] : offence) EXPECT_EQ(m.OffensePlayName(i), name) << i;
  const std::pair<int, const char*> fouls[] = {{1, "OFFSIDE"}, {4, "FACEMASK"}, {13, "INTERFERENCE"}, {15, "GROUNDING"}};
  for (auto [i, name] : fouls) EXPECT_EQ(m.PenaltyName(i), name) << i;
}

TEST_F(MatchSetUp, OnlyYesRestoresTheSavedGame) {
  MatchState saved;
  saved.Possession = 2;
  saved.Defense = 1;
  saved.TeamName(1) = "BUF";
  saved.TeamName(2) = "MIA";
  saved.Team1Code = 1;
  saved.Team2Code = 9;
  saved.Quarter = 3;
  saved.Down = 2;
  saved.YardsToGo = 4;
  saved.ClockMinutes = 7.5f;
  saved.BallNewX = 300;
  saved.BallNewY = 180;
  saved.TimeOuts1 = saved.TimeOuts2 = 3;
  saved.DriveChartY = 281;
  saved.BallMarkerX = 300;
  saved.FirstDownX = 300;
  saved.FirstDownMarkerShown = 1;
  saved.YardsToGoal = 45;
  saved.TeamScore(2, 1) = saved.TeamScore(2, 7) = 7;
  ASSERT_EQ(Run([&] { SaveGame(saved); }), screen::kStatusOk);
  for (const char* answer : {"N", "n", "x"}) {
    MatchState m;
    ASSERT_EQ(Run([&] { LoadMatch(m, answer); }), screen::kStatusOk);
    // LoadMatch does not set Quarter itself, so the 0 of a fresh MatchState shows that the restore
    // was skipped.
    EXPECT_EQ(m.Quarter, 0) << answer;
  }
  for (const char* answer : {"Y", "y"}) {
    MatchState m;
    ASSERT_EQ(Run([&] { LoadMatch(m, answer); }), screen::kStatusOk);
    EXPECT_EQ(m.Quarter, 3) << answer;
    EXPECT_EQ(m.ClockMinutes, 7.5f);
    EXPECT_EQ(m.TeamScore(2, 7), 7);
    EXPECT_EQ(m.Possession, 2);
    // The ratings still come from GAME.DAT.
    EXPECT_EQ(m.TeamRating(2, kKickoffReturnAverage), 21.5f - 9);
  }
}

// A restarted game has no figure places in its file: the match screen stands the figures in
// their huddles around the spot (never at 0, 0, from where the first walk would cross the
// scoreboard), drawn, and with the ball's y limited as the snap limits it.
TEST_F(MatchSetUp, ARestartedGameStandsTheFiguresInTheirHuddles) {
  struct Case {
    float possession, ball_new_y, huddle_y;
    float slot1_dx, slot1_dy;  // team 1 slot 1 from the spot
  };
  // In the first case y 180 lies within 165 to 192 and stays, putting slot 1 at 270, 166. In the
  // second, 120 is raised to 165, putting slot 1 at 276, 179.
  for (const Case c : {Case{1, 180, 180, -30, -14}, Case{2, 120, 165, -24, 14}}) {
    MatchState m;
    ASSERT_EQ(Run([&] {
                // The N loads teams, ratings and names without reading a saved game. Setting
                // RestartAnswer to Y afterwards sends OpenMatchScreen down its restart branch,
                // with the state below standing in for restored values.
                LoadMatch(m, "N");
                m.RestartAnswer = "Y";
                m.Possession = c.possession;
                // Subtracting from 3 turns team 1 into 2 and team 2 into 1.
                m.Defense = 3 - c.possession;
                m.Quarter = 2;
                m.ClockMinutes = 9;
                m.Down = 2;
                m.YardsToGo = 4;
                m.BallNewX = 300;
                m.BallNewY = c.ball_new_y;
                m.BallMarkerX = 300;
                m.FirstDownX = 300;
                m.DriveChartY = 265;
                m.AnimSpeed = 1;
                m.SoundLength = 5;
                screen::SetScreen(9);
                TeamFigures(m, m.Team1Code, 1);
                TeamFigures(m, m.Team2Code, 2);
                MakeImages(m);
                EXPECT_EQ(OpenMatchScreen(m), Step::SnapCheck);
              }),
              screen::kStatusOk);
    EXPECT_EQ(m.PlayerX(1, 1), 300 + c.slot1_dx) << c.possession;
    EXPECT_EQ(m.PlayerY(1, 1), c.huddle_y + c.slot1_dy) << c.possession;
    for (int t = 1; t <= 2; ++t) {
      for (int k = 1; k <= 7; ++k) {
        EXPECT_TRUE(IsShown(m.Ledger, FigureItem(static_cast<float>(t), static_cast<float>(k))))
            << "team " << t << " slot " << k;
        // Start and current x agree, so no figure has a walk left over from the set-up.
        EXPECT_EQ(m.StartX(t, k), m.PlayerX(t, k));
        EXPECT_GT(m.PlayerY(t, k), 140) << "team " << t << " slot " << k;
      }
    }
  }
}

TEST(CoinToss, CoinIsTheFirstDrawAndOnlyCapitalVKicksForTheVisitor) {
  struct Case {
    float draw;
    const char* keys;
    const char* coin;
    float possession, ball_new_x;
  } cases[] = {
      {0.51f, "XV", "HEADS", 1, 199}, {0.5f, "Xv", "TAILS", 2, 439}, {0.9f, "XH", "HEADS", 2, 439},
  };
  for (const Case& c : cases) {
    screen::testing::Session session(c.keys);
    // One scripted draw is enough, since CoinToss calls Rnd once, before it reads a key.
    session.ScriptRnd({c.draw});
    MatchState m;
    ASSERT_EQ(session.Run([&] {
      screen::SetScreen(9);
      CoinToss(m);
    }), screen::kStatusOk);
    EXPECT_EQ(m.CoinResult, c.coin);
    EXPECT_EQ(m.Possession, c.possession) << c.keys;
    EXPECT_EQ(m.Defense, 3 - c.possession);
    EXPECT_EQ(m.BallNewX, c.ball_new_x);
    EXPECT_EQ(m.BallNewY, 180);
    EXPECT_EQ(m.KickoffAnswer, std::string(1, c.keys[1]));
  }
}

// The first key picks the method and the second is the restart answer, handed back in the case it
// was typed. Both P and the unlisted q end in the branch that clears both flags.
TEST(MethodOfPlay, KeysSetTheComputerFlags) {
  struct Case {
    const char* keys;
    float team1, team2;
  } cases[] = {{"cN", 1, 1}, {"Hn", 1, 0}, {"vN", 0, 1}, {"PN", 0, 0}, {"qN", 0, 0}};
  for (const Case& c : cases) {
    screen::testing::Session session(c.keys);
    MatchState m;
    // Starting from 1 proves that the zeros are written; with flags already at 0, a branch that
    // did nothing would pass.
    m.Team1Computer = m.Team2Computer = 1;  // any other key leaves both people
    std::string answer;
    ASSERT_EQ(session.Run([&] {
      screen::SetScreen(9);
      ChooseMethodOfPlay(m, answer);
    }), screen::kStatusOk);
    EXPECT_EQ(m.Team1Computer, c.team1) << c.keys;
    EXPECT_EQ(m.Team2Computer, c.team2) << c.keys;
    EXPECT_EQ(answer, std::string(1, c.keys[1]));
  }
}

}  // namespace
}  // namespace match
