// The launcher run headless: the three programs in order in one process, sharing the key
// script and the trace, and the chain stopped by the first program that does not end normally.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

  // Runs fieldcall headless in the directory with the key script; its exit status.
  int Run(const std::string& keys) {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.path().c_str()) != 0) _exit(100);
      setenv("FIELDCALL_VIDEO", "headless", 1);
      setenv("FIELDCALL_KEYS", keys.c_str(), 1);
      setenv("FIELDCALL_TRACE", "trace.tsv", 1);
      setenv("FIELDCALL_SEED", "7", 1);
      unsetenv("FIELDCALL_CLOCK");
      unsetenv("FIELDCALL_KEYS_FILE");
      unsetenv("FIELDCALL_SCREENSHOT");
      std::string exe = (bin_ / "fieldcall").string();
      execl(exe.c_str(), "fieldcall", static_cast<char*>(nullptr));
      _exit(101);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The trace events (time dropped) of the given kinds.
  std::vector<std::string> Events(const std::vector<std::string>& kinds) {
    std::ifstream in(dir_ / "trace.tsv");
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
  testing_support::TempDir dir_{"launcher", false};
};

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

// A program that fails ends the chain with its status: without the league files the set-up
// program stops and the match never starts.
TEST_F(Launcher, StopsAfterAFailingProgram) {
  EXPECT_EQ(Run("11{Enter}31{Enter}YN"), 1);
  std::vector<std::string> events = Events({"MODE", "END"});
  EXPECT_EQ(events, (std::vector<std::string>{"MODE\t0", "END\t0", "END\t1"}));
  EXPECT_FALSE(fs::exists(dir_ / "GAME.DAT"));
}

}  // namespace
