// Whole computer-against-computer games checked for the match rules: the statistics screen of
// every period end (rebuilt from the trace) shows what the play log booked, and the last one
// what GAM17.STS holds; every m:ss on the screen reads 0..59 seconds; no foul flag stands
// without its yards; no foul moves the ball onto or over a goal line; every game ends with the
// farewell. One fixture gives a team a high penalty rate. FIELDCALL_SEED=n with the keys of
// the failure message reproduces a case.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "testing/support.h"
#include "tools/batch/game_check.h"
#include "tools/batch/match_runner.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the screen from the trace

// The 80 x 25 text grid as the PRINT lines of the trace leave it (code points, 1-based).
class TextGrid {
 public:
  TextGrid() { Clear(); }
  void Clear() {
    for (auto& row : cells_) row.fill(U' ');
  }
  void Print(int row, int column, const std::u32string& text) {
    for (char32_t c : text) {
      if (row >= 1 && row <= 25 && column >= 1 && column <= 80) cells_[row - 1][column - 1] = c;
      ++column;
    }
  }
  char32_t At(int row, int column) const { return cells_[row - 1][column - 1]; }
  std::string Text(int row, int column, int width) const {
    std::string s;
    for (int c = column; c < column + width; ++c) {
      char32_t ch = At(row, c);
      s += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return s;
  }

 private:
  std::array<std::array<char32_t, 80>, 25> cells_;
};

std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k) {
      v = (v << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    out += v;
    i += static_cast<std::size_t>(n);
  }
  return out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return f;
    start = tab + 1;
  }
}

struct TraceFacts {
  std::vector<TextGrid> statistics_screens;  // the grid when each screen waits for its key
  std::vector<std::string> bad_times;        // m:ss that do not read 0..59 seconds
  bool farewell = false;
  int end_status = -1;
};

TraceFacts ReadTrace(const std::string& trace) {
  TraceFacts facts;
  TextGrid grid;
  std::istringstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 2) continue;
    const std::string& event = f[1];
    if (event == "MODE" || event == "CLS") {
      grid.Clear();
    } else if (event == "END" && f.size() >= 3) {
      facts.end_status = std::stoi(f[2]);
    } else if (event == "PRINT" && f.size() >= 6) {
      const int row = std::stoi(f[2]), column = std::stoi(f[3]);
      const std::string& text = f[5];
      grid.Print(row, column, Decode(text));
      if (text == ":" && column >= 3 && column <= 78) {
        // A time is printed as its figures, then the colon over the point.
        const std::string shown = grid.Text(row, column - 2, 5);
        const char s1 = shown[3], s2 = shown[4];
        const bool digits = s1 >= '0' && s1 <= '9' && s2 >= '0' && s2 <= '9';
        if (!digits || s1 > '5') facts.bad_times.push_back(shown + " at row " + std::to_string(row));
      }
      if (text == "HIT ANY KEY TO CONTINUE") facts.statistics_screens.push_back(grid);
      if (text.rfind("Goodbye.", 0) == 0) facts.farewell = true;
    }
  }
  return facts;
}

// The numbers in a piece of a screen row ("-0" reads as 0).
std::vector<float> Numbers(const std::string& text) {
  std::vector<float> out;
  std::istringstream in(text);
  std::string word;
  while (in >> word) out.push_back(std::stof(word));
  return out;
}

// ---------------------------------------------------------------- the games

class RulesWholeGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(bin_ / "game")) << "no game program in " << bin_ << " (set FIELDCALL_BIN)";
    temp_.KeepIfFailed();
  }

  // GAME.DAT of the seed's clubs; a penalty rate for team 1 replaces its rating when given.
  fs::path GameDir(long long seed, float team1_penalty_rate = -1) {
    fs::path dir = root_ / ("seed-" + std::to_string(seed) + (team1_penalty_rate >= 0 ? "-fouls" : ""));
    fs::create_directories(dir);
    int visitor = 0, home = 0;
    batch::ClubsForSeed(seed, &visitor, &home);
    std::string error;
    std::string dat = batch::GameDatFor(bin_, visitor, home, seed % 2 == 0, &error);
    EXPECT_FALSE(dat.empty()) << error;
    if (team1_penalty_rate >= 0) {
      // Line 9 holds rating 8, PenaltyRate: "team 1,team 2".
      std::size_t at = 0;
      for (int l = 1; l < 9; ++l) at = dat.find('\n', at) + 1;
      const std::size_t comma = dat.find(',', at);
      std::ostringstream v;
      v << team1_penalty_rate;
      dat.replace(at, comma - at, v.str());
    }
    batch::WriteBytes(dir / "GAME.DAT", dat);
    return dir;
  }

  batch::RunResult Play(const fs::path& dir, long long seed) {
    batch::RunOptions run;
    run.bin = bin_;
    run.dir = dir;
    run.seed = seed;
    run.trace = true;
    return batch::RunMatch(run);
  }

  void CheckGame(long long seed, float team1_penalty_rate = -1);

  const fs::path bin_ = testing_support::BinDir();
  testing_support::TempDir temp_{"rules", false};
  const fs::path& root_ = temp_.path();
  int fouls_seen_ = 0;
};

// The statistics screen against the statistics the play log booked by the period end.
void CheckScreen(const TextGrid& g, const batch::Action& last, int quarter_shown, const batch::SavedFile* final_file) {
  SCOPED_TRACE("statistics screen after period " + std::to_string(quarter_shown) + ", play log line " +
               std::to_string(last.line));
  EXPECT_EQ(Numbers(g.Text(1, 61, 3)), std::vector<float>{static_cast<float>(quarter_shown)});
  const int boxes = std::min(quarter_shown, 4);
  for (int t = 1; t <= 2; ++t) {
    const int row = 2 * t + 9;
    for (int q = 1; q <= boxes; ++q) {
      EXPECT_EQ(Numbers(g.Text(row, 4 * q + 5, 2)), std::vector<float>{last.end.Cell("TeamScore", t, q)})
          << "team " << t << " quarter " << q;
    }
    EXPECT_EQ(Numbers(g.Text(row, 25, 2)), std::vector<float>{last.end.Cell("TeamScore", t, 7)});
  }
  if (quarter_shown > 4) {
    const float s1 = last.end.Cell("TeamScore", 1, 7), s2 = last.end.Cell("TeamScore", 2, 7);
    EXPECT_EQ(g.Text(11, 29, 2), s1 > s2 ? "OT" : "  ");
    EXPECT_EQ(g.Text(13, 29, 2), s2 > s1 ? "OT" : "  ");
  }

  for (int t = 1; t <= 2; ++t) {
    SCOPED_TRACE("team " + std::to_string(t));
    const int b = t == 1 ? 46 : 59;
    auto s = [&](int k) { return last.end.Cell("TeamStats", t, k); };
    auto near = [&](const std::vector<float>& shown, std::initializer_list<float> booked, const char* what) {
      ASSERT_EQ(shown.size(), booked.size()) << what;
      std::size_t i = 0;
      for (float v : booked) {
        EXPECT_LE(std::fabs(shown[i] - v), 0.5001f) << what << " value " << i << ": shown " << shown[i] << ", booked " << v;
        ++i;
      }
    };
    near(Numbers(g.Text(3, b + 5, 2)), {s(1)}, "1/10s");
    near(Numbers(g.Text(4, b, 7)), {s(2), s(3)}, "Rushes");
    near(Numbers(g.Text(5, b, 10)), {s(4), s(5), s(6)}, "Passes");
    near(Numbers(g.Text(6, b + 4, 3)), {s(9)}, "Pass Yards");
    near(Numbers(g.Text(7, b, 7)), {s(7), std::fabs(s(8))}, "Sacks");
    near(Numbers(g.Text(8, b + 4, 3)), {s(9) + s(3) + s(8)}, "Total Yds");
    near(Numbers(g.Text(9, b + 1, 2)), {s(10)}, "Punts");
    if (s(10) == 0) {
      EXPECT_EQ(g.Text(9, b + 3, 4), "  -0");
    } else {
      const std::vector<float> avg = Numbers(g.Text(9, b + 3, 6));
      ASSERT_EQ(avg.size(), 1u);
      EXPECT_LE(std::fabs(avg[0] - s(11) / s(10)), 0.0501f) << "punt average";
    }
    near(Numbers(g.Text(10, b, 7)), {s(12), s(13)}, "Returns");
    near(Numbers(g.Text(11, b + 4, 3)), {s(18), s(19)}, "FGM/FGA");
    near(Numbers(g.Text(12, b, 7)), {s(14), s(15)}, "Penalties");
    near(Numbers(g.Text(13, b + 3, 4)), {s(17), s(16)}, "Fumbles/Lost");
    near(Numbers(g.Text(14, b + 6, 1)), {s(25)}, "Safties");
    near(Numbers(g.Text(15, b + 4, 3)), {s(21)}, "Long Run");
    near(Numbers(g.Text(16, b + 4, 3)), {s(22)}, "Long Pass");
    near(Numbers(g.Text(17, b + 4, 3)), {s(23)}, "Long Return");
    // Time of possession, with the time left on the clock credited to the team with the ball.
    const std::string top = g.Text(18, b + 2, 5);
    ASSERT_EQ(top[2], ':') << top;
    const int shown_s = std::stoi(top.substr(0, 2)) * 60 + std::stoi(top.substr(3, 2));
    float booked = s(24);
    if (last.end.F("Possession") == static_cast<float>(t)) booked += last.end.F("ClockMinutes");
    EXPECT_LE(std::abs(shown_s - static_cast<int>(std::nearbyint(booked * 60))), 1) << "Time of Poss " << top;

    if (final_file != nullptr) {
      // The finished game's file holds the same whole numbers as the final screen.
      const int direct[][3] = {{3, 5, 1}, {4, 0, 2}, {4, 0, 3}, {5, 0, 4}, {5, 0, 5}, {5, 0, 6}, {6, 4, 9},
                               {9, 1, 10}, {10, 0, 12}, {10, 0, 13}, {11, 4, 18}, {11, 4, 19}, {12, 0, 14},
                               {12, 0, 15}, {13, 3, 17}, {13, 3, 16}, {14, 6, 25}, {15, 4, 21}, {16, 4, 22},
                               {17, 4, 23}};
      int previous_row = 0, index = 0;
      for (const auto& d : direct) {
        index = d[0] == previous_row ? index + 1 : 0;
        previous_row = d[0];
        const int width = d[0] == 5 ? 10 : d[0] == 13 ? 4 : d[0] == 11 ? 3 : d[0] == 3 ? 2 : d[0] == 9 ? 2 : d[0] == 14 ? 1 : 7;
        const std::vector<float> shown = Numbers(g.Text(d[0], b + d[1], width));
        ASSERT_GT(shown.size(), static_cast<std::size_t>(index));
        EXPECT_EQ(shown[static_cast<std::size_t>(index)], final_file->Stat(t, d[2])) << "GAM17.STS TeamStats(" << t << ", " << d[2] << ")";
      }
    }
  }
}

void RulesWholeGame::CheckGame(long long seed, float team1_penalty_rate) {
  const std::string keys = batch::ComputerGameKeys();
  SCOPED_TRACE("FIELDCALL_SEED=" + std::to_string(seed) + " FIELDCALL_KEYS=" + keys +
               (team1_penalty_rate >= 0 ? " with team 1's PenaltyRate " + std::to_string(team1_penalty_rate) : ""));
  const fs::path dir = GameDir(seed, team1_penalty_rate);
  const batch::RunResult r = Play(dir, seed);
  ASSERT_EQ(r.status, 0) << r.err;

  const TraceFacts trace = ReadTrace(r.Trace());
  EXPECT_EQ(trace.end_status, 0);
  EXPECT_TRUE(trace.farewell);
  for (const std::string& t : trace.bad_times) ADD_FAILURE() << "time shown as " << t;

  std::string error;
  const std::vector<batch::Action> log = batch::ParsePlayLog(r.PlayLog(), &error);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(log.empty());
  const batch::SavedFile saved = batch::ParseSavedFile(r.SavedGame());
  ASSERT_TRUE(saved.ok) << saved.problem;
  ASSERT_TRUE(saved.Over());

  // The score equals its periods and its scoring plays; the times of possession add up.
  for (const std::string& p : batch::CheckGame(log, &saved, true)) ADD_FAILURE() << p;

  // One statistics screen per period; each shows the play log's statistics at its end.
  const int periods = static_cast<int>(saved.Quarter()) - 1;
  ASSERT_EQ(static_cast<int>(trace.statistics_screens.size()), periods);
  for (int p = 1; p <= periods; ++p) {
    const batch::Action* last = nullptr;
    for (const batch::Action& a : log) {
      if (a.end.F("Quarter") == static_cast<float>(p)) last = &a;
    }
    ASSERT_NE(last, nullptr) << "no action ends in period " << p;
    CheckScreen(trace.statistics_screens[static_cast<std::size_t>(p - 1)], *last, p, p == periods ? &saved : nullptr);
  }

  // The penalty statistics add up: each action books the foul it enforced to the team that
  // committed it, and nothing else but a return foul or a foul carried to a kick-off.
  const batch::Action* before = nullptr;
  for (const batch::Action& a : log) {
    if (before != nullptr && !a.result.IsNull()) {
      SCOPED_TRACE("penalty statistics, play log line " + std::to_string(a.line) + " (" + a.kind + ")");
      const batch::Json& res = a.result;
      const float possession = a.snap.F("Possession"), defense = a.snap.F("Defense");
      // A kick books an accepted foul as "PEN"; a blocked place kick goes its own way before
      // any foul is decided.
      const bool kick = a.kind == "place kick" || a.kind == "punt";
      const bool undecided = a.kind == "place kick" && res.F("KickBlocked") == 1;
      const bool enforced = a.kind != "kick-off" && !undecided && res.F("PenaltyYards") > 0 &&
                            res.F("OffsettingPenalties") != 1 && (!kick || res["PlayResult"].text == "PEN");
      const float charged = !enforced ? 0 : res.F("DefensePenalty") == 1 ? defense : possession;
      for (int t = 1; t <= 2; ++t) {
        const float count = a.end.Cell("TeamStats", t, 14) - before->end.Cell("TeamStats", t, 14);
        const float yards = a.end.Cell("TeamStats", t, 15) - before->end.Cell("TeamStats", t, 15);
        float least = charged == static_cast<float>(t) ? 1.0f : 0.0f;
        if (a.kind == "kick-off" && t == defense && a.snap.F("KickoffPenaltyYards") > 0) least = 1;
        // A return foul is charged to the returning team: the receiver of a kick, or the
        // defence after an interception or a lost fumble.
        const bool returns = a.kind == "kick-off" || a.kind == "punt" || res.F("Intercepted") == 1 || res.F("FumbleLost") == 1;
        const float most = least + (returns && t == defense ? 1.0f : 0.0f);
        EXPECT_GE(count, least) << "team " << t;
        EXPECT_LE(count, most) << "team " << t;
        if (count == 0) {
          EXPECT_EQ(yards, 0) << "team " << t;
        } else {
          EXPECT_GT(yards, 0) << "team " << t;
        }
        if (count == 1 && least == 1 && a.kind != "kick-off") {
          EXPECT_LE(yards, res.F("PenaltyYards") + 0.001f) << "team " << t << " " << res["PenaltyText"].text;
        }
      }
    }
    before = &a;
  }

  // The fouls of every action.
  for (const batch::Action& a : log) {
    const batch::Json& res = a.result;
    if (res.IsNull()) continue;
    SCOPED_TRACE("play log line " + std::to_string(a.line) + " (" + a.kind + ")");
    const float yards = res.F("PenaltyYards");
    const bool flagged = res.F("OffensePenalty") == 1 || res.F("DefensePenalty") == 1;
    const bool offsetting = res.F("OffsettingPenalties") == 1;
    if (res.F("AutoFirstDown") == 1) {
      EXPECT_GT(yards, 0) << "automatic first down without a foul";
    }
    if (flagged && !offsetting) {
      EXPECT_GT(yards, 0) << "a foul flag without yards";
      ++fouls_seen_;
    }
    // A decision belongs to the foul of its own action, never to one before it.
    const std::string choice = res["PenaltyChoice"].text;
    EXPECT_TRUE(choice.empty() || choice == "A" || choice == "R") << choice;
    if (!choice.empty()) {
      EXPECT_FALSE(res["PenaltyText"].text.empty()) << "a decision without a foul in this action";
    }
    if (res["PlayResult"].text == "PEN" && res.F("PenaltyAfterPlay") != 1) {
      // The foul replaced the play: the ball stays between the goal lines.
      const float to_goal = a.end.F("YardsToGoal");
      EXPECT_GT(to_goal, 0) << res["PenaltyText"].text << " moved the ball onto the goal line";
      EXPECT_LT(to_goal, 100) << res["PenaltyText"].text << " moved the ball onto the own goal line";
    }
  }
}

TEST_F(RulesWholeGame, StatisticsScreensTimesAndFoulsOverSeededGames) {
  for (long long seed = 101; seed <= 124; ++seed) {
    CheckGame(seed);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(fouls_seen_, 100);
}

TEST_F(RulesWholeGame, ATeamThatFoulsOften) {
  for (long long seed = 201; seed <= 208; ++seed) {
    CheckGame(seed, 0.25f);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(fouls_seen_, 8 * 25);
}

}  // namespace
