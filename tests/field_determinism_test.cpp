// The built game, computer against computer: the same seed gives the same play-by-play log at
// animation speed 1, at speed 2 (F6 after the kick-off key) and with drawing off, and the
// faster settings really are faster in program time.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/support.h"

namespace {

namespace fs = std::filesystem;

using testing_support::BinDir;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Program time of the END line of a trace.
double EndTime(const fs::path& trace) {
  std::ifstream in(trace);
  std::string line, last;
  while (std::getline(in, line)) {
    if (line.find("\tEND\t") != std::string::npos) last = line;
  }
  return last.empty() ? -1 : std::stod(last.substr(0, last.find('\t')));
}

class AnimationSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string cmd = "cd '" + dir_.string() + "' && cp '" + (BinDir() / "TMDO.DAT").string() + "' '" +
                            (BinDir() / "TMDD.DAT").string() +
                            "' . && FIELDCALL_VIDEO=headless FIELDCALL_KEYS='11{Enter}21{Enter}YY' '" +
                            (BinDir() / "teamsetup").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  // Runs a whole match; returns the play log.
  std::string Play(long long seed, const std::string& keys, bool draw, const std::string& tag, double* seconds) {
    const fs::path log = dir_ / ("log_" + tag), trace = dir_ / ("trace_" + tag);
    const std::string cmd = "cd '" + dir_.string() + "' && FIELDCALL_VIDEO=headless FIELDCALL_SEED=" +
                            std::to_string(seed) + " FIELDCALL_DRAW=" + (draw ? "on" : "off") +
                            " FIELDCALL_KEYS='" + keys + "' FIELDCALL_PLAYLOG='" + log.string() +
                            "' FIELDCALL_TRACE='" + trace.string() + "' '" + (BinDir() / "game").string() +
                            "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_NE(status, -1);
    *seconds = EndTime(trace);
    return Slurp(log);
  }

  testing_support::TempDir temp_{"determinism", false};
  const fs::path& dir_ = temp_.path();
};

TEST_F(AnimationSettings, SamePlayLogAtEitherSpeedAndWithDrawingOff) {
  // Enter past each period's statistics screen, to the end of the match.
  const std::string tail = "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}";
  for (long long seed : {5LL, 12LL}) {
    double normal_s = 0, fast_s = 0, off_s = 0;
    const std::string normal = Play(seed, "CNXH" + tail, true, "normal", &normal_s);
    const std::string fast = Play(seed, "CNXH{wait 1}{F6}" + tail, true, "fast", &fast_s);
    const std::string off = Play(seed, "CNXH" + tail, false, "off", &off_s);
    ASSERT_GT(normal.size(), 1000u) << "seed " << seed << ": the match wrote no play log";
    EXPECT_EQ(fast, normal) << "seed " << seed << ": speed 2 changed the match";
    EXPECT_EQ(off, normal) << "seed " << seed << ": drawing off changed the match";
    EXPECT_LT(fast_s, normal_s) << "seed " << seed;
    EXPECT_LT(off_s, fast_s) << "seed " << seed;
  }
}

}  // namespace
