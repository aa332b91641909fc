// The pass animation's decisions (end spot, voided and touchback interceptions, carrier and
// tackler), for both directions, with scripted random draws; and that drawing it changes
// nothing it decided.
#include "match/animation/pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support.h"

namespace match {
namespace {

// One row of the table below, filled by position. The fields are almost all floats, so a field
// added or moved in the middle shifts the later values without a compile error; change the struct
// and the rows together.
struct PassCase {
  const char* name;
  float offense, play, snap_x, snap_y, pass_yards, yards_to_goal;
  float completed, incomplete, intercepted, sacked, run_play, sack_yards, yac, return_yards, oob;
  // The draws handed out in order. The length matters as much as the values, because the test
  // expects exactly this many to be used.
  std::vector<float> rnd;
  // Expected.
  float end_x, end_y, now_intercepted, now_incomplete, now_return_yards, carrier, tackler;
};

const PassCase kCases[] = {
    // Interceptions.
    {"Team2SafetyPickBeyondEndLineIsIncomplete", 2, 31, 150, 180, 15, 7.75f,
     0, 0, 1, 0, 0, 0, 0, 9, 0, {0.5f, 0.7f}, 150, 180, 0, 1, 0, 7, 7},
    {"Team2SafetyPickOutOfBoundsIsIncomplete", 2, 35, 300, 165, 10, 45.25f,
     0, 0, 1, 0, 0, 0, 0, 9, 1, {0.5f, 0.5f, 0.9f}, 300, 165, 0, 1, 0, 3, 3},
    {"Team2CoverPickInEndZoneIsTouchback", 2, 31, 200, 180, 25, 20.25f,
     0, 0, 1, 0, 0, 0, 0, 8, 0, {0.5f, 0.3f}, 199, 180, 1, 0, 0, 7, 7},
    {"Team1SafetyPickDeepIsTouchbackNeverVoid", 1, 31, 490, 180, 15, 7.25f,
     0, 0, 1, 0, 0, 0, 0, 5, 0, {0.5f, 0.7f}, 439, 180, 1, 0, 0, 7, 7},
    {"Team2CoverPickReturned", 2, 30, 400, 180, 10, 70.25f,
     0, 0, 1, 0, 0, 0, 0, 12, 0, {0.5f, 0.2f, 0.75f}, 414, 165, 1, 0, 12, 2, 5},
    {"Team1CoverPickReturned", 1, 30, 240, 180, 10, 69.75f,
     0, 0, 1, 0, 0, 0, 0, 12, 0, {0.5f, 0.2f, 0.75f}, 224, 165, 1, 0, 12, 2, 5},
    {"Team1SafetyPickOnLongPassChasedByReceiverA", 1, 42, 240, 180, 30, 69.75f,
     0, 0, 1, 0, 0, 0, 0, 20, 0, {0.5f, 0.8f, 0.5f}, 288, 175, 1, 0, 20, 1, 2},
    // Completions.
    {"Team2CatchAndRunTackledBySafety", 2, 32, 400, 180, 10, 70.25f,
     1, 0, 0, 0, 0, 0, 7, 0, 0, {0.5f, 0.5f}, 332, 180, 0, 0, 0, 3, 1},
    {"Team1CatchWithoutRunTackledByCover", 1, 42, 240, 180, 20, 69.75f,
     1, 0, 0, 0, 0, 0, 0, 0, 0, {0.5f, 0.5f}, 320, 180, 0, 0, 0, 3, 3},
    // Sacks and scrambles.
    {"Team2SevenYardSack", 2, 31, 300, 180, 0, 45.25f,
     0, 0, 0, 1, 0, -7, 0, 0, 0, {0.5f, 0.5f}, 328, 180, 0, 0, 0, 1, 5},
    {"Team1SackAtOwnGoalStopsAtEndLine", 1, 33, 100, 180, 0, 104.75f,
     0, 0, 0, 1, 0, -10, 0, 0, 0, {0.9f}, 79, 192, 0, 0, 0, 1, 5},
    {"Team1DeepOutScrambleMakesNoDriftDraw", 1, 54, 300, 180, 0, 54.75f,
     0, 0, 0, 0, 1, 8, 0, 0, 0, {0.5f, 0.5f}, 332, 180, 0, 0, 0, 1, 7},
    {"Team2DeepOutScrambleDrifts", 2, 54, 300, 180, 0, 45.25f,
     0, 0, 0, 0, 1, 8, 0, 0, 0, {0.5f, 0.5f, 0.5f}, 268, 180, 0, 0, 0, 1, 7},
    // Incompletions.
    {"Team2IncompleteBackToSnap", 2, 36, 300, 170, 5, 45.25f,
     0, 1, 0, 0, 0, 0, 0, 0, 0, {}, 300, 170, 0, 1, 0, 2, 2},
    {"Team1ThrowAwayBackToSnap", 1, 38, 300, 190, 0, 54.75f,
     0, 1, 0, 0, 0, 0, 0, 0, 0, {0.5f}, 300, 190, 0, 1, 0, 7, 7},
};

// What a play left behind, copied out of the match state so that runs with different drawing and
// speed can be compared field by field.
struct Outcome {
  float end_x, end_y, intercepted, incomplete, return_yards, carrier, tackler;
  std::string result;
  float clock_stopped;
  std::size_t rnd_used;
  // The whole final state, kept for the figure positions that the drawing test compares.
  MatchState state;
};

// Runs one row in a session of its own, so neither scripted draws nor the count of used ones carry
// over between runs. The state lives inside the returned Outcome, and the summary fields are read
// from it after the animation has finished.
Outcome Play(const PassCase& c, bool draw, float anim_speed, int* status = nullptr) {
  auto session = testing::MakeSession(draw);
  Outcome out{};
  MatchState& m = out.state;
  int st = session->Run([&] {
    testing::OpenField(m);
    m.AnimSpeed = anim_speed;
    testing::SetUpSnap(m, c.offense, c.snap_x, c.snap_y, c.play, 11);
    m.YardsToGoal = c.yards_to_goal;
    m.Completed = c.completed;
    m.Incomplete = c.incomplete;
    m.Intercepted = c.intercepted;
    m.Sacked = c.sacked;
    m.RunPlay = c.run_play;
    m.SackYards = c.sack_yards;
    m.YardsAfterCatch = c.yac;
    m.ReturnYards = c.return_yards;
    m.WentOutOfBounds = c.oob;
    m.PassDistance = c.pass_yards;
    // Starts as the result the play was decided with, so a voided interception has to be rewritten
    // by the animation to read "PASS" afterwards.
    m.PlayResult = c.intercepted == 1 ? "INT" : "PASS";
    // Cleared so that a 1 found later can only have been set during the play.
    m.ClockStopped = 0;
    session->ScriptRnd(c.rnd);
    // The arguments are references to the state's own fields, which is why the end spot can be
    // read back from BallNewX and BallNewY.
    AnimatePass(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, m.OffensePlay, m.PassDistance);
  });
  if (status) *status = st;
  // EXPECT rather than ASSERT, since the fatal form needs a function returning void.
  EXPECT_EQ(st, screen::kStatusOk) << c.name << ": " << session->fatal_message();
  out.end_x = m.BallNewX;
  out.end_y = m.BallNewY;
  out.intercepted = m.Intercepted;
  out.incomplete = m.Incomplete;
  out.return_yards = m.ReturnYards;
  out.carrier = m.CarrierSlot;
  out.tackler = m.TacklerSlot;
  out.result = m.PlayResult;
  out.clock_stopped = m.ClockStopped;
  out.rnd_used = session->RndUsed();
  return out;
}

class PassDecision : public ::testing::TestWithParam<PassCase> {};

// Drawing is off here, so the expected values hold for the decision alone.
TEST_P(PassDecision, SettlesTheEndOfThePlay) {
  const PassCase& c = GetParam();
  Outcome o = Play(c, /*draw=*/false, 1);
  EXPECT_FLOAT_EQ(o.end_x, c.end_x);
  EXPECT_FLOAT_EQ(o.end_y, c.end_y);
  EXPECT_EQ(o.intercepted, c.now_intercepted);
  EXPECT_EQ(o.incomplete, c.now_incomplete);
  EXPECT_EQ(o.return_yards, c.now_return_yards);
  EXPECT_EQ(o.carrier, c.carrier);
  EXPECT_EQ(o.tackler, c.tackler);
  EXPECT_EQ(o.rnd_used, c.rnd.size()) << "every draw of the play, and no other";
  // Reached by rows that go in as interceptions and come out as none, which are the first two of
  // the table.
  if (c.intercepted == 1 && o.intercepted == 0) {
    // A voided interception is booked as the incompletion it is shown as.
    EXPECT_EQ(o.result, "PASS");
    EXPECT_EQ(o.clock_stopped, 1);
  }
}

// The undrawn run at speed 1 is the baseline. Comparison is exact, even for the floats, so showing
// the play must neither recompute a result differently nor take an extra draw.
TEST_P(PassDecision, DrawingAndSpeedChangeNothingDecided) {
  const PassCase& c = GetParam();
  Outcome off = Play(c, false, 1);
  Outcome on = Play(c, true, 1);
  Outcome fast = Play(c, true, 2);
  for (const Outcome* o : {&on, &fast}) {
    EXPECT_EQ(o->end_x, off.end_x);
    EXPECT_EQ(o->end_y, off.end_y);
    EXPECT_EQ(o->intercepted, off.intercepted);
    EXPECT_EQ(o->incomplete, off.incomplete);
    EXPECT_EQ(o->return_yards, off.return_yards);
    EXPECT_EQ(o->carrier, off.carrier);
    EXPECT_EQ(o->tackler, off.tackler);
    EXPECT_EQ(o->rnd_used, off.rnd_used);
  }
  // At the same speed the figures end exactly where the frames left them.
  for (int t = 1; t <= 2; ++t) {
    for (int s = 1; s <= 7; ++s) {
      EXPECT_EQ(on.state.PlayerX(t, s), off.state.PlayerX(t, s)) << t << "," << s;
      EXPECT_EQ(on.state.PlayerY(t, s), off.state.PlayerY(t, s)) << t << "," << s;
      // The figures' start places have caught up with where they stand, so no movement is left
      // half finished.
      EXPECT_EQ(on.state.StartX(t, s), on.state.PlayerX(t, s));
    }
  }
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(BothDirections, PassDecision, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PassFlag, GoesUpAtTheSnapOrWhereTheInterferenceWas) {
  for (float interference : {0.0f, 1.0f}) {
    for (bool draw : {true, false}) {
      auto session = testing::MakeSession(draw);
      MatchState m;
      ASSERT_EQ(session->Run([&] {
        testing::OpenField(m);
        testing::SetUpSnap(m, 2, 400, 180, 32, 11);
        m.YardsToGoal = 70.25f;
        m.Incomplete = 1;
        m.PassDistance = 12;
        m.PenaltyYards = 12;
        m.InterferenceCall = interference;
        session->ScriptRnd({0.5f});
        AnimatePass(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, m.OffensePlay, m.PassDistance);
      }), screen::kStatusOk) << session->fatal_message();
      // Team 2 moves toward smaller x, so 12 yards downfield is 12 * 4 = 48 less than the snap, at
      // 352.
      const float expected = interference == 1 ? 400.0f - 48 : 400.0f;
      EXPECT_EQ(m.PenaltyFlagX, expected);
      // The ledger is checked with drawing off as well, so the flag has to be recorded there even
      // when nothing is shown.
      EXPECT_TRUE(ShowsAt(m.Ledger, kFlagItem, ImageId::kPenaltyFlag, expected, 110))
          << "the flag stands where PenaltyFlagX says, drawing " << (draw ? "on" : "off");
    }
  }
}

}  // namespace
}  // namespace match

namespace match {
namespace {

// Checks the pace through elapsed session time. Team 2 at speed 1 takes 8 + 7 + 14 = 29 frames of
// 0.075 seconds, which with the fixed second makes 3.175. The 14 flight frames come from 68.5 / 5
// = 13.7 rounded up, and stay the same at both speeds.
TEST(PassPace, FramesOfDropRoutesAndFlightByDirectionAndSpeed) {
  struct Case {
    float offense, speed;
    int drop_frames, route_frames;
  };
  // An incomplete slant of 10 yards: route length round(sqrt(40^2 + 10^2)) / 4 + 24 = 34.25,
  // the flight twice that in steps of 5 (14 frames). Team 1 drops back in steps of 3 at any speed.
  const Case cases[] = {{2, 1, 8, 7}, {2, 2, 7, 6}, {1, 1, 11, 7}, {1, 2, 11, 6}};
  for (const Case& c : cases) {
    auto session = testing::MakeSession(true);
    MatchState m;
    ASSERT_EQ(session->Run([&] {
      testing::OpenField(m);
      m.AnimSpeed = c.speed;
      testing::SetUpSnap(m, c.offense, 300, 180, 31, 11);
      m.YardsToGoal = 45;
      m.Incomplete = 1;
      m.PassDistance = 10;
      session->ScriptRnd({0.5f});
      // Taken after the setup, so only the animation is timed.
      const double t0 = session->Now();
      AnimatePass(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, m.OffensePlay, m.PassDistance);
      // The tolerance is far below one frame, so a single frame too many or too few fails.
      EXPECT_NEAR(session->Now() - t0, 1 + (c.drop_frames + c.route_frames + 14) * 0.075, 1e-6)
          << "team " << c.offense << " speed " << c.speed;
    }), screen::kStatusOk) << session->fatal_message();
  }
}

}  // namespace
}  // namespace match

namespace match {
namespace {

// Sixty yards are 240 units. From 300 team 2's receiver would reach 60, well past the goal line at
// 119, so he stops 8 yards beyond it at 119 - 32 = 87. Team 1 mirrors this at 519 + 32 = 551, but
// its unhindered route is 230 units, not 240.
TEST(PassRoutes, HailMaryRoutesEndEightYardsDeepWhenTheFieldRunsOut) {
  struct Case {
    float offense, snap_x, yards_to_goal;
    float receiver_x;  // where receivers A and B (slots 2 and 7) end up
  };
  const Case cases[] = {
      {2, 420, 75.25f, 420 - 240},  // room enough: 60 yards downfield
      {2, 300, 45.25f, 119 - 32},   // would end behind the end line: 8 yards deep instead
      {1, 220, 74.75f, 220 + 230},
      {1, 340, 44.75f, 519 + 32},
  };
  for (const Case& c : cases) {
    auto session = testing::MakeSession(false);
    MatchState m;
    ASSERT_EQ(session->Run([&] {
      testing::OpenField(m);
      testing::SetUpSnap(m, c.offense, c.snap_x, 180, 60, 18);
      m.YardsToGoal = c.yards_to_goal;
      m.Incomplete = 1;
      m.PassDistance = 50;
      session->ScriptRnd({0.5f});
      AnimatePass(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, m.OffensePlay, m.PassDistance);
    }), screen::kStatusOk) << session->fatal_message();
    // The flight's last frame may stop a step short of the full offset.
    EXPECT_NEAR(m.PlayerX(c.offense, 2), c.receiver_x, 4) << c.snap_x;
    // Picks out the two shortened routes by their expected x, where slot 7 must end at the same
    // depth as slot 2. The values are whole numbers, so the float comparison is exact; if those
    // rows change, this condition must change with them or the check is silently skipped.
    if (c.receiver_x == 87 || c.receiver_x == 551) {
      EXPECT_NEAR(m.PlayerX(c.offense, 7), c.receiver_x, 4) << c.snap_x;
    }
  }
}

}  // namespace
}  // namespace match
