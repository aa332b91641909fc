// The launcher run headless: the three programs in order in one process, sharing the key
// script and the trace, and the chain stopped by the first program that does not end normally.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "testing/support.h"

namespace {

namespace fs = std::filesystem;

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(bin_ / "fieldcall")) GTEST_SKIP() << "no fieldcall program in " << bin_ << " (set FIELDCALL_BIN)";
  }

  void CopyLeague() {
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) fs::copy_file(bin_ / f, dir_ / f);
  }

  // Runs fieldcall headless in the directory with the key script and the arguments, the
  // trace outside the directory; its exit status. Its stdout and stderr are kept in out_/err_.
  int Run(const std::string& keys, const std::vector<std::string>& args = {},
          const std::vector<std::pair<std::string, std::string>>& env = {}, const std::string& program = "fieldcall") {
    const pid_t pid = Start(keys, args, env, "run", program);
    int status = 0;
    waitpid(pid, &status, 0);
    out_ = ReadFile(scratch_ / "run.out");
    err_ = ReadFile(scratch_ / "run.err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Starts the program as Run does and returns at once; its stdout and stderr go to tag.out and
  // tag.err beside the directory.
  pid_t Start(const std::string& keys, const std::vector<std::string>& args,
              const std::vector<std::pair<std::string, std::string>>& env, const std::string& tag,
              const std::string& program = "fieldcall") {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(100);
      setenv("FIELDCALL_VIDEO", "headless", 1);
      setenv("FIELDCALL_KEYS", keys.c_str(), 1);
      setenv("FIELDCALL_TRACE", trace_.c_str(), 1);
      // A seed whose match of clubs 11 and 31 ends after four periods (kPeriodEnds): a change
      // of the league data may call for another.
      setenv("FIELDCALL_SEED", "1", 1);
      setenv("XDG_DATA_HOME", (scratch_ / "xdg").c_str(), 1);
      setenv("HOME", (scratch_ / "home").c_str(), 1);
      unsetenv("FIELDCALL_CLOCK");
      unsetenv("FIELDCALL_KEYS_FILE");
      unsetenv("FIELDCALL_SCREENSHOT");
      for (const auto& [name, value] : env) {
        if (value.empty()) {
          unsetenv(name.c_str());
        } else {
          setenv(name.c_str(), value.c_str(), 1);
        }
      }
      if (!freopen((scratch_ / (tag + ".out")).c_str(), "w", stdout) ||
          !freopen((scratch_ / (tag + ".err")).c_str(), "w", stderr)) {
        _exit(102);
      }
      std::string exe = (bin_ / program).string();
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(101);
    }
    return pid;
  }

  static std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The files in a directory, by name.
  static std::vector<std::string> Files(const fs::path& d) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(d, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The trace events (time dropped) of the given kinds.
  std::vector<std::string> Events(const std::vector<std::string>& kinds) {
    std::ifstream in(trace_);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
      std::string event = line.substr(line.find('\t') + 1);
      for (const std::string& k : kinds) {
        if (event.rfind(k, 0) == 0) out.push_back(event);
      }
    }
    return out;
  }

  const fs::path bin_ = testing_support::BinDir();
  testing_support::TempDir dir_temp_{"launcher", false};
  const fs::path& dir_ = dir_temp_.path();
  // Beside the directory: the trace, the output and a home of the run's own.
  testing_support::TempDir scratch_temp_{"launcher-scratch", false};
  const fs::path& scratch_ = scratch_temp_.path();
  const fs::path trace_ = scratch_ / "trace.tsv";
  std::string out_, err_;
};

// The league screen, the averages page (Y/N), the method of play (computer against computer,
// no restart), the coin toss and the kick-off: the keys of a new computer match.
constexpr const char* kNewComputerMatch = "11{Enter}31{Enter}YNCNxH";
// A key for each period's statistics screen of the match seeded 1.
constexpr const char* kPeriodEnds = "xxxx";

// Title, then the set-up program typing the script's choices, then the match, which takes the
// rest of the script and stops the chain when the script runs out at its first question.
TEST_F(Launcher, RunsTheThreeProgramsInTurn) {
  CopyLeague();
  EXPECT_EQ(Run("11{Enter}31{Enter}YN"), 3);
  EXPECT_TRUE(fs::exists(dir_ / "GAME.DAT"));
  std::vector<std::string> events = Events({"MODE", "END", "KEY"});
  std::vector<std::string> expected = {
      "MODE\t0",                                                         // title
      "END\t0",
      "KEY\t1", "KEY\t1", "KEY\t{Enter}", "KEY\t3", "KEY\t1", "KEY\t{Enter}",  // teamsetup
      "KEY\tY", "KEY\tN",
      "END\t0",
      "MODE\t9",                                                         // game
      "END\t3",
  };
  EXPECT_EQ(events, expected);
}

// A program that fails ends the chain with its status: in a game directory whose league lacks
// its defence file the set-up program stops and the match never starts.
TEST_F(Launcher, StopsAfterAFailingProgram) {
  fs::copy_file(bin_ / "TMDO.DAT", dir_ / "TMDO.DAT");
  EXPECT_EQ(Run("11{Enter}31{Enter}YN"), 1);
  std::vector<std::string> events = Events({"MODE", "END"});
  EXPECT_EQ(events, (std::vector<std::string>{"MODE\t0", "END\t0", "END\t1"}));
  EXPECT_FALSE(fs::exists(dir_ / "GAME.DAT"));
}

// Started where there is no league, the launcher plays in $XDG_DATA_HOME/fieldcall, given the
// installed league, and leaves nothing in the current directory. N at "Play another match?"
// ends it normally.
TEST_F(Launcher, PlaysInTheDataDirectoryAndLeavesTheCurrentOneAlone) {
  EXPECT_EQ(Run(std::string(kNewComputerMatch) + kPeriodEnds + "N"), 0) << err_;
  const fs::path data = scratch_ / "xdg" / "fieldcall";
  EXPECT_EQ(Files(data), (std::vector<std::string>{"GAM17.STS", "GAME.DAT", "TMDD.DAT", "TMDO.DAT"}));
  EXPECT_TRUE(Files(dir_).empty());
  EXPECT_EQ(ReadFile(data / "TMDO.DAT"), ReadFile(bin_ / "TMDO.DAT"));
  // The question is answered by the script's last key and ends the chain.
  std::vector<std::string> ends = Events({"END", "KEY\tN"});
  ASSERT_GE(ends.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(ends.end() - 3, ends.end()),
            (std::vector<std::string>{"END\t0", "KEY\tN", "END\t0"}));

  // Without XDG_DATA_HOME the directory is ~/.local/share/fieldcall.
  fs::remove_all(data);
  EXPECT_EQ(Run(std::string(kNewComputerMatch) + kPeriodEnds + "N", {}, {{"XDG_DATA_HOME", ""}}), 0) << err_;
  EXPECT_TRUE(fs::exists(scratch_ / "home" / ".local" / "share" / "fieldcall" / "GAM17.STS"));
  EXPECT_TRUE(Files(dir_).empty());
}

// The README's example of a computer match played headless, run as it stands there: a change of
// the league data or of the rules can send its seed into overtime, which its keys do not answer.
TEST_F(Launcher, ReadmeHeadlessExamplePlaysItsMatchToTheEnd) {
  std::ifstream readme(fs::path(FIELDCALL_SOURCE_DIR) / "README.md");
  ASSERT_TRUE(readme) << "README.md not found in " << FIELDCALL_SOURCE_DIR;
  const std::regex example(R"(^\s+FIELDCALL_SEED=(\S+) FIELDCALL_KEYS='([^']*)' fieldcall --headless\s*$)");
  std::string seed, keys;
  for (std::string line; std::getline(readme, line);) {
    std::smatch m;
    if (std::regex_match(line, m, example)) {
      seed = m[1];
      keys = m[2];
    }
  }
  ASSERT_FALSE(keys.empty()) << "README.md has no example FIELDCALL_SEED=n FIELDCALL_KEYS='...' fieldcall --headless";
  EXPECT_EQ(Run(keys, {"--headless"}, {{"FIELDCALL_VIDEO", ""}, {"DISPLAY", ""}, {"FIELDCALL_SEED", seed}}), 0)
      << "seed " << seed << ", keys " << keys << ": " << err_;
  // A finished match's saved game: the file without the down and distance lines.
  const std::string saved = ReadFile(scratch_ / "xdg" / "fieldcall" / "GAM17.STS");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 30);
  EXPECT_TRUE(Files(dir_).empty());
  // The final score is printed when the match ends, never a tie.
  std::smatch score;
  ASSERT_TRUE(std::regex_search(out_, score, std::regex(R"(final score: (.+) (\d+), (.+) (\d+)\n)"))) << out_;
  EXPECT_NE(score[2], score[4]);
}

// The saved game of the data directory is continued when the match is asked to restart it: the
// first run stops at the first period's statistics (saved with quarter 2 to come), the second
// answers Y and plays the second period, whose end the saved game then records (a new game
// would record quarter 2 again).
TEST_F(Launcher, ContinuesTheSavedGameOfTheDataDirectory) {
  EXPECT_EQ(Run(kNewComputerMatch), 3);
  const fs::path saved = scratch_ / "xdg" / "fieldcall" / "GAM17.STS";
  auto quarter = [&] {
    std::istringstream in(ReadFile(saved));
    std::string line;
    for (int i = 0; i < 30; ++i) std::getline(in, line);
    return line.substr(line.rfind(',') + 1, 1);  // line 30 ends with the quarter
  };
  ASSERT_EQ(quarter(), "2");
  EXPECT_EQ(Run("11{Enter}31{Enter}YNCY"), 3) << err_;
  EXPECT_EQ(quarter(), "3");
}

// Y at "Play another match?" goes back to the league screen (not the title); the new match then
// stops where the script runs out.
TEST_F(Launcher, PlayAnotherMatchGoesBackToTheLeagueScreen) {
  EXPECT_EQ(Run(std::string(kNewComputerMatch) + kPeriodEnds + "y11{Enter}31{Enter}YN"), 3) << err_;
  std::vector<std::string> events = Events({"END", "MODE\t0", "KEY\ty"});
  std::vector<std::string> expected = {"MODE\t0", "END\t0",                     // title
                                       "END\t0",                                 // teamsetup
                                       "END\t0",                                 // the match
                                       "KEY\ty", "END\t0",                      // play another
                                       "END\t0",                                 // teamsetup again
                                       "END\t3"};                                // the second match
  // The statistics screens switch to text mode too: keep the title's MODE 0 only.
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i] == "MODE\t0" && i != 0) continue;
    kept.push_back(events[i]);
  }
  EXPECT_EQ(kept, expected);
}

// --headless plays without a window, and a file setting given as a relative path is taken from
// where the launcher was started, not from the data directory the programs run in.
TEST_F(Launcher, HeadlessFlagAndRelativePathsFromTheStart) {
  EXPECT_EQ(Run(std::string(kNewComputerMatch) + kPeriodEnds + "N", {"--headless"},
                {{"FIELDCALL_VIDEO", ""}, {"DISPLAY", ""}, {"FIELDCALL_SCREENSHOT", "shot.png"}}),
            0)
      << err_;
  EXPECT_EQ(Files(dir_), (std::vector<std::string>{"shot.png"}));
  EXPECT_FALSE(fs::exists(scratch_ / "xdg" / "fieldcall" / "shot.png"));
}

TEST_F(Launcher, CommandLine) {
  EXPECT_EQ(Run("", {"--version"}), 0);
  EXPECT_EQ(out_.rfind("fieldcall ", 0), 0u) << out_;
  EXPECT_EQ(Run("", {"--help"}), 0);
  EXPECT_NE(out_.find("Usage: fieldcall"), std::string::npos);
  EXPECT_EQ(err_, "");
  EXPECT_EQ(Run("", {"--fast"}), 2);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_.rfind("fieldcall: unknown option --fast\nUsage: fieldcall", 0), 0u) << err_;
  // Nothing was started: no data directory, no trace.
  EXPECT_FALSE(fs::exists(scratch_ / "xdg"));
  EXPECT_FALSE(fs::exists(trace_));
}

// A data directory that cannot be made: one line naming it and why, exit 1, nothing run.
TEST_F(Launcher, UnusableDataDirectoryEndsWithOneLine) {
  std::ofstream(scratch_ / "plain") << "not a directory";
  EXPECT_EQ(Run(kNewComputerMatch, {}, {{"XDG_DATA_HOME", (scratch_ / "plain").string()}}), 1);
  EXPECT_EQ(err_, "fieldcall: cannot use the data directory " + (scratch_ / "plain" / "fieldcall").string() +
                      ": Not a directory\n");
  EXPECT_FALSE(fs::exists(trace_));
  // --data names the directory the same way.
  EXPECT_EQ(Run(kNewComputerMatch, {"--data", (scratch_ / "plain").string()}), 1);
  EXPECT_EQ(err_, "fieldcall: cannot use the data directory " + (scratch_ / "plain").string() + ": Not a directory\n");
}

// A launcher holds its data directory while it runs: a second one on the same directory says so
// in one line and ends with status 1, touching nothing; a program started on its own there runs
// as ever. Once the first has ended the directory is free again.
TEST_F(Launcher, ASecondLauncherOnTheSameDirectoryIsRefused) {
  CopyLeague();
  // The first waits in the title for a key that comes only after half a minute.
  const pid_t first = Start("{wait 30}x", {}, {{"FIELDCALL_CLOCK", "real"}}, "first");
  // Its lock is taken once the title's first picture is traced.
  for (int i = 0; i < 200 && ReadFile(trace_).find("PRINT") == std::string::npos; ++i) usleep(20000);
  fs::remove(trace_);
  EXPECT_EQ(Run(kNewComputerMatch, {"--data", dir_.string()}, {{"FIELDCALL_TRACE", (scratch_ / "second.tsv").string()}}), 1);
  EXPECT_EQ(err_, "fieldcall: the data directory " + dir_.string() +
                      " is in use by another fieldcall; end that one, or play in another directory with --data DIR\n");
  EXPECT_FALSE(fs::exists(scratch_ / "second.tsv"));
  EXPECT_FALSE(fs::exists(dir_ / "GAME.DAT"));
  // The programs on their own take no lock.
  const std::string title = "cd '" + dir_.string() + "' && FIELDCALL_VIDEO=headless FIELDCALL_KEYS=x '" +
                            (bin_ / "title").string() + "' 2>&1";
  EXPECT_EQ(std::system(title.c_str()), 0);
  kill(first, SIGTERM);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_EQ(Run(kNewComputerMatch, {"--data", dir_.string()}), 3) << err_;
  EXPECT_TRUE(fs::exists(dir_ / "GAME.DAT"));
}

// A recorded run (a saved game continued, function keys inside waits, the seed chosen by the
// recorder) replays with --replay to the same trace, play log, saved game and exit status.
TEST_F(Launcher, ARecordedRunReplaysToTheSameTraceLogAndSave) {
  ASSERT_EQ(Run(kNewComputerMatch), 3);  // a saved game to start from: the first period's end
  const fs::path data = scratch_ / "xdg" / "fieldcall";
  const std::string started_from = ReadFile(data / "GAM17.STS");
  const fs::path recording = scratch_ / "match.rec";
  const std::string keys = "11{Enter}31{Enter}YNCY{wait 40}{F10}{wait 200}{F6}{F8}x{wait 9}{F6}xxxN";
  const int recorded = Run(keys, {}, {{"FIELDCALL_SEED", ""}, {"FIELDCALL_RECORD", recording.string()},
                                      {"FIELDCALL_PLAYLOG", (scratch_ / "log1").string()}});
  ASSERT_TRUE(recorded == 0 || recorded == 3) << err_;
  const std::string trace = ReadFile(trace_), save = ReadFile(data / "GAM17.STS");
  const std::string rec = ReadFile(recording);
  EXPECT_NE(rec.find("GAM17.STS " + std::to_string(started_from.size()) + "\n" + started_from), std::string::npos);
  EXPECT_NE(rec.find("{F10}"), std::string::npos);

  const fs::path replay_dir = scratch_ / "replay";
  EXPECT_EQ(Run("", {"--replay", recording.string(), "--data", replay_dir.string()},
                {{"FIELDCALL_KEYS", ""}, {"FIELDCALL_SEED", ""}, {"FIELDCALL_PLAYLOG", (scratch_ / "log2").string()}}),
            recorded)
      << err_;
  EXPECT_EQ(ReadFile(trace_), trace);
  EXPECT_EQ(ReadFile(scratch_ / "log2"), ReadFile(scratch_ / "log1"));
  EXPECT_FALSE(ReadFile(scratch_ / "log1").empty());
  EXPECT_EQ(ReadFile(replay_dir / "GAM17.STS"), save);
}

// A recording of `game` run on its own replays from the match, not from the title.
TEST_F(Launcher, ARecordingOfTheMatchAloneReplaysFromTheMatch) {
  CopyLeague();
  ASSERT_EQ(Run("11{Enter}31{Enter}YN"), 3);  // GAME.DAT
  const fs::path recording = scratch_ / "game.rec";
  const int recorded = Run(std::string("CNxH{wait 30}{F10}") + kPeriodEnds, {},
                           {{"FIELDCALL_RECORD", recording.string()}, {"FIELDCALL_PLAYLOG", (scratch_ / "log1").string()}},
                           "game");
  ASSERT_TRUE(recorded == 0 || recorded == 3) << err_;
  EXPECT_NE(ReadFile(recording).find("\nfrom game\n"), std::string::npos);
  const fs::path replay_dir = scratch_ / "replay";
  EXPECT_EQ(Run("", {"--replay", recording.string(), "--data", replay_dir.string()},
                {{"FIELDCALL_KEYS", ""}, {"FIELDCALL_SEED", ""}, {"FIELDCALL_PLAYLOG", (scratch_ / "log2").string()}}),
            recorded)
      << err_;
  EXPECT_FALSE(ReadFile(scratch_ / "log1").empty());
  EXPECT_EQ(ReadFile(scratch_ / "log2"), ReadFile(scratch_ / "log1"));
  EXPECT_EQ(ReadFile(replay_dir / "GAM17.STS"), ReadFile(dir_ / "GAM17.STS"));
}

// A file that is not a recording, and keys set beside one: one line each, nothing played.
TEST_F(Launcher, ReplayRefusesABadRecordingWithOneLine) {
  std::ofstream(scratch_ / "bad.rec") << "FIELDCALL RECORDING 1\nfrom title\nseed 7\nGAME.DAT 900\nshort\n";
  EXPECT_EQ(Run("", {"--replay", (scratch_ / "bad.rec").string()}, {{"FIELDCALL_KEYS", ""}}), 1);
  EXPECT_EQ(err_, "fieldcall: " + (scratch_ / "bad.rec").string() + ": not a recording: GAME.DAT is cut short\n");
  fs::create_directory(scratch_ / "dir.rec");
  EXPECT_EQ(Run("", {"--replay", (scratch_ / "dir.rec").string()}, {{"FIELDCALL_KEYS", ""}}), 1);
  EXPECT_EQ(err_, "fieldcall: " + (scratch_ / "dir.rec").string() + ": not a regular file\n");
  std::ofstream(scratch_ / "good.rec") << "FIELDCALL RECORDING 1\nfrom title\nseed 7\nGAME.DAT none\nGAM17.STS none\nkeys\n";
  EXPECT_EQ(Run("x", {"--replay", (scratch_ / "good.rec").string()}), 1);
  EXPECT_EQ(err_, "fieldcall: --replay plays the recording's seed and keys: unset FIELDCALL_KEYS\n");
  EXPECT_FALSE(fs::exists(trace_));
}

}  // namespace
