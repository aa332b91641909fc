// The saved game end to end through the `game` program: an F9 save rewritten unchanged by a
// restart, a crafted fourth down restarted at its snap, a finished game's file answered with Y,
// and damaged files refused with one line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "testing/support.h"
#include "setup/game_file.h"
#include "tools/batch/game_check.h"
#include "tools/batch/match_runner.h"

namespace {

namespace fs = std::filesystem;

std::string X(int n) { return std::string(static_cast<std::size_t>(n), 'X'); }

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

class SaveRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(bin_ / "game")) << "no game program in " << bin_ << " (set FIELDCALL_BIN)";
    temp_.KeepIfFailed();
    std::string error;
    dat_ = batch::GameDatFor(bin_, 1, 4, false, &error);
    ASSERT_FALSE(dat_.empty()) << error;
  }

  fs::path Dir(const std::string& name, const std::string& saved = "") {
    fs::path dir = root_ / name;
    fs::create_directories(dir);
    batch::WriteBytes(dir / "GAME.DAT", dat_);
    if (!saved.empty()) batch::WriteBytes(dir / "GAM17.STS", saved);
    return dir;
  }

  batch::RunResult Play(const fs::path& dir, long long seed, const std::string& keys, bool trace = false) {
    batch::RunOptions run;
    run.bin = bin_;
    run.dir = dir;
    run.seed = seed;
    run.keys = keys;
    run.trace = trace;
    return batch::RunMatch(run);
  }

  // The file of an F9 save taken in the middle of a computer game (no kick-off pending): F1
  // and F2 then hand both teams to people, so the run stops at the next call, just after it.
  std::string MidQuarterF9File(long long* seed_out) {
    for (long long seed = 1; seed < 40; ++seed) {
      std::string keys = "CNXH{wait " + std::to_string(20 + seed * 7 % 90) + "}{F9}{F1}{F2}";
      batch::RunResult r = Play(Dir("f9-" + std::to_string(seed)), seed, keys);
      batch::SavedFile f = batch::ParseSavedFile(r.SavedGame());
      if (r.status == 3 && f.ok && f.lines == 32 && f.Num(32, 3) < 15 && f.Num(32, 7) == 0) {
        *seed_out = seed;
        return r.SavedGame();
      }
    }
    return {};
  }

  const fs::path bin_ = testing_support::BinDir();
  testing_support::TempDir temp_{"save", false};
  const fs::path& root_ = temp_.path();
  std::string dat_;
};

TEST_F(SaveRestart, RestartAndF9RewritesTheFileExceptTheDriveChartLine) {
  long long seed = 0;
  const std::string file = MidQuarterF9File(&seed);
  ASSERT_FALSE(file.empty()) << "no mid-quarter F9 save found";
  SCOPED_TRACE("F9 file of FIELDCALL_SEED=" + std::to_string(seed));
  // Both teams people: the restart saves on F9 and stops at the first defence prompt.
  batch::RunResult r = Play(Dir("restart", file), seed, "PY{F9}", true);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.Trace().find("DEF:10-20"), std::string::npos);
  std::vector<std::string> before = Lines(file), after = Lines(r.SavedGame());
  ASSERT_EQ(after.size(), 32u);
  // The restart's drive-chart redraw starts the chart again at 265.
  {
    std::vector<std::string> items;
    std::stringstream ss(before[31]);
    for (std::string item; std::getline(ss, item, ',');) items.push_back(item);
    items[8] = "265";
    std::string l;
    for (std::size_t i = 0; i < items.size(); ++i) l += (i ? "," : "") + items[i];
    before[31] = l;
  }
  EXPECT_EQ(Join(after), Join(before));
}

// Fourth and 2 (or 3, or 0.5) at a chosen spot, both teams played by the computer: the restart
// plays that snap, and the offence does what the fourth-down rules say.
TEST_F(SaveRestart, CraftedFourthDownRestartsAtItsSnap) {
  // Team 1's kicker range from its field-goal rating, as the offence call sets it.
  setup::ItemFile dat("GAME.DAT", dat_);
  const float rate = dat.Number(17, 1);
  const float a = std::nearbyint(rate * 100);
  const float range = a > 90 ? 40.0f : a >= 80 ? 37.0f : a >= 70 ? 35.0f : a >= 60 ? 33.0f : 30.0f;
  struct Case {
    float yards_to_goal, yards_to_go;
    std::string action;  // what the offence does
    float corner;        // PuntOutOfBounds
  };
  const std::vector<Case> cases = {
      {60, 2, "punt", 0},
      {44, 2, "punt", 0},
      {10, 2, "place kick", 0},
      {30, 0.5f, "scrimmage", 0},  // inside the 50 and under 0.7 to go: go for it
      {range + 2, 2, "scrimmage", 0},  // out of range, 2 to go: go for it
      {range + 2, 3, "punt", 1},       // out of range, more than 2 to go: corner punt
      {range - 1, 3, "place kick", 0},
  };
  for (const Case& c : cases) {
    const float x = 519 - 4 * c.yards_to_goal;  // team 1 attacks toward x 519
    std::vector<std::string> lines = Lines(
        "1,2,\"AAA\",1,\"BBB\",4,\"\"\r\n" + Join(std::vector<std::string>(23, "0,0")) + "10,12,0,0\r\n" +
        "7,0\r\n0,0\r\n0,0\r\n0,0\r\n7,0,1\r\n");
    lines.push_back("4," + setup::ShortestNumber(c.yards_to_go) + ",3,3," + setup::ShortestNumber(c.yards_to_goal) + ",6");
    lines.push_back("2.5,30,8," + std::string("180,") + setup::ShortestNumber(x) + "," + setup::ShortestNumber(x - 32) +
                    ",0,1,289," + setup::ShortestNumber(x - 6));
    const std::string file = Join(lines);
    const std::string keys = "CY" + X(30);
    SCOPED_TRACE("4th and " + setup::ShortestNumber(c.yards_to_go) + " at " + setup::ShortestNumber(c.yards_to_goal) +
                 " to go, kicker range " + setup::ShortestNumber(range) + ", FIELDCALL_KEYS=" + keys);
    batch::RunResult r = Play(Dir("fourth-" + std::to_string(&c - cases.data()), file), 7, keys);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    std::vector<batch::Action> log = batch::ParsePlayLog(r.PlayLog(), &error);
    ASSERT_FALSE(log.empty()) << error;
    const batch::Action& first = log.front();
    EXPECT_EQ(first.kind, c.action);
    EXPECT_EQ(first.snap.F("Quarter"), 1);
    EXPECT_EQ(first.snap.F("Down"), 4);
    EXPECT_EQ(first.snap.F("YardsToGo"), c.yards_to_go);
    EXPECT_EQ(first.snap.F("YardsToGoal"), c.yards_to_goal);
    EXPECT_EQ(first.snap.F("BallX"), x);
    EXPECT_EQ(first.snap.F("Possession"), 1);
    EXPECT_EQ(first.snap.Cell("TeamScore", 1, 7), 7);
    if (c.action == "punt") {
      EXPECT_EQ(first.snap.F("PuntOutOfBounds"), c.corner);
    }
  }
}

// F9 during the opening kick-off: the save comes at the snap check after it, where the kick-off
// flag still stands from the kick just played; the file says no kick-off is pending, so the
// restart goes on at the snap with the receiving team instead of kicking off again.
TEST_F(SaveRestart, F9DuringTheOpeningKickoffRestartsAtTheFirstSnap) {
  const std::string keys = "CNXH{F9}{F1}{F2}";
  SCOPED_TRACE("FIELDCALL_SEED=4 FIELDCALL_KEYS=" + keys);
  batch::RunResult r = Play(Dir("opening"), 4, keys);
  ASSERT_EQ(r.status, 3) << r.err;
  std::string error;
  std::vector<batch::Action> log = batch::ParsePlayLog(r.PlayLog(), &error);
  ASSERT_FALSE(log.empty()) << error;
  ASSERT_EQ(log.front().kind, "kick-off");
  const float receiver = log.front().end.F("Possession");
  batch::SavedFile f = batch::ParseSavedFile(r.SavedGame());
  ASSERT_TRUE(f.ok) << f.problem;
  EXPECT_EQ(f.Quarter(), 1);
  EXPECT_EQ(f.Num(32, 7), 0) << "KickoffPending";
  EXPECT_EQ(f.Num(1, 1), receiver);

  batch::RunResult again = Play(Dir("opening-restart", r.SavedGame()), 4, "CY" + X(30));
  ASSERT_EQ(again.status, 0) << again.err;
  std::vector<batch::Action> log2 = batch::ParsePlayLog(again.PlayLog(), &error);
  ASSERT_FALSE(log2.empty()) << error;
  EXPECT_EQ(log2.front().kind, "scrimmage");
  EXPECT_EQ(log2.front().snap.F("Possession"), receiver);
  EXPECT_EQ(log2.front().snap.F("BallX"), log.front().end.F("BallNewX"));
}

// Overtime restarts: at its start (regulation ended tied: the kick-off, two time-outs each, no
// coin toss) and in its middle after a safety (the scores differ but the game goes on). The
// quarters' points stay as restored; overtime points only reach the totals of the file.
TEST_F(SaveRestart, OvertimeRestartsPlayToTheDecidingScore) {
  struct Case {
    const char* what;
    float total1, total2, clock, kickoff_pending;
  };
  const Case cases[] = {
      {"start of overtime", 17, 17, 15, 1},
      {"after an overtime safety", 19, 17, 9.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each side: two touchdowns, two points-after and a field goal in regulation; the leader
    // of the second case also has an overtime safety (its 2 points only in the total).
    std::vector<std::string> lines = {"2,1,\"AAA\",1,\"BBB\",4,\"\""};
    for (int k = 1; k <= 23; ++k) {
      lines.push_back(k == 5 ? "20,22" : k == 18 || k == 19 ? "1,1" : k == 20 ? "2,2" : "3,4");
    }
    const float played = 60 + 15 - c.clock;
    lines.push_back("30," + setup::ShortestNumber(played - 30) + "," + (c.total1 > c.total2 ? "1" : "0") + ",0");
    for (const char* q : {"7,0", "3,7", "0,10", "7,0"}) lines.push_back(q);
    lines.push_back(setup::ShortestNumber(c.total1) + "," + setup::ShortestNumber(c.total2) + ",5");
    lines.push_back("1,10,2,2,40,0");
    lines.push_back("0,0," + setup::ShortestNumber(c.clock) + ",180,279,279," + setup::ShortestNumber(c.kickoff_pending) +
                    ",0,265,279");
    const std::string file = Join(lines);
    ASSERT_EQ(Lines(file).size(), 32u);
    const std::string keys = "CY" + X(30);
    batch::RunResult r = Play(Dir(std::string("overtime-") + (c.kickoff_pending == 1 ? "start" : "middle"), file), 11, keys);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    std::vector<batch::Action> log = batch::ParsePlayLog(r.PlayLog(), &error);
    ASSERT_FALSE(log.empty()) << error;
    EXPECT_EQ(log.front().kind, c.kickoff_pending == 1 ? "kick-off" : "scrimmage");
    EXPECT_EQ(log.front().snap.F("Quarter"), 5);
    EXPECT_EQ(log.front().snap.F("TimeOuts1"), 2);
    EXPECT_EQ(log.front().snap.F("TimeOuts2"), 2);
    batch::SavedFile end = batch::ParseSavedFile(r.SavedGame());
    ASSERT_TRUE(end.ok) << end.problem;
    EXPECT_TRUE(end.Over());
    EXPECT_GE(end.Quarter(), 6);
    for (int p = 1; p <= 4; ++p) {
      EXPECT_EQ(end.Line(p + 25), lines[static_cast<std::size_t>(p + 24)]) << "quarter " << p;
    }
    for (const std::string& p : batch::CheckGame(log, &end, false)) ADD_FAILURE() << p;
  }
}

// A save that cannot be written (here a directory stands where the file goes) never ends the
// match: every period end shows the notice, tries again, and the game plays to its end.
TEST_F(SaveRestart, FailingSavesDoNotEndTheMatch) {
  fs::path dir = Dir("unwritable");
  fs::create_directory(dir / "GAM17.STS");
  batch::WriteBytes(dir / "GAM17.STS" / "keep", "x");
  batch::RunResult r = Play(dir, 21, batch::ComputerGameKeys(), true);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string trace = r.Trace();
  int notices = 0, warnings = 0;
  for (std::size_t at = 0; (at = trace.find("\tPRINT\t7\t28\t12\t SAVE FAILED", at)) != std::string::npos; ++at) {
    ++notices;
  }
  for (std::size_t at = 0; (at = trace.find("\tWARN\tGAM17.STS not saved", at)) != std::string::npos; ++at) {
    ++warnings;
  }
  std::string error;
  std::vector<batch::Action> log = batch::ParsePlayLog(r.PlayLog(), &error);
  ASSERT_FALSE(log.empty()) << error;
  const int periods = static_cast<int>(log.back().end.F("Quarter"));
  EXPECT_EQ(notices, periods);  // one save a period end, each tried
  EXPECT_EQ(warnings, periods);
  EXPECT_NE(r.err.find("GAM17.STS not saved"), std::string::npos);
  EXPECT_EQ(batch::ReadBytes(dir / "GAM17.STS" / "keep"), "x");
  EXPECT_NE(trace.find("Goodbye."), std::string::npos);
}

// Under a file-size limit of 0 the save is refused with one line, the match plays to its end
// and the old file is kept; the end says that the file on disk is an older save.
TEST_F(SaveRestart, FileSizeLimitRefusesTheSaveAndTheMatchPlaysOn) {
  const fs::path dir = Dir("ulimit", "old\r\n");
  // The messages come through a pipe: a file would be under the limit too.
  const std::string command = "cd '" + dir.string() + "' && FIELDCALL_VIDEO=headless FIELDCALL_SEED=5 FIELDCALL_DRAW=off "
                              "FIELDCALL_KEYS=" + batch::ComputerGameKeys() + " sh -c 'ulimit -f 0; exec \"" +
                              (bin_ / "game").string() + "\"' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string err;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) err.append(buf, n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  std::vector<std::string> lines;
  std::stringstream ss(err);
  for (std::string l; std::getline(ss, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 5u) << err;  // a save at every period end
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("GAM17.STS not saved: cannot write .GAM17.STS.tmp-", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find("(File too large); the previous saved game is kept"), std::string::npos) << lines[i];
  }
  EXPECT_EQ(lines.back(), "GAM17.STS: no save of this match was written; the file on disk is an older save");
  EXPECT_EQ(batch::ReadBytes(dir / "GAM17.STS"), "old\r\n");
}

// The play log and the trace on a full disk: one line naming the setting, the file and the
// error, and a non-zero status; the match itself still plays to its end.
TEST_F(SaveRestart, FullDiskUnderThePlayLogOrTheTraceIsOneLineAndAFailure) {
  for (const char* file : {"playlog.jsonl", "trace.txt"}) {
    SCOPED_TRACE(file);
    const fs::path dir = Dir(std::string("full-") + file);
    fs::create_symlink("/dev/full", dir / file);
    batch::RunResult r = Play(dir, 5, batch::ComputerGameKeys(), true);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string setting = std::string(file) == "trace.txt" ? "FIELDCALL_TRACE" : "FIELDCALL_PLAYLOG";
    EXPECT_EQ(r.err, "game: " + setting + ": cannot write " + file + ": No space left on device\n");
    batch::SavedFile end = batch::ParseSavedFile(r.SavedGame());
    EXPECT_TRUE(end.ok && end.Over()) << end.problem;
  }
}

TEST_F(SaveRestart, FinishedGameAnsweredWithYStartsANewGame) {
  batch::RunResult whole = Play(Dir("whole"), 9, batch::ComputerGameKeys());
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::string finished = whole.SavedGame();
  ASSERT_EQ(Lines(finished).size(), 30u);
  // Y, then the coin toss of the new game (any call, the home team kicks off) and its screens.
  const std::string keys = "CYXH" + X(30);
  SCOPED_TRACE("FIELDCALL_SEED=9 FIELDCALL_KEYS=" + keys);
  batch::RunResult r = Play(Dir("again", finished), 9, keys, true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.Trace().find("The saved game is over: a new game starts"), std::string::npos);
  EXPECT_NE(r.Trace().find("Coin toss is "), std::string::npos);
  std::string error;
  std::vector<batch::Action> log = batch::ParsePlayLog(r.PlayLog(), &error);
  ASSERT_FALSE(log.empty()) << error;
  EXPECT_EQ(log.front().kind, "kick-off");
  EXPECT_EQ(log.front().snap.F("Quarter"), 1);
  EXPECT_EQ(log.front().snap.F("ClockMinutes"), 15);
  EXPECT_EQ(log.front().snap.Cell("TeamScore", 1, 7) + log.front().snap.Cell("TeamScore", 2, 7), 0);
  batch::SavedFile final_file = batch::ParseSavedFile(r.SavedGame());
  ASSERT_TRUE(final_file.ok) << final_file.problem;
  EXPECT_TRUE(final_file.Over());
  for (const std::string& p : batch::CheckGame(log, &final_file, true)) ADD_FAILURE() << p;
}

TEST_F(SaveRestart, DamagedFileStopsTheProgramWithOneLine) {
  long long seed = 0;
  const std::string good = MidQuarterF9File(&seed);
  ASSERT_FALSE(good.empty());
  auto with_line = [&](std::size_t n, const std::string& text) {
    std::vector<std::string> l = Lines(good);
    l[n - 1] = text;
    return Join(l);
  };
  struct Case {
    std::string bytes;
    std::string says;
  };
  const std::vector<std::string> good_lines = Lines(good);
  const std::vector<Case> cases = {
      {"", "GAM17.STS not found"},  // no file at all
      {Join(std::vector<std::string>(good_lines.begin(), good_lines.begin() + 25)), "25 lines"},
      {with_line(1, "1,2,\"AB,1,\"CCC\",2,\"\""), "GAM17.STS line 1"},
      {with_line(31, "9,10,3,3,50,0"), "Down is 9"},
      {with_line(25, "nan,1,0,0"), "GAM17.STS line 25 item 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    fs::path dir = Dir("bad-" + std::to_string(&c - cases.data()), c.bytes);
    batch::RunResult r = Play(dir, 1, "CY" + X(30));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    if (c.bytes.empty()) {
      EXPECT_FALSE(fs::exists(dir / "GAM17.STS"));
    } else {
      EXPECT_EQ(batch::ReadBytes(dir / "GAM17.STS"), c.bytes);
    }
  }
}

}  // namespace
