// The launcher's command line and the choice and preparation of the data directory.
#include "launcher/front_door.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>

namespace launcher {
namespace {

namespace fs = std::filesystem;

// Each row is one command line with what ParseOptions must make of it. The flags and the directory
// are compared only in rows without an error, so a refused line is held to its message alone.
TEST(Options, ParsedOrRefused) {
  struct Case {
    std::vector<std::string> args;
    bool help, version, headless;
    std::optional<std::string> data;
    std::string error;
  };
  const Case cases[] = {
      {{}, false, false, false, std::nullopt, ""},
      {{"--help"}, true, false, false, std::nullopt, ""},
      {{"-h"}, true, false, false, std::nullopt, ""},
      {{"--version"}, false, true, false, std::nullopt, ""},
      {{"--headless", "--data", "games"}, false, false, true, "games", ""},
      {{"--data=/srv/league"}, false, false, false, "/srv/league", ""},
      {{"--data"}, false, false, false, std::nullopt, "--data needs a directory"},
      {{"--data="}, false, false, false, std::nullopt, "--data needs a directory"},
      {{"--window"}, false, false, false, std::nullopt, "unknown option --window"},
      {{"-x"}, false, false, false, std::nullopt, "unknown option -x"},
      {{"GAME.DAT"}, false, false, false, std::nullopt, "unexpected argument GAME.DAT"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    Options o = ParseOptions(c.args);
    EXPECT_EQ(o.error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(o.version, c.version);
    EXPECT_EQ(o.headless, c.headless);
    EXPECT_EQ(o.data_dir, c.data);
  }
}

// The replay and the online options: their values, and the combinations that make no sense.
TEST(Options, ReplayAndOnline) {
  Options o = ParseOptions({"--online", "ws://h:1", "--side", "home"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.online, "ws://h:1");
  EXPECT_EQ(o.side, "home");
  o = ParseOptions({"--online=ws://h:1", "--room", "abc"});
  EXPECT_EQ(o.room, "abc");
  EXPECT_EQ(ParseOptions({"--replay", "m.rec"}).replay, "m.rec");
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--replay"}, "--replay needs a recording"},
      {{"--online"}, "--online needs a relay's address (ws:// or wss://HOST[:PORT][/PATH])"},
      {{"--room", "abc"}, "--room and --side go with --online"},
      {{"--online", "ws://h:1", "--side", "left"}, "--side takes visitor or home"},
      {{"--online", "ws://h:1", "--side", "home", "--room", "abc"},
       "--side is for the one who makes the room: who joins plays the other club"},
      {{"--online", "ws://h:1", "--replay", "m.rec"}, "--replay plays alone: not with --online"},
  };
  // The first argument labels a failure, so a row here must have at least one. The message is
  // compared whole.
  for (const auto& [args, error] : refused) EXPECT_EQ(ParseOptions(args).error, error) << args[0];
}

// Gives each test a tree of its own: cwd, an empty current directory, and installed, which holds
// two small league files. Their texts differ, so a test can tell from a file's content where it
// came from.
class DataDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate
    // processes out of each other's files. An id can come round again, hence the removal of a
    // leftover tree before the new one is made.
    root_ = fs::temp_directory_path() / ("fieldcall_datadir_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "cwd");
    fs::create_directories(root_ / "installed");
    Write(root_ / "installed" / "TMDO.DAT", "installed offence");
    Write(root_ / "installed" / "TMDD.DAT", "installed defence");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before the next call looks at it.
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // A file that cannot be opened reads as an empty string, so a missing file shows up as a
  // mismatch with the expected text.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root_;
};

TEST_F(DataDirectory, ChosenByTheRules) {
  const fs::path cwd = root_ / "cwd";
  const fs::path game = root_ / "game";
  fs::create_directories(game);
  Write(game / "TMDO.DAT", "x");
  struct Case {
    const char* what;
    fs::path current;
    std::optional<std::string> data, xdg, home;
    fs::path want;
    bool seed;
    bool error;
  };
  // Relative "mine" is joined to the current directory, giving game/mine. The trailing slash of
  // /srv/fc/ takes part in the comparison, as a path with one differs from a path without. Only
  // the directory found by its TMDO.DAT goes unseeded: it already has a league of its own.
  const Case cases[] = {
      {"a game directory plays there", game, std::nullopt, "/x/data", "/home/p", game, false, false},
      {"XDG_DATA_HOME set", cwd, std::nullopt, "/x/data", "/home/p", "/x/data/fieldcall", true, false},
      {"XDG_DATA_HOME unset", cwd, std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/fieldcall", true, false},
      {"XDG_DATA_HOME empty", cwd, std::nullopt, "", "/home/p", "/home/p/.local/share/fieldcall", true, false},
      {"XDG_DATA_HOME relative is ignored", cwd, std::nullopt, "data", "/home/p", "/home/p/.local/share/fieldcall",
       true, false},
      {"--data beats a game directory", game, "mine", "/x/data", "/home/p", game / "mine", true, false},
      {"--data absolute", cwd, "/srv/fc/", std::nullopt, std::nullopt, "/srv/fc/", true, false},
      {"nothing to go by", cwd, std::nullopt, std::nullopt, std::nullopt, "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir d = ChooseDataDir({c.current, c.data, c.xdg, c.home});
    EXPECT_EQ(!d.error.empty(), c.error) << d.error;
    if (c.error) continue;
    EXPECT_EQ(d.path, c.want);
    EXPECT_EQ(d.seed, c.seed);
  }
}

// First use: the directory is made and given the installed league.
TEST_F(DataDirectory, MadeAndSeededOnFirstUse) {
  // Neither xdg nor fieldcall exists yet, so the parent has to be made too.
  DataDir d{root_ / "xdg" / "fieldcall", true, ""};
  EXPECT_EQ(PrepareDataDir(d, root_ / "installed"), "");
  EXPECT_EQ(Read(d.path / "TMDO.DAT"), "installed offence");
  EXPECT_EQ(Read(d.path / "TMDD.DAT"), "installed defence");
  // Only the league files: no probe or other file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 2);
}

// A league the user edited stays as it is; only a missing file is put in.
TEST_F(DataDirectory, NeverOverwritesTheUsersLeague) {
  DataDir d{root_ / "mine", true, ""};
  fs::create_directories(d.path);
  Write(d.path / "TMDO.DAT", "edited offence");
  Write(d.path / "GAM17.STS", "saved");
  EXPECT_EQ(PrepareDataDir(d, root_ / "installed"), "");
  EXPECT_EQ(Read(d.path / "TMDO.DAT"), "edited offence");
  EXPECT_EQ(Read(d.path / "TMDD.DAT"), "installed defence");
  EXPECT_EQ(Read(d.path / "GAM17.STS"), "saved");
}

// A directory that cannot be made or written, or no league to give it: one line naming the path
// and the reason.
TEST_F(DataDirectory, UnusableDirectoryNamesPathAndReason) {
  Write(root_ / "plain", "a file where a directory should go");
  struct Case {
    const char* what;
    fs::path dir;
    fs::path installed;
    std::string want;
  };
  // The wanted texts are whole lines. In the first row a parent of the directory is a plain file,
  // in the second the directory itself is, and both come out as the system's "Not a directory".
  const Case cases[] = {
      {"a file in the way", root_ / "plain" / "fieldcall", root_ / "installed",
       "fieldcall: cannot use the data directory " + (root_ / "plain" / "fieldcall").string() + ": Not a directory"},
      {"the path is a file", root_ / "plain", root_ / "installed",
       "fieldcall: cannot use the data directory " + (root_ / "plain").string() + ": Not a directory"},
      {"no installed league", root_ / "empty", root_ / "nowhere",
       "fieldcall: no league file " + (root_ / "nowhere" / "TMDO.DAT").string() + " to put in " +
           (root_ / "empty").string()},
      {"a link to nowhere", root_ / "dangling", root_ / "installed",
       "fieldcall: cannot use the data directory " + (root_ / "dangling").string() + ": it is a symbolic link to " +
           (root_ / "gone").string() + ", which does not exist"},
  };
  // Nothing makes root_/gone, so the link exists while its target does not.
  fs::create_symlink(root_ / "gone", root_ / "dangling");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error = PrepareDataDir({c.dir, true, ""}, c.installed);
    EXPECT_EQ(error, c.want);
    // Main adds the newline itself when it prints the error, so the text must carry none.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  if (geteuid() != 0) {
    // Mode bits stop everyone but root.
    fs::create_directories(root_ / "locked");
    // Without the write bit the directory can be entered and listed, but no file can be created in
    // it.
    fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(PrepareDataDir({root_ / "locked", true, ""}, root_ / "installed"),
              "fieldcall: cannot use the data directory " + (root_ / "locked").string() + ": Permission denied");
    fs::permissions(root_ / "locked", fs::perms::owner_all);
  }
}

// A copy that fails part-way (here a file-size limit, as a full disk would) leaves no league
// file and no temporary behind, so the next start puts the league in.
TEST_F(DataDirectory, AFailedCopyLeavesNoHalfFile) {
  const DataDir d{root_ / "full", true, ""};
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // The limit and the ignored signal are set in a child process, so they end with it and the
  // parent can try the same directory again without them. The child's error text comes back
  // through the pipe.
  const pid_t pid = fork();
  if (pid == 0) {
    // By default SIGXFSZ kills a process that writes past its limit. Ignored, the write fails with
    // EFBIG instead, which PrepareDataDir can report.
    signal(SIGXFSZ, SIG_IGN);
    // "installed offence" is 17 bytes, so at most the first 8 reach the file. The limit holds for
    // files, not for the pipe.
    const rlimit limit{8, 8};  // fewer bytes than a league file holds
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string error = PrepareDataDir(d, root_ / "installed");
    // _exit ends the child here, without running the exit handlers or flushing the buffered output
    // it inherited from the test program. Status 2 says that the text could not be sent.
    _exit(write(out[1], error.data(), error.size()) < 0 ? 2 : 0);
  }
  // The read below meets the end of the pipe only when no write end is open, so the parent has to
  // close its own copy first or it would wait for ever.
  close(out[1]);
  std::string error;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) error.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // rfind with position 0 tests for a prefix. What follows "cannot write " is left open here, and
  // the reason is looked for on its own below.
  EXPECT_EQ(error.rfind("fieldcall: cannot put in the league: " + (d.path / "TMDO.DAT").string() + ": cannot write ", 0),
            0u) << error;
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  // The directory was made before the copy failed and stays, but it must be empty.
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 0);
  EXPECT_EQ(PrepareDataDir(d, root_ / "installed"), "");
  EXPECT_EQ(Read(d.path / "TMDO.DAT"), "installed offence");
}

// The same program path is asked about twice, before and after TMDO.DAT appears under
// share/fieldcall. The directory alone is not enough; the file in it makes it the installed
// league.
TEST(InstalledLeague, BesideTheProgramsOrUnderShare) {
  fs::path root = fs::temp_directory_path() / ("fieldcall_installed_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "usr" / "bin");
  fs::create_directories(root / "usr" / "share" / "fieldcall");
  EXPECT_EQ(InstalledLeagueDir(root / "usr" / "bin" / "fieldcall"), root / "usr" / "bin");  // build tree
  std::ofstream(root / "usr" / "share" / "fieldcall" / "TMDO.DAT") << "x";
  EXPECT_EQ(InstalledLeagueDir(root / "usr" / "bin" / "fieldcall"), root / "usr" / "share" / "fieldcall");
  fs::remove_all(root);
}

}  // namespace
}  // namespace launcher
