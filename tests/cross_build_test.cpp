// The same seed, GAME.DAT and keys give the same match whatever the build: this build's `game`
// and another build's (FIELDCALL_COMPARE_BIN, e.g. the Release build beside a sanitizer build)
// write byte-identical traces, play logs and saved games over a fixed set of matches. Anything
// the build decides (optimisation, sanitizers, compiler) that leaks into a result shows here.
// Without a second build the test is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/batch/match_runner.h"

namespace {

namespace fs = batch::fs;

fs::path CompareBin() {
  const char* other = std::getenv("FIELDCALL_COMPARE_BIN");
  if (other && *other) return other;
#ifdef FIELDCALL_COMPARE_BIN
  return FIELDCALL_COMPARE_BIN;
#else
  return {};
#endif
}

// The first line where two texts differ, both ways, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t start = 0;
  for (int line = 1;; ++line) {
    const std::size_t ea = a.find('\n', start), eb = b.find('\n', start);
    const std::string la = a.substr(start, ea == std::string::npos ? std::string::npos : ea - start);
    const std::string lb = b.substr(start, eb == std::string::npos ? std::string::npos : eb - start);
    if (la != lb || ea != eb) return "line " + std::to_string(line) + ":\n  this build:  " + la.substr(0, 300) + "\n  other build: " + lb.substr(0, 300);
    if (ea == std::string::npos) return "no difference";
    start = ea + 1;
  }
}

struct Match {
  const char* what;
  long long seed;
  int visitor, home;
  bool home_field;
  std::string keys;
  bool draw;
  bool restart;  // a second run restarts from the first one's saved game
};

// The three files of one run, read back.
struct Files {
  std::string trace, playlog, saved;
  int status = -1;
};

Files Play(const fs::path& bin, const fs::path& dir, const Match& m, const std::string& keys, long long seed) {
  batch::RunOptions run;
  run.bin = bin;
  run.dir = dir;
  run.seed = seed;
  run.keys = keys;
  run.draw = m.draw;
  run.trace = true;
  run.playlog = true;
  const batch::RunResult r = batch::RunMatch(run);
  return {r.Trace(), r.PlayLog(), r.SavedGame(), r.signal ? -r.signal : r.status};
}

TEST(CrossBuild, SameMatchesByteForByteAsTheOtherBuild) {
  const fs::path mine = batch::BuildBinDir();
  const fs::path other = CompareBin();
  if (other.empty() || !fs::exists(other / "game")) GTEST_SKIP() << "no second build to compare with";
  ASSERT_NE(fs::canonical(mine / "game"), fs::canonical(other / "game")) << "the same program twice";

  // Saves on F9 part-way, then F1 and F2 hand both teams to people, whose keys run out: the
  // match stops at the next call with a saved game from the middle of a period.
  const std::string saves = "CNXH{wait 45}{F9}{F6}{wait 30}{F9}{F1}{F2}";
  const std::vector<Match> matches = {
      {"computer, clubs 1 and 4", 1, 1, 4, false, batch::ComputerGameKeys(), false, false},
      {"computer, home field", 2, 15, 30, true, batch::ComputerGameKeys(), false, false},
      {"computer, same club", 3, 7, 7, true, batch::ComputerGameKeys(), false, false},
      {"computer, drawn", 4, 20, 11, false, batch::ComputerGameKeys(), true, false},
      {"saves part-way", 5, 9, 26, true, saves, false, false},
      {"saves part-way, drawn", 6, 3, 12, false, saves, true, false},
      {"restart of a saved game", 7, 5, 18, true, saves, false, true},
      {"computer, seed 123456789", 123456789, 22, 2, false, batch::ComputerGameKeys(), false, false},
  };
  for (const Match& m : matches) {
    SCOPED_TRACE(m.what);
    std::string error;
    const std::string dat = batch::GameDatFor(mine, m.visitor, m.home, m.home_field, &error);
    ASSERT_FALSE(dat.empty()) << error;
    Files files[2];
    for (int b = 0; b < 2; ++b) {
      const fs::path dir = batch::MakeTempDir("fieldcall-crossbuild");
      ASSERT_FALSE(dir.empty());
      ASSERT_TRUE(batch::WriteBytes(dir / "GAME.DAT", dat));
      const fs::path& bin = b == 0 ? mine : other;
      files[b] = Play(bin, dir, m, m.keys, m.seed);
      if (m.restart) {
        // Continue the saved game, computer against computer, to the end.
        files[b] = Play(bin, dir, m, "CY" + std::string(40, 'X'), m.seed + 1);
      }
      fs::remove_all(dir);
    }
    ASSERT_FALSE(files[0].trace.empty());
    ASSERT_FALSE(files[0].playlog.empty());
    ASSERT_FALSE(files[0].saved.empty());
    EXPECT_EQ(files[0].status, files[1].status);
    // Compared as booleans, so a difference prints one line instead of two whole files.
    EXPECT_TRUE(files[0].trace == files[1].trace) << "traces differ at " << FirstDifference(files[0].trace, files[1].trace);
    EXPECT_TRUE(files[0].playlog == files[1].playlog)
        << "play logs differ at " << FirstDifference(files[0].playlog, files[1].playlog);
    EXPECT_TRUE(files[0].saved == files[1].saved) << "saved games differ at " << FirstDifference(files[0].saved, files[1].saved);
  }
}

}  // namespace
