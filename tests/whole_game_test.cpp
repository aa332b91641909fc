// Whole games of `game`, computer against computer, over a sweep of seeds: every game ends,
// its play log and saved games keep the invariants of a match, a seeded run replays exactly,
// drawing off gives the same match, and every GAM17.STS written restarts and plays on.
// FIELDCALL_SEED=n with the keys of the failure message reproduces any case.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "testing/support.h"
#include "tools/batch/game_check.h"
#include "tools/batch/match_runner.h"

namespace {

namespace fs = std::filesystem;

std::string X(int n) { return std::string(static_cast<std::size_t>(n), 'X'); }

class WholeGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(bin_ / "game")) << "no game program in " << bin_ << " (set FIELDCALL_BIN)";
    temp_.KeepIfFailed();
  }

  // A directory holding GAME.DAT for the clubs of the seed (and GAM17.STS when given).
  fs::path GameDir(const std::string& name, long long seed, const std::string& saved = "") {
    fs::path dir = root_ / name;
    fs::create_directories(dir);
    int visitor = 0, home = 0;
    batch::ClubsForSeed(seed, &visitor, &home);
    std::string error;
    std::string dat = batch::GameDatFor(bin_, visitor, home, seed % 2 == 0, &error);
    EXPECT_FALSE(dat.empty()) << error;
    batch::WriteBytes(dir / "GAME.DAT", dat);
    if (!saved.empty()) batch::WriteBytes(dir / "GAM17.STS", saved);
    return dir;
  }

  batch::RunResult Play(const fs::path& dir, long long seed, const std::string& keys, bool draw = false,
                        bool trace = false) {
    batch::RunOptions run;
    run.bin = bin_;
    run.dir = dir;
    run.seed = seed;
    run.keys = keys;
    run.draw = draw;
    run.trace = trace;
    return batch::RunMatch(run);
  }

  static std::vector<batch::Action> Log(const batch::RunResult& r) {
    std::string error;
    std::vector<batch::Action> log = batch::ParsePlayLog(r.PlayLog(), &error);
    EXPECT_EQ(error, "");
    return log;
  }

  static void ExpectNoProblems(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) ADD_FAILURE() << p;
  }

  const fs::path bin_ = testing_support::BinDir();
  testing_support::TempDir temp_{"whole", false};
  const fs::path& root_ = temp_.path();
};

std::string Where(long long seed, const std::string& keys) {
  return "FIELDCALL_SEED=" + std::to_string(seed) + " FIELDCALL_KEYS=" + keys;
}

class Seeds : public WholeGame, public ::testing::WithParamInterface<long long> {};

// A whole game ends normally and keeps the invariants; the file of its end is a finished
// game's; and the file of one of its period ends (a different one for each seed) restarts
// with "CY" and plays to the end.
TEST_P(Seeds, GamePlaysToItsEndAndItsPeriodEndSaveRestarts) {
  const long long seed = GetParam();
  // Half the games are kicked off by the visitor (V), half by the home team (H).
  const std::string start = (seed / 4) % 2 == 1 ? "CNXV" : "CNXH";
  const std::string keys = start + X(40);
  SCOPED_TRACE(Where(seed, keys));
  batch::RunResult r = Play(GameDir("whole", seed), seed, keys);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("not saved"), std::string::npos) << r.err;
  std::vector<batch::Action> log = Log(r);
  batch::SavedFile saved = batch::ParseSavedFile(r.SavedGame());
  ASSERT_TRUE(saved.ok) << saved.problem;
  EXPECT_EQ(saved.lines, 30);
  EXPECT_TRUE(saved.Over());
  ExpectNoProblems(batch::CheckGame(log, &saved, true));

  // Stop at the statistics screen of period p: the save of that period end is on disk.
  const int p = static_cast<int>(seed % 4) + 1;
  const std::string stop_keys = start + X(p - 1);
  SCOPED_TRACE("stopped at the end of period " + std::to_string(p) + ": " + Where(seed, stop_keys));
  batch::RunResult stopped = Play(GameDir("period-end", seed), seed, stop_keys);
  ASSERT_EQ(stopped.status, 3) << stopped.err;
  EXPECT_EQ(stopped.err.find("not saved"), std::string::npos) << stopped.err;
  const std::string file = stopped.SavedGame();
  batch::SavedFile at_end = batch::ParseSavedFile(file);
  ASSERT_TRUE(at_end.ok) << at_end.problem;
  if (at_end.lines == 30) return;  // the game was decided in that period
  EXPECT_EQ(at_end.Quarter(), static_cast<float>(p + 1));
  EXPECT_EQ(at_end.Num(32, 3), 15);  // ClockMinutes of the new period
  if (p == 2 || p == 4) {
    EXPECT_EQ(at_end.Num(32, 7), 1) << "KickoffPending after half-time or a tied regulation";
  }
  // What the uninterrupted game did first in the next period.
  const batch::Action* next = nullptr;
  for (const batch::Action& a : log) {
    if (a.snap.F("Quarter") == static_cast<float>(p + 1)) {
      next = &a;
      break;
    }
  }

  const std::string restart_keys = "CY" + X(30);
  SCOPED_TRACE("restarted: " + Where(seed, restart_keys));
  batch::RunResult again = Play(GameDir("restart", seed, file), seed, restart_keys, false, true);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err.find("not saved"), std::string::npos) << again.err;
  // The scoreboard comes up with the file's totals and period.
  const std::string trace = again.Trace();
  auto first_print = [&](const std::string& at) {
    std::size_t p = trace.find("\tPRINT\t" + at + "\t");
    if (p == std::string::npos) return std::string("(none)");
    std::size_t text = trace.find('\t', p + 7 + at.size() + 1) + 1;
    return trace.substr(text, trace.find('\n', text) - text);
  };
  auto two = [](float v) {
    std::string t = batch::Num(v);
    return t.size() < 2 ? " " + t : t;
  };
  EXPECT_EQ(first_print("2\t35"), two(at_end.Score(1, 7)));
  EXPECT_EQ(first_print("4\t35"), two(at_end.Score(2, 7)));
  EXPECT_EQ(first_print("4\t41"), batch::Num(at_end.Quarter()));
  std::vector<batch::Action> log2 = Log(again);
  ASSERT_FALSE(log2.empty());
  const batch::Action& first = log2.front();
  EXPECT_EQ(first.snap.F("Quarter"), at_end.Quarter());
  for (int t = 1; t <= 2; ++t) EXPECT_EQ(first.snap.Cell("TeamScore", t, 7), at_end.Score(t, 7));
  if (p == 2 || p == 4) {
    EXPECT_EQ(first.kind, "kick-off");
  }
  if (next) {
    EXPECT_EQ(first.kind, next->kind) << "the restart and the whole game begin the period differently";
    EXPECT_EQ(first.snap.F("Possession"), next->snap.F("Possession"));
    if (first.kind == "scrimmage") {
      EXPECT_EQ(first.snap.F("BallX"), next->snap.F("BallX"));
    }
  }
  if (p == 1) {
    // Quirk: the kick-off answer of the coin toss is not in the file, so after a restart the
    // second half is kicked off by team 1 (uninterrupted, by the team that received first).
    auto half = std::find_if(log2.begin(), log2.end(), [](const batch::Action& a) { return a.snap.F("Quarter") == 3; });
    ASSERT_NE(half, log2.end());
    EXPECT_EQ(half->kind, "kick-off");
    EXPECT_EQ(half->snap.F("Possession"), 1);
  }
  batch::SavedFile final_file = batch::ParseSavedFile(again.SavedGame());
  ASSERT_TRUE(final_file.ok) << final_file.problem;
  EXPECT_TRUE(final_file.Over());
  ExpectNoProblems(batch::CheckGame(log2, &final_file, false));
  for (int t = 1; t <= 2; ++t) {
    for (int k = 1; k <= 25; ++k) {
      if (batch::MonotoneStat(k)) {
        EXPECT_GE(final_file.Stat(t, k), at_end.Stat(t, k)) << "TeamStats(" << t << ", " << k << ")";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sweep, Seeds, ::testing::Range(1LL, 33LL));

// F9 at a moment of the seed: the save before the next snap restarts, and a restart never
// kicks off again (the file of a snap check never has a kick-off pending). A save right after
// a play that made a first down holds the new series the running match sets up (first down
// booked, chains at the ball), and the restart's first snap is the uninterrupted match's.
TEST_F(WholeGame, EveryF9SaveRestarts) {
  int f9_files = 0, after_first_down = 0;
  // Seeds enough for two saves right after a first down with the league as it is.
  for (long long seed = 101; seed <= 164; ++seed) {
    const int period = static_cast<int>(seed % 4);  // statistics screens passed before F9
    const int wait_s = static_cast<int>(seed * 37 % 110) + 3;
    // F1 and F2 hand both teams to people: the run stops at the first call after the save.
    const std::string keys = "CNXH" + X(period) + "{wait " + std::to_string(wait_s) + "}{F9}{F1}{F2}";
    SCOPED_TRACE(Where(seed, keys));
    batch::RunResult r = Play(GameDir("f9-" + std::to_string(seed), seed), seed, keys);
    ASSERT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err.find("not saved"), std::string::npos) << r.err;
    const std::string file = r.SavedGame();
    if (file.empty()) continue;  // stopped before any save
    batch::SavedFile saved = batch::ParseSavedFile(file);
    ASSERT_TRUE(saved.ok) << saved.problem;
    if (saved.lines == 30) continue;
    bool first_down = false;
    batch::Json uninterrupted_next;
    if (saved.Num(32, 3) != 15) {
      ++f9_files;
      EXPECT_EQ(saved.Num(32, 7), 0) << "KickoffPending in an F9 file";
      std::vector<batch::Action> log = Log(r);
      ASSERT_FALSE(log.empty());
      const batch::Json& running = log.back().end;  // the match after the save, at the next snap
      // The last play kept the ball and moved the chains: its new series came after the save.
      // (An action whose snap already has people calling began after the save.)
      first_down = log.back().kind == "scrimmage" && log.back().snap.F("Team1Computer") == 1 && running.F("Down") == 1 &&
                   log.back().snap.F("Possession") == running.F("Possession") &&
                   log.back().snap.F("FirstDownX") != running.F("FirstDownX");
      if (first_down) {
        ++after_first_down;
        const int team = static_cast<int>(saved.Num(1, 1));
        EXPECT_EQ(saved.Num(31, 1), running.F("Down"));
        EXPECT_EQ(saved.Num(31, 2), running.F("YardsToGo"));
        EXPECT_EQ(saved.Num(31, 5), running.F("YardsToGoal"));
        EXPECT_EQ(saved.Num(32, 6), running.F("FirstDownX"));
        EXPECT_EQ(saved.Num(32, 8), 1) << "FirstDownMarkerShown";
        EXPECT_EQ(saved.Stat(team, 1), running.Cell("TeamStats", team, 1));
        // The same match without the save: its next snap is the one the restart must play.
        batch::RunResult whole =
            Play(GameDir("f9-whole-" + std::to_string(seed), seed), seed,
                 "CNXH" + X(period) + "{wait " + std::to_string(wait_s) + "}" + X(40));
        ASSERT_EQ(whole.status, 0) << whole.err;
        std::vector<batch::Action> all = Log(whole);
        ASSERT_GT(all.size(), log.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
          ASSERT_EQ(all[i].end.F("ClockMinutes"), log[i].end.F("ClockMinutes")) << "the save changed the match";
          ASSERT_EQ(all[i].end.F("BallNewX"), log[i].end.F("BallNewX")) << "the save changed the match";
        }
        uninterrupted_next = all[log.size()].snap;
      }
    }
    const std::string restart_keys = "CY" + X(30);
    SCOPED_TRACE("restarted: " + Where(seed, restart_keys));
    batch::RunResult again = Play(GameDir("f9-restart-" + std::to_string(seed), seed, file), seed, restart_keys);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("not saved"), std::string::npos) << again.err;
    if (first_down) {
      std::vector<batch::Action> log2 = Log(again);
      ASSERT_FALSE(log2.empty());
      const batch::Json& restarted = log2.front().snap;
      for (const char* item : {"Quarter", "Possession", "Down", "YardsToGo", "YardsToGoal", "BallX", "FirstDownX",
                               "TimeOuts1", "TimeOuts2"}) {
        EXPECT_EQ(restarted.F(item), uninterrupted_next.F(item)) << item;
      }
      for (int t = 1; t <= 2; ++t) EXPECT_EQ(restarted.Cell("TeamScore", t, 7), uninterrupted_next.Cell("TeamScore", t, 7));
    }
    batch::SavedFile final_file = batch::ParseSavedFile(again.SavedGame());
    ASSERT_TRUE(final_file.ok) << final_file.problem;
    EXPECT_TRUE(final_file.Over());
    ExpectNoProblems(batch::CheckGame(Log(again), &final_file, false));
  }
  EXPECT_GE(f9_files, 24);
  EXPECT_GE(after_first_down, 2);
}

// Ratings at the ends of their scales (every rate 1 or 0, every yard item 100 or 0): whole
// games still end, keep their invariants, and every period end's save is written.
TEST_F(WholeGame, ExtremeRatingsStillPlayWholeGames) {
  const int rates[] = {1, 2, 3, 4, 5, 8, 12, 14, 16, 17};
  auto value = [&](int k, bool high) -> std::string {
    if (std::find(std::begin(rates), std::end(rates), k) != std::end(rates)) {
      return high ? "1" : k == 16 ? "0.01" : "0";  // a kick needs some field-goal rate
    }
    return high ? "100" : k == 9 ? "9" : "0";  // kick-off returns lose 9 yards in the match
  };
  struct Fixture {
    const char* name;
    bool high1, high2;
  };
  const Fixture fixtures[] = {{"strong visitor", true, false}, {"strong home team", false, true},
                              {"both strong", true, true}, {"both weak", false, false}};
  for (const Fixture& fx : fixtures) {
    std::string dat = "0,\"AAA\",1,\"BBB\",2\r\n";
    for (int k = 1; k <= 18; ++k) dat += value(k, fx.high1) + "," + value(k, fx.high2) + "\r\n";
    for (long long seed : {16LL, 25LL, 30LL}) {
      const std::string keys = batch::ComputerGameKeys();
      SCOPED_TRACE(std::string(fx.name) + ": " + Where(seed, keys));
      fs::path dir = root_ / (std::string(fx.name) + std::to_string(seed));
      fs::create_directories(dir);
      batch::WriteBytes(dir / "GAME.DAT", dat);
      batch::RunResult r = Play(dir, seed, keys);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err.find("not saved"), std::string::npos) << r.err;
      batch::SavedFile saved = batch::ParseSavedFile(r.SavedGame());
      ASSERT_TRUE(saved.ok) << saved.problem;
      EXPECT_TRUE(saved.Over());
      ExpectNoProblems(batch::CheckGame(Log(r), &saved, true));
    }
  }
}

// The same seed and keys give the same match, byte for byte, in the play log and the trace.
TEST_F(WholeGame, SameSeedSameGame) {
  for (long long seed : {3LL, 14LL}) {
    const std::string keys = batch::ComputerGameKeys();
    SCOPED_TRACE(Where(seed, keys));
    batch::RunResult a = Play(GameDir("a" + std::to_string(seed), seed), seed, keys, false, true);
    batch::RunResult b = Play(GameDir("b" + std::to_string(seed), seed), seed, keys, false, true);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_FALSE(a.PlayLog().empty());
    EXPECT_TRUE(a.PlayLog() == b.PlayLog());
    EXPECT_NE(a.Trace().find("END\t0"), std::string::npos);
    EXPECT_TRUE(a.Trace() == b.Trace());
    EXPECT_EQ(a.SavedGame(), b.SavedGame());
  }
}

// Drawing off skips the pictures and waits of the animations but not a single decision; nor
// do F9 saves and their redraw (which land on other snaps when the waits differ).
TEST_F(WholeGame, DrawingOffPlaysTheSameMatch) {
  std::string with_saves = "CNXH";
  for (int period = 0; period < 4; ++period) with_saves += "{wait 40}{F9}{wait 40}{F9}{wait 40}{F9}X";
  with_saves += X(20);
  for (long long seed : {5LL, 22LL, 31LL}) {
    const std::string keys = seed == 22 ? with_saves : batch::ComputerGameKeys();
    SCOPED_TRACE(Where(seed, keys) + " FIELDCALL_DRAW=on/off");
    batch::RunResult on = Play(GameDir("on" + std::to_string(seed), seed), seed, keys, true);
    batch::RunResult off = Play(GameDir("off" + std::to_string(seed), seed), seed, keys, false);
    ASSERT_EQ(on.status, 0) << on.err;
    ASSERT_EQ(off.status, 0) << off.err;
    std::vector<std::string> a, b;
    std::stringstream sa(on.PlayLog()), sb(off.PlayLog());
    for (std::string l; std::getline(sa, l);) a.push_back(l);
    for (std::string l; std::getline(sb, l);) b.push_back(l);
    ASSERT_FALSE(a.empty());
    auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(diff.first == a.end() && diff.second == b.end())
        << "first difference at play log line " << (diff.first - a.begin()) + 1 << "\n-on:  "
        << (diff.first == a.end() ? "(end)" : *diff.first) << "\n+off: "
        << (diff.second == b.end() ? "(end)" : *diff.second);
    EXPECT_EQ(on.SavedGame(), off.SavedGame());
  }
}

}  // namespace
