// The README's example of a computer match played headless, run exactly as it is written there:
// a change of the league data or of the rules can send its seed into overtime, which its keys
// do not answer, and the example would leave a newcomer with "key script exhausted".
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "testing/support.h"

namespace {

namespace fs = std::filesystem;

TEST(Readme, HeadlessExamplePlaysTheMatchToItsEnd) {
  const fs::path bin = fs::absolute(testing_support::BinDir());
  if (!fs::exists(bin / "fieldcall")) GTEST_SKIP() << "no fieldcall program in " << bin;
  std::ifstream readme(fs::path(FIELDCALL_SOURCE_DIR) / "README.md");
  ASSERT_TRUE(readme) << "README.md not found in " << FIELDCALL_SOURCE_DIR;
  const std::regex example(R"(^\s+FIELDCALL_SEED=(\S+) FIELDCALL_KEYS='([^']*)' fieldcall --headless\s*$)");
  std::string line, seed, keys;
  while (std::getline(readme, line)) {
    std::smatch m;
    if (std::regex_match(line, m, example)) {
      seed = m[1];
      keys = m[2];
    }
  }
  ASSERT_FALSE(keys.empty()) << "README.md has no headless example of the form FIELDCALL_SEED=n FIELDCALL_KEYS='...'";

  testing_support::TempDir here("readme", false);
  const fs::path xdg = here.path() / "xdg";
  const fs::path start = here.path() / "start";
  fs::create_directories(start);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(start.c_str()) != 0) _exit(100);
    setenv("FIELDCALL_SEED", seed.c_str(), 1);
    setenv("FIELDCALL_KEYS", keys.c_str(), 1);
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    setenv("HOME", here.path().c_str(), 1);
    for (const char* name : {"FIELDCALL_VIDEO", "FIELDCALL_CLOCK", "FIELDCALL_KEYS_FILE", "FIELDCALL_TRACE",
                             "FIELDCALL_SCREENSHOT", "FIELDCALL_PLAYLOG", "DISPLAY"}) {
      unsetenv(name);
    }
    if (!freopen((here.path() / "err").c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(102);
    const std::string exe = (bin / "fieldcall").string();
    execl(exe.c_str(), "fieldcall", "--headless", static_cast<char*>(nullptr));
    _exit(101);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream err_in(here.path() / "err");
  const std::string err((std::istreambuf_iterator<char>(err_in)), {});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "seed " << seed << ", keys " << keys << ": " << err;
  // The match ended: its saved game is that of a finished match (the file without the down and
  // distance lines), in the data directory.
  std::ifstream saved(xdg / "fieldcall" / "GAM17.STS");
  int lines = 0;
  for (std::string l; std::getline(saved, l);) ++lines;
  EXPECT_EQ(lines, 30);
  EXPECT_TRUE(fs::is_empty(start));
}

}  // namespace
