// The built programs given something other than a regular file where they read one: a FIFO no
// one writes to (open() would wait for a writer for ever) or a directory. Each is refused with
// one line and status 1, within a time limit, and nothing in the directory changes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/batch/match_runner.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct Outcome {
  int status = -1;
  bool hung = false;
  std::string err;
};

using Env = std::vector<std::pair<std::string, std::string>>;

// Runs a built program headless in dir with keys (or with the settings of env in their place)
// and args; killed after 10 s (counted as hung).
Outcome RunIn(const fs::path& dir, const std::string& program, const std::string& keys, const Env& env = {},
              const std::vector<std::string>& args = {}) {
  const fs::path err_path = dir / ".." / (dir.filename().string() + ".err");
  const std::string exe = (batch::BuildBinDir() / program).string();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    if (!std::freopen(err_path.c_str(), "w", stderr)) ::_exit(121);
    ::setenv("FIELDCALL_VIDEO", "headless", 1);
    ::setenv("FIELDCALL_KEYS", keys.c_str(), 1);
    ::setenv("FIELDCALL_DRAW", "off", 1);
    for (const char* v : {"FIELDCALL_TRACE", "FIELDCALL_SCREENSHOT", "FIELDCALL_PLAYLOG", "FIELDCALL_KEYS_FILE",
                          "FIELDCALL_RECORD", "FIELDCALL_SEED", "FIELDCALL_COACH"}) {
      ::unsetenv(v);
    }
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  Outcome out;
  const auto start = std::chrono::steady_clock::now();
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      out.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(wstatus)) out.status = WEXITSTATUS(wstatus);
  out.err = batch::ReadBytes(err_path);
  fs::remove(err_path);
  return out;
}

TEST(FileKinds, AFifoOrADirectoryInPlaceOfAFileIsRefusedWithOneLine) {
  const fs::path bin = batch::BuildBinDir();
  struct Case {
    const char* file;
    const char* program;
    const char* keys;
  };
  const Case cases[] = {
      {"TMDO.DAT", "teamsetup", "11{Enter}21{Enter}yy"},
      {"TMDD.DAT", "teamsetup", "11{Enter}21{Enter}yy"},
      {"GAME.DAT", "game", "CNXH"},
      {"GAM17.STS", "game", "CY"},  // the restart reads the saved game
  };
  for (const Case& c : cases) {
    for (const char* kind : {"fifo", "directory"}) {
      const fs::path dir = batch::MakeTempDir("fieldcall-kinds");
      ASSERT_FALSE(dir.empty());
      for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) fs::copy_file(bin / f, dir / f);
      std::string error;
      ASSERT_TRUE(batch::WriteBytes(dir / "GAME.DAT", batch::GameDatFor(bin, 1, 4, false, &error))) << error;
      fs::remove(dir / c.file);
      if (std::string(kind) == "fifo") {
        ASSERT_EQ(::mkfifo((dir / c.file).c_str(), 0644), 0);
      } else {
        fs::create_directory(dir / c.file);
      }
      const std::set<std::string> before = Listing(dir);
      const Outcome out = RunIn(dir, c.program, c.keys);
      const std::string what = std::string(c.file) + " as a " + kind;
      EXPECT_FALSE(out.hung) << what;
      EXPECT_EQ(out.status, 1) << what;
      EXPECT_EQ(out.err, std::string(c.program) + ": " + c.file + ": not a regular file\n") << what;
      EXPECT_EQ(Listing(dir), before) << what;
      fs::remove_all(dir);
    }
  }
}

// The files a setting or an option names, a FIFO no one writes to: the key script, a
// recording to replay, and the saved game a recording starts from. The same: one line naming
// the file, status 1, at once.
TEST(FileKinds, AFifoNamedByASettingOrAnOptionIsRefusedWithOneLine) {
  const fs::path bin = batch::BuildBinDir();
  struct Case {
    const char* what;
    const char* program;
    const char* fifo;  // made in the run's directory
    Env env;
    std::vector<std::string> args;
    const char* err;  // after the file's path
  };
  const Case cases[] = {
      {"key script", "title", "keys.txt", {{"FIELDCALL_KEYS", ""}, {"FIELDCALL_KEYS_FILE", "keys.txt"}}, {},
       "title: FIELDCALL_KEYS_FILE: keys.txt: not a regular file\n"},
      {"replay", "fieldcall", "match.rec", {{"FIELDCALL_KEYS", ""}}, {"--replay", "match.rec", "--data", "."},
       "fieldcall: @/match.rec: not a regular file\n"},
      {"recorded saved game", "game", "GAM17.STS", {{"FIELDCALL_RECORD", "run.rec"}}, {},
       "game: FIELDCALL_RECORD: GAM17.STS: not a regular file\n"},
  };
  for (const Case& c : cases) {
    const fs::path dir = batch::MakeTempDir("fieldcall-kinds");
    ASSERT_FALSE(dir.empty());
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) fs::copy_file(bin / f, dir / f);
    std::string error;
    ASSERT_TRUE(batch::WriteBytes(dir / "GAME.DAT", batch::GameDatFor(bin, 1, 4, false, &error))) << error;
    ASSERT_EQ(::mkfifo((dir / c.fifo).c_str(), 0644), 0);
    const Outcome out = RunIn(dir, c.program, "CNXH", c.env, c.args);
    std::string err = c.err;
    if (const std::size_t at = err.find('@'); at != std::string::npos) err.replace(at, 1, dir.string());
    EXPECT_FALSE(out.hung) << c.what;
    EXPECT_EQ(out.status, 1) << c.what;
    EXPECT_EQ(out.err, err) << c.what;
    fs::remove_all(dir);
  }
}

}  // namespace
