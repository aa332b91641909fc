// The run animation's decisions (hole, carrier, tackler, end spot) for both directions with
// scripted draws, and its pace on the virtual clock.
#include "match/animation/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support.h"

namespace match {
namespace {

// One row holds both the inputs and the expected outcome. The size of rnd is an expectation too,
// since it must equal the number of draws the run uses, so an empty list demands that no draw is
// made.
struct RunCase {
  const char* name;
  float offense, play, yards, oob;
  std::vector<float> rnd;
  float end_x, end_y, carrier, tackler;
};

// Snap at (300, 180); the main flow has set BallNewX = 300 +- 4 x yards.
const RunCase kCases[] = {
    {"Team1Dive", 1, 29, 2, 0, {0.2f}, 308, 183, 2, 1},
    {"Team2Dive", 2, 29, 2, 0, {0.2f}, 292, 196, 2, 1},
    {"Team1QbDraw", 1, 27, 4, 0, {0.5f}, 316, 185, 1, 1},
    {"Team2QbDraw", 2, 27, 4, 0, {0.5f}, 284, 185, 1, 3},
    {"Team1DrawLeft", 1, 22, 3, 0, {0.5f}, 312, 165, 2, 1},
    {"Team2DrawLeft", 2, 22, 3, 0, {0.5f}, 288, 195, 2, 1},
    {"Team1OffTackleLeft", 1, 24, 6, 0, {0.5f}, 324, 150, 2, 1},
    {"Team2OffTackleRight", 2, 23, 6, 0, {0.5f}, 276, 150, 2, 7},
    {"Team1TrapRight", 1, 21, 5, 0, {0.5f}, 320, 195, 2, 3},
    {"Team1SweepRightOutOfBounds", 1, 25, 8, 1, {}, 332, 252, 2, 7},
    {"Team2SweepRightOutOfBounds", 2, 25, 8, 1, {}, 268, 105, 2, 7},
    {"Team1SweepLeft", 1, 26, 8, 0, {}, 332, 140, 2, 2},
    {"Team2SweepLeftOutOfBounds", 2, 26, 8, 1, {}, 268, 252, 2, 1},
    {"Team1ReverseOutOfBounds", 1, 28, 8, 1, {}, 332, 105, 3, 2},
    {"Team2ReverseOutOfBounds", 2, 28, 8, 1, {}, 268, 250, 3, 2},
    {"Team2Reverse", 2, 28, 8, 0, {}, 268, 220, 3, 2},
    // Long runs: the chase draws the end y; the end x stays inside the end lines.
    {"Team1LongRunStopsAtEndLine", 1, 23, 80, 0, {0.5f, 0.5f}, 559, 210, 2, 3},
    {"Team2LongRunStopsAtEndLine", 2, 21, 60, 0, {0.5f, 0.5f}, 79, 165, 2, 7},
    {"Team1TwentyYardsHasNoChase", 1, 21, 20, 0, {0.5f}, 380, 195, 2, 3},
    {"Team1LongSweepOutOfBoundsNoDraw", 1, 25, 30, 1, {}, 420, 252, 2, 7},
};

struct Result {
  float end_x, end_y, carrier, tackler;
  std::size_t rnd_used;
  double seconds;
  MatchState state;
};

// Plays one run on a fresh session and reads the outcome back from the match state. The expected
// fields of the case are not checked here, so a caller may leave them at 0.
Result Play(const RunCase& c, bool draw, float speed, float snap_x = 300) {
  auto session = testing::MakeSession(draw);
  Result r{};
  // The lambda works on the state inside the result, so the figures' final places can still be
  // compared after the session has gone.
  MatchState& m = r.state;
  int st = session->Run([&] {
    testing::OpenField(m);
    m.AnimSpeed = speed;
    testing::SetUpSnap(m, c.offense, snap_x, 180, c.play, 11);
    m.RunYards = c.yards;
    m.WentOutOfBounds = c.oob;
    // With 80 yards for team 1 this gives 300 + 320 = 620, yet that case expects 559, so
    // AnimateRun has to pull the end spot back itself.
    m.BallNewX = c.offense == 1 ? snap_x + 4 * c.yards : snap_x - 4 * c.yards;
    // No case expects an end y of 180, so a run that left this value untouched would fail every
    // row.
    m.BallNewY = 180;
    session->ScriptRnd(c.rnd);
    // Read after the set-up, because the walk to the huddles also spends clock time when drawing
    // is on.
    const double t0 = session->Now();
    AnimateRun(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, m.RunYards);
    r.seconds = session->Now() - t0;
  });
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_EQ(st, screen::kStatusOk) << c.name << ": " << session->fatal_message();
  r.end_x = m.BallNewX;
  r.end_y = m.BallNewY;
  r.carrier = m.CarrierSlot;
  r.tackler = m.TacklerSlot;
  r.rnd_used = session->RndUsed();
  return r;
}

class RunDecision : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunDecision, SettlesHoleCarrierAndTackler) {
  const RunCase& c = GetParam();
  Result r = Play(c, false, 1);
  EXPECT_FLOAT_EQ(r.end_x, c.end_x);
  EXPECT_FLOAT_EQ(r.end_y, c.end_y);
  EXPECT_EQ(r.carrier, c.carrier);
  EXPECT_EQ(r.tackler, c.tackler);
  EXPECT_EQ(r.rnd_used, c.rnd.size());
  EXPECT_EQ(r.seconds, 0.0) << "nothing is shown or waited for with drawing off";
}

// The run without drawing is the baseline. The comparisons are exact, so the end places must not
// pick up rounding from the number of frames shown.
TEST_P(RunDecision, DrawingAndSpeedChangeNothingDecided) {
  const RunCase& c = GetParam();
  Result off = Play(c, false, 1), on = Play(c, true, 1), fast = Play(c, true, 2);
  for (const Result* r : {&on, &fast}) {
    EXPECT_EQ(r->end_x, off.end_x);
    EXPECT_EQ(r->end_y, off.end_y);
    EXPECT_EQ(r->carrier, off.carrier);
    EXPECT_EQ(r->tackler, off.tackler);
    EXPECT_EQ(r->rnd_used, off.rnd_used);
  }
  for (int t = 1; t <= 2; ++t) {
    for (int s = 1; s <= 7; ++s) {
      EXPECT_EQ(on.state.PlayerX(t, s), off.state.PlayerX(t, s)) << t << "," << s;
      EXPECT_EQ(on.state.PlayerY(t, s), off.state.PlayerY(t, s)) << t << "," << s;
    }
  }
}

// The case names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(BothDirections, RunDecision, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunPace, ShortDiveTakesFixedTimeAtEitherSpeed) {
  // 0.5 s, 1 s before the snap, the handoff (counter 0..10), the run (2 x 2 yards + 20 counts)
  // in run frames of 0.055 s.
  const RunCase dive = {"Dive", 1, 29, 2, 0, {0.5f}, 0, 0, 0, 0};
  Result normal = Play(dive, true, 1), fast = Play(dive, true, 2);
  // The run counts to 2 x 2 + 20 = 24: 0, 4, ... 24 is 7 frames, and the total is 2.71 s.
  EXPECT_NEAR(normal.seconds, 0.5 + 1 + 11 * 0.075 + 7 * 0.055, 1e-6);  // steps 1 and 4
  // The handoff counts 0, 2, ... 10, 6 frames. The run counts 0, 5, ... 20, 5 frames, as 25 would
  // pass 24. The total is 2.225 s.
  EXPECT_NEAR(fast.seconds, 0.5 + 1 + 6 * 0.075 + 5 * 0.055, 1e-6);     // steps 2 and 5
}

TEST(RunFlag, StandsAtTheSnapAndIsRecorded) {
  // The flag must be in the ledger with drawing off as well.
  for (bool draw : {true, false}) {
    auto session = testing::MakeSession(draw);
    MatchState m;
    ASSERT_EQ(session->Run([&] {
      testing::OpenField(m);
      testing::SetUpSnap(m, 2, 340, 180, 29, 12);
      m.RunYards = 1;
      // One yard for team 2 is 340 - 4, which keeps the end spot distinct from the snap spot the
      // flag is checked against.
      m.BallNewX = 336;
      m.OffsettingPenalties = 1;
      session->ScriptRnd({0.5f});
      AnimateRun(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, m.RunYards);
    }), screen::kStatusOk) << session->fatal_message();
    EXPECT_EQ(m.PenaltyFlagX, 340);
    EXPECT_TRUE(ShowsAt(m.Ledger, kFlagItem, ImageId::kPenaltyFlag, 340, 110));
  }
}

}  // namespace
}  // namespace match
