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

// Runs a built program headless in dir with keys; killed after 10 s (counted as hung).
Outcome RunIn(const fs::path& dir, const std::string& program, const std::string& keys) {
  const fs::path err_path = dir / ".." / (dir.filename().string() + ".err");
  const std::string exe = (batch::BuildBinDir() / program).string();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    if (!std::freopen(err_path.c_str(), "w", stderr)) ::_exit(121);
    ::setenv("FIELDCALL_VIDEO", "headless", 1);
    ::setenv("FIELDCALL_KEYS", keys.c_str(), 1);
    ::setenv("FIELDCALL_DRAW", "off", 1);
    ::unsetenv("FIELDCALL_TRACE");
    ::unsetenv("FIELDCALL_SCREENSHOT");
    ::unsetenv("FIELDCALL_PLAYLOG");
    ::execl(exe.c_str(), program.c_str(), static_cast<char*>(nullptr));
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

}  // namespace
