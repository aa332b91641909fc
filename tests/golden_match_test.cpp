// Seeded computer-against-computer matches of `game`, recorded: the hashes of each match's
// trace, play log and saved game are kept in tests/golden.txt, so a change that is not meant to
// change results proves it does not. Some matches are played with drawing on, some are saved on
// F9 in mid-game and continued from the file. FIELDCALL_UPDATE_GOLDEN=1 records a deliberate
// change; FIELDCALL_SEED=n with the keys of the failure message replays a case. One match's
// play log and its first drive's trace are also kept as text (tests/golden/), so a deliberate
// change of the rules reads as the lines it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/support.h"
#include "tools/batch/match_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Hash;
using testing_support::MatchesGolden;

struct Recorded {
  int status = -1;
  std::string trace, playlog, saved, coach, recording;
};

// Plays `game` in dir (holding GAME.DAT for the seed's clubs, and `saved` as GAM17.STS when
// given) with the trace and play log on; the coach and the recorder when asked.
Recorded Play(const fs::path& dir, long long seed, const std::string& keys, bool draw, const std::string& saved = "",
              bool coach = false, bool trace = true, bool record = false) {
  const fs::path bin = testing_support::BinDir();
  fs::create_directories(dir);
  int visitor = 0, home = 0;
  batch::ClubsForSeed(seed, &visitor, &home);
  std::string error;
  const std::string dat = batch::GameDatFor(bin, visitor, home, seed % 2 == 0, &error);
  EXPECT_FALSE(dat.empty()) << error;
  batch::WriteBytes(dir / "GAME.DAT", dat);
  if (!saved.empty()) batch::WriteBytes(dir / "GAM17.STS", saved);
  batch::RunOptions run;
  run.bin = bin;
  run.dir = dir;
  run.seed = seed;
  run.keys = keys;
  run.draw = draw;
  run.trace = trace;
  run.coach = coach;
  run.record = record;
  batch::RunResult r = batch::RunMatch(run);
  EXPECT_FALSE(r.timed_out) << "FIELDCALL_SEED=" << seed << " FIELDCALL_KEYS=" << keys;
  return {r.status, r.Trace(), r.PlayLog(), r.SavedGame(), r.Coach(), r.Recording()};
}

void ExpectGolden(const std::string& key, const Recorded& r) {
  EXPECT_FALSE(r.trace.empty()) << key;
  EXPECT_FALSE(r.playlog.empty()) << key;
  EXPECT_TRUE(MatchesGolden(key + "/trace", Hash(r.trace)));
  EXPECT_TRUE(MatchesGolden(key + "/playlog", Hash(r.playlog)));
  EXPECT_TRUE(MatchesGolden(key + "/saved", Hash(r.saved)));
}

std::string X(int n) { return std::string(static_cast<std::size_t>(n), 'X'); }

// The seed whose match is also kept as text.
constexpr long long kTextSeed = 1;

// The trace up to the end of the first drive: the lines before the first defence call ("DF:")
// printed in the other team's colour (team 1's texts are yellow, team 2's cyan), so the opening
// kick-off and the receiving team's whole series.
std::string FirstDrive(const std::string& trace) {
  std::string first_colour;
  std::size_t at = 0;
  while (at < trace.size()) {
    std::size_t end = trace.find('\n', at);
    end = end == std::string::npos ? trace.size() : end + 1;
    const std::string line = trace.substr(at, end - at);
    std::size_t call = line.find("\t DF:");
    if (line.find("\tPRINT\t") != std::string::npos && call != std::string::npos) {
      const std::size_t colour_at = line.rfind('\t', call - 1) + 1;
      const std::string colour = line.substr(colour_at, call - colour_at);
      if (first_colour.empty()) first_colour = colour;
      if (colour != first_colour) return trace.substr(0, at);
    }
    at = end;
  }
  return trace;
}

// Half the matches are kicked off by the visitor, half by the home team.
std::string StartKeys(long long seed) { return seed % 2 == 1 ? "CNXV" : "CNXH"; }

std::string Seed(long long seed) { return std::to_string(seed); }

class GoldenMatch : public ::testing::TestWithParam<long long> {};

// A whole match, drawing off (and, for the first seeds, again with drawing on, which must give
// the same match).
TEST_P(GoldenMatch, WholeMatch) {
  const long long seed = GetParam();
  testing_support::TempDir dir("golden", false);
  const std::string keys = StartKeys(seed) + X(40);
  Recorded off = Play(dir / "off", seed, keys, false);
  EXPECT_EQ(off.status, 0);
  ExpectGolden("match/" + Seed(seed), off);
  if (seed == kTextSeed) {
    EXPECT_TRUE(testing_support::MatchesGoldenText("match-" + Seed(seed) + ".playlog.jsonl", off.playlog));
    const std::string drive = FirstDrive(off.trace);
    EXPECT_LT(drive.size(), off.trace.size()) << "the first drive did not end";
    EXPECT_TRUE(testing_support::MatchesGoldenText("match-" + Seed(seed) + ".first-drive.trace.tsv", drive));
  }
  if (seed <= 6) {
    Recorded on = Play(dir / "on", seed, keys, true);
    EXPECT_EQ(on.status, 0);
    ExpectGolden("match-drawn/" + Seed(seed), on);
  }
}

// The coach and the recorder watch, and change nothing: with FIELDCALL_COACH and
// FIELDCALL_RECORD the same match, byte for byte, as the one recorded without them, drawing off
// and on.
TEST_P(GoldenMatch, SameWithTheCoach) {
  const long long seed = GetParam();
  testing_support::TempDir dir("golden", false);
  Recorded r = Play(dir / "coach", seed, StartKeys(seed) + X(40), false, "", true, true, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.recording.find("{at "), std::string::npos) << "no key recorded";
  ExpectGolden("match/" + Seed(seed), r);
  if (seed <= 6) ExpectGolden("match-drawn/" + Seed(seed), Play(dir / "coach-drawn", seed, StartKeys(seed) + X(40), true, "", true));
  // Without a trace nobody else reads the screen: the coach's reading must not change it either.
  Recorded untraced = Play(dir / "coach-untraced", seed, StartKeys(seed) + X(40), false, "", true, false);
  EXPECT_TRUE(MatchesGolden("match/" + Seed(seed) + "/playlog", Hash(untraced.playlog)));
  EXPECT_TRUE(MatchesGolden("match/" + Seed(seed) + "/saved", Hash(untraced.saved)));
  EXPECT_EQ(untraced.coach, r.coach);
  // Every play of the log has its line in the coach's account.
  EXPECT_GE(std::count(r.coach.begin(), r.coach.end(), '\n'), std::count(r.playlog.begin(), r.playlog.end(), '\n'));
}

// An F9 save part-way into the match (both teams then handed to people, so the run stops at the
// next call), and the match continued from that file to its end.
class GoldenSave : public ::testing::TestWithParam<long long> {};

TEST_P(GoldenSave, SavedOnF9AndContinued) {
  const long long seed = GetParam();
  testing_support::TempDir dir("golden", false);
  const std::string keys = "CNXH{wait " + std::to_string(20 + seed * 7 % 90) + "}{F9}{F1}{F2}";
  Recorded stopped = Play(dir / "stopped", seed, keys, false);
  ExpectGolden("f9/" + Seed(seed), stopped);
  if (stopped.saved.empty()) return;  // the match stopped before the F9 (its hashes hold that)
  // Continued with the coach on: it must not change the match either.
  Recorded again = Play(dir / "continued", seed, "CY" + X(30), false, stopped.saved, true);
  EXPECT_EQ(again.status, 0);
  ExpectGolden("f9-continued/" + Seed(seed), again);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GoldenMatch, ::testing::Range(1LL, 41LL));
INSTANTIATE_TEST_SUITE_P(Seeds, GoldenSave, ::testing::Range(1LL, 13LL));

}  // namespace
