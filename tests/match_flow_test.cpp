// `game` driven by key scripts on a small GAME.DAT without fumbles and fouls, so that a
// person's script is deterministic: the start-up texts, the four methods of play up to the first
// snap, refused codes, the coin-toss answer, the fourth-down menu and the onside kick (F4).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "match/driver/game.h"
#include "screen/testing.h"
#include "setup/game_file.h"
#include "testing/support.h"
#include "tools/batch/game_check.h"

namespace {

namespace fs = std::filesystem;

setup::GameDat QuietLeague() {
  setup::GameDat g;
  g.name1 = "VIS";
  g.name2 = "HOM";
  g.code1 = 3;
  g.code2 = 7;
  const float team[18] = {0.06f, 0.16f, 0,     0.02f, 0.5f,  4.0f, 4.0f,  0,     20.0f,
                          10.0f, 8.5f,  0.5f,  4.5f,  0.07f, 28.0f, 0.77f, 0.55f, 12.5f};
  for (int k = 0; k < 18; ++k) g.rating[0][k] = g.rating[1][k] = team[k];
  return g;
}

class GameFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      screen::testing::Session writer;
      writer.Run([] { setup::WriteGameDat("GAME.DAT", QuietLeague()); });
    }
  }

  // Runs `game` with the keys; returns the exit status and keeps the trace events and the
  // actions of the play log.
  int Play(const std::string& keys, long long seed = 7) {
    screen::testing::Options options;
    options.keys = keys;
    options.seed = seed;
    const fs::path log = dir_ / "playlog.jsonl";
    options.playlog_path = log.string();
    int status = 0;
    {
      screen::testing::Session session(std::move(options));
      status = session.Run(match::RunGame);
      events_ = session.Events();
      fatal_ = session.fatal_message();
    }
    std::string error;
    actions_ = batch::ParsePlayLog(testing_support::ReadFile(log), &error);
    EXPECT_EQ(error, "");
    fs::remove(log);
    return status;
  }

  // Index of the first event equal to `line` at or after `from`; -1 when there is none.
  int Find(const std::string& line, int from = 0) const {
    for (int i = std::max(from, 0); i < static_cast<int>(events_.size()); ++i) {
      if (events_[i] == line) return i;
    }
    return -1;
  }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(events_.begin(), events_.end(), line));
  }
  // The events in this order (each after the one before).
  void ExpectInOrder(const std::vector<std::string>& lines) const {
    int at = 0;
    for (const std::string& l : lines) {
      int i = Find(l, at);
      ASSERT_GE(i, 0) << "missing, or out of order: " << l;
      at = i + 1;
    }
  }

  testing_support::TempDir temp_{"match-flow"};
  const fs::path& dir_ = temp_.path();
  std::vector<std::string> events_;
  std::vector<batch::Action> actions_;
  std::string fatal_;
};

std::string Print(int row, int column, int colour, const std::string& text) {
  return "PRINT\t" + std::to_string(row) + "\t" + std::to_string(column) + "\t" + std::to_string(colour) + "\t" +
         text;
}

const std::string kDefencePromptTeam2 = Print(7, 28, 11, " DEF:10-20  ");  // colour 27 on mode 9
const std::string kDefencePromptTeam1 = Print(7, 28, 14, " DEF:10-20  ");  // colour 30
const std::string kOffencePromptTeam1 = Print(7, 42, 14, " OFF:20-60  ");
const std::string kOffencePromptTeam2 = Print(7, 42, 11, " OFF:20-60  ");

TEST_F(GameFlow, StartUpTextsThenBothPeopleCallTheFirstSnap) {
  EXPECT_EQ(Play("PNXH1121"), screen::kStatusExhausted) << fatal_;
  ExpectInOrder({
      "MODE\t9",
      Print(2, 26, 15, "CHOOSE METHOD OF PLAY"),
      Print(4, 20, 10, "COMPUTER: Home vs Visiting    ("), Print(4, 51, 15, "C"), Print(4, 52, 10, ") "),
      Print(6, 20, 10, "HOME Player vs Visit Computer ("), Print(6, 51, 15, "H"),
      Print(8, 20, 10, "VISIT Player vs Home Computer ("), Print(8, 51, 15, "V"),
      Print(10, 20, 10, "Home Player vs Visitor Player ("), Print(10, 51, 15, "P"),
      "KEY\tP",
      Print(23, 24, 12, "TURN OFF SOUND BY USING "), Print(23, 48, 15, "F7"),
      Print(12, 23, 11, "Restart previous game ("), Print(12, 46, 15, "Y/N"), Print(12, 49, 11, ")"),
      "KEY\tN",
      "CLS",
      Print(14, 22, 14, "Visiting team call Coin Toss"),
      Print(16, 26, 15, "("), Print(16, 27, 15, "H"), Print(16, 28, 14, ")eads or ("), Print(16, 38, 15, "T"),
      Print(16, 39, 14, ")ails"),
      Print(20, 26, 13, "Hit any key to continue"),
      "KEY\tX",
      "CLS",
      Print(14, 30, 15, "Coin toss is "),
      Print(19, 22, 11, "Which team kicks off ("), Print(19, 44, 15, "H"), Print(19, 45, 11, ")ome or ("),
      Print(19, 54, 15, "V"), Print(19, 55, 11, ")isitor"),
      "KEY\tH",
      Print(2, 31, 14, "VIS"), Print(4, 31, 11, "HOM"),
      // The home team kicked off: the visitor has the ball, first and ten.
      Print(4, 47, 15, "1"), Print(4, 49, 15, "10"),
      kDefencePromptTeam2, "KEY\t1", "KEY\t1",
      kOffencePromptTeam1, "KEY\t2", "KEY\t1",
      Print(7, 28, 14, "            "), Print(7, 42, 14, "            "),
      Print(7, 28, 11, " DF:4-3"), Print(7, 42, 14, " OF:Trap>"),
      // After the play the next down is called.
      kDefencePromptTeam2,
  });
  EXPECT_EQ(Find(Print(14, 44, 12, "HEADS")) >= 0, Find(Print(14, 44, 12, "TAILS")) < 0);
}

TEST_F(GameFlow, EachMethodOfPlayAsksOnlyThePeople) {
  struct Case {
    const char* keys;
    bool defence_prompt, offence_prompt;
    const char* offence_name;
  } cases[] = {
      {"VNXH21", false, true, " OF:Trap>"},   // the visitor (with the ball) is the person
      {"HNXH11", true, false, nullptr},       // the home team defends
      {"CNXH", false, false, nullptr},        // the computer calls both
      {"ZNXH1121", true, true, " OF:Trap>"},  // any other key: two people
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(Play(c.keys), screen::kStatusExhausted) << fatal_;
    const int def = Find(kDefencePromptTeam2);
    const int off = Find(kOffencePromptTeam1);
    EXPECT_EQ(def >= 0, c.defence_prompt);
    EXPECT_EQ(off >= 0, c.offence_prompt);
    // Both calls are shown: " DF:" in the defence's colour, " OF:" in the offence's.
    int shown = -1;
    for (int i = 0; i < static_cast<int>(events_.size()); ++i) {
      if (events_[i].rfind(Print(7, 28, 11, " DF:"), 0) == 0) {
        shown = i;
        break;
      }
    }
    ASSERT_GE(shown, 0);
    EXPECT_EQ(events_[shown + 1].rfind(Print(7, 42, 14, " OF:"), 0), 0u) << events_[shown + 1];
    if (c.offence_name) {
      EXPECT_EQ(events_[shown + 1], Print(7, 42, 14, c.offence_name));
    }
  }
}

TEST_F(GameFlow, RefusedCodesAskAgain) {
  // Defence: 09, 21 and "AB" refused, 20 lets the computer choose; offence: seven refusals,
  // then 60, shown as HMary.
  EXPECT_EQ(Play("PNXH0921AB20394146505961AB60"), screen::kStatusExhausted) << fatal_;
  const int shown = Find(Print(7, 42, 14, " OF:HMary"));
  ASSERT_GE(shown, 0);
  std::vector<std::string> before(events_.begin(), events_.begin() + shown);
  EXPECT_EQ(std::count(before.begin(), before.end(), kDefencePromptTeam2), 4);
  EXPECT_EQ(std::count(before.begin(), before.end(), kOffencePromptTeam1), 8);
  EXPECT_GE(Find(Print(7, 28, 11, " DF:4-3")), 0);  // the computer's call for first and ten
}

TEST_F(GameFlow, DeepCodesShowTheNameOfTheLongPassAndTwentyLetsTheComputerChoose) {
  EXPECT_EQ(Play("PNXH1152"), screen::kStatusExhausted) << fatal_;
  EXPECT_GE(Find(Print(7, 42, 14, " OF:Post")), 0);
  EXPECT_EQ(Play("PNXH1120"), screen::kStatusExhausted) << fatal_;
  int shown = -1;
  for (int i = 0; i < static_cast<int>(events_.size()) && shown < 0; ++i) {
    if (events_[i].rfind(Print(7, 42, 14, " OF:"), 0) == 0) shown = i;
  }
  ASSERT_GE(shown, 0);
  EXPECT_NE(events_[shown], Print(7, 42, 14, " OF:Audbl"));  // the computer's call is shown
}

TEST_F(GameFlow, OnlyACapitalVMakesTheVisitorKickOff) {
  // "V": the visitor kicks off, so the home team has the first snap and the visitor defends.
  EXPECT_EQ(Play("PNXV1121"), screen::kStatusExhausted) << fatal_;
  EXPECT_GE(Find(kDefencePromptTeam1), 0);
  EXPECT_GE(Find(Print(7, 42, 11, " OF:Trap>")), 0);
  EXPECT_LT(Find(kDefencePromptTeam2), 0);
  // "v" lets the home team kick, as any other key does.
  EXPECT_EQ(Play("PNXv1121"), screen::kStatusExhausted) << fatal_;
  EXPECT_GE(Find(kDefencePromptTeam2), 0);
  EXPECT_GE(Find(Print(7, 42, 14, " OF:Trap>")), 0);
}

TEST_F(GameFlow, ScriptsReplayExactly) {
  EXPECT_EQ(Play("CNXH", 11), screen::kStatusExhausted);
  const std::vector<std::string> first = events_;
  EXPECT_EQ(Play("CNXH", 11), screen::kStatusExhausted);
  EXPECT_EQ(events_, first);
}

TEST_F(GameFlow, MissingGameFileEndsWithOneLine) {
  fs::remove("GAME.DAT");
  EXPECT_EQ(Play("PNXH"), screen::kStatusFatal);
  EXPECT_NE(fatal_.find("GAME.DAT"), std::string::npos) << fatal_;
}

// F4 while the teams line up for the opening kick-off makes it an onside kick: a short kick
// and no return.
TEST_F(GameFlow, FourDuringTheLineUpMakesTheOpeningKickOffOnside) {
  for (long long seed : {3, 4, 5}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Play("CNXH{wait 1}{F4}", seed);  // ends when the script runs out at the first key wait
    ASSERT_FALSE(actions_.empty());
    const batch::Action& kick = actions_.front();
    EXPECT_EQ(kick.kind, "kick-off");
    EXPECT_EQ(kick.result.F("OnsideKick"), 1);
    EXPECT_GE(kick.result.F("KickDistance"), 8);
    EXPECT_LE(kick.result.F("KickDistance"), 18);
    EXPECT_EQ(kick.result.F("KickoffReturnYards"), 0);
  }
}

}  // namespace
