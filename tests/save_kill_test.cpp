// Killing `game` while it saves, many times: GAM17.STS on disk is always a whole saved game
// (the previous save or the new one, never a torn file), and the match restarts from it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "testing/support.h"
#include "setup/game_file.h"

#include "tools/batch/game_check.h"
#include "tools/batch/match_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveKill, SigkillDuringSavesLeavesAWholeFileThatRestarts) {
  const fs::path bin = testing_support::BinDir();
  ASSERT_TRUE(fs::exists(bin / "game")) << "no game program in " << bin << " (set FIELDCALL_BIN)";
  testing_support::TempDir temp("kill", false);
  temp.KeepIfFailed();
  const fs::path& root = temp.path();
  std::string error;
  const std::string dat = batch::GameDatFor(bin, 12, 20, true, &error);
  ASSERT_FALSE(dat.empty()) << error;

  // A computer game saved on F9 every few seconds of game time, and at every period end.
  std::string keys = "CNXH";
  for (int period = 0; period < 6; ++period) {
    for (int i = 0; i < 25; ++i) keys += "{wait 5}{F9}";
    keys += "X";
  }
  keys += std::string(20, 'X');
  const long long seed = 77;
  batch::RunOptions run;
  run.bin = bin;
  run.seed = seed;
  run.keys = keys;
  run.dir = root / "whole";
  fs::create_directories(run.dir);
  batch::WriteBytes(run.dir / "GAME.DAT", dat);
  batch::RunResult whole = batch::RunMatch(run);
  ASSERT_EQ(whole.status, 0) << whole.err;
  const double length_s = whole.wall_s;
  // The statistics (lines 3 to 24) of every moment of the uninterrupted game at which a save
  // can be taken: the end of an action, where the snap check or the period end follows. (First
  // downs, line 2, are left out: a new series or a touchdown after the snap check's save adds
  // one before the action's end is logged.)
  std::set<std::string> moments;
  {
    std::vector<batch::Action> log = batch::ParsePlayLog(whole.PlayLog(), &error);
    ASSERT_FALSE(log.empty()) << error;
    for (const batch::Action& a : log) {
      std::string lines;
      for (int k = 2; k <= 23; ++k) {
        for (int t = 1; t <= 2; ++t) {
          lines += setup::ShortestNumber(std::nearbyint(a.end.Cell("TeamStats", t, k))) + (t == 1 ? "," : "\r\n");
        }
      }
      moments.insert(lines);
    }
  }

  // Kill at moments spread over the run until enough kills found a file on disk, some of them
  // in the middle of a save (its temporary file is still there).
  int with_file = 0, during_save = 0;
  const int kills = 20;
  for (int i = 0; i < 300 && (with_file < kills || during_save == 0); ++i) {
    run.dir = root / ("kill-" + std::to_string(i));
    fs::create_directories(run.dir);
    batch::WriteBytes(run.dir / "GAME.DAT", dat);
    run.kill_after_s = length_s * ((i * 7919) % 1000 + 0.5) / 1000;
    SCOPED_TRACE("FIELDCALL_SEED=" + std::to_string(seed) + ", killed after " + std::to_string(run.kill_after_s) +
                 " s of " + std::to_string(length_s));
    batch::RunResult killed = batch::RunMatch(run);
    if (killed.status == 0) continue;  // it finished first
    const std::string file = killed.SavedGame();
    if (file.empty()) continue;        // killed before the first save
    ++with_file;
    for (const auto& e : fs::directory_iterator(run.dir)) {
      during_save += e.path().filename().string().rfind(".GAM17.STS.tmp-", 0) == 0;
    }
    batch::SavedFile f = batch::ParseSavedFile(file);
    ASSERT_TRUE(f.ok) << "torn GAM17.STS: " << f.problem;
    // It is one of the game's saves: its statistics are those of a moment of the game.
    std::size_t stats_from = file.find("\r\n", file.find("\r\n") + 2) + 2, stats_to = stats_from;
    for (int l = 0; l < 22; ++l) stats_to = file.find("\r\n", stats_to) + 2;
    EXPECT_EQ(moments.count(file.substr(stats_from, stats_to - stats_from)), 1u) << file;

    batch::RunOptions restart = run;
    restart.kill_after_s = -1;
    restart.keys = "CY" + std::string(30, 'X');
    restart.dir = root / ("restart-" + std::to_string(i));
    fs::create_directories(restart.dir);
    batch::WriteBytes(restart.dir / "GAME.DAT", dat);
    batch::WriteBytes(restart.dir / "GAM17.STS", file);
    // What the kill left beside the file goes along; the restart's saves clear it.
    for (const auto& e : fs::directory_iterator(run.dir)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(".GAM17.STS.tmp-", 0) == 0) {
        // Aged past the minute a live save of another match could take: a killed save's.
        fs::copy_file(e.path(), restart.dir / name);
        fs::last_write_time(restart.dir / name, fs::file_time_type::clock::now() - std::chrono::minutes(2));
      }
    }
    batch::RunResult again = batch::RunMatch(restart);
    if (f.lines == 30) {
      // The finished game's file: a new game is played instead.
      restart.keys = "CYXH" + std::string(30, 'X');
      again = batch::RunMatch(restart);
    }
    EXPECT_EQ(again.status, 0) << again.err;
    batch::SavedFile end = batch::ParseSavedFile(again.SavedGame());
    EXPECT_TRUE(end.ok && end.Over()) << end.problem;
    for (const auto& e : fs::directory_iterator(restart.dir)) {
      EXPECT_NE(e.path().filename().string().rfind(".GAM17.STS.tmp-", 0), 0u) << "left behind: " << e.path();
    }
  }
  EXPECT_GE(with_file, kills);
  EXPECT_GT(during_save, 0);
}

}  // namespace
