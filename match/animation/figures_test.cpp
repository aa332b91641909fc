// The movement primitives, the walk to the huddles and the line-up: where the figures end,
// with which images, and how long the movements take on the virtual clock.
#include "match/animation/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "testing/support.h"

namespace match {
namespace {


// The field band after a line-up (team 1's Dive against team 2's 4-3 at its own 45) is a golden
// picture (tests/golden.txt), recorded again deliberately when the drawing or the formations
// change.

TEST(Primitives, AllFiguresPutTwiceLeaveTheField) {
  // The second call must undo the first, which works only if a figure put over itself restores the
  // pixels beneath. The hash covers rows 100 to 259, and the field is hashed before any figure is
  // put, so both later pictures compare with a bare field.
  auto session = testing::MakeSession(true);
  MatchState m;
  testing::OpenField(m);
  const std::uint64_t field = testing_support::PictureHash(session->surface(), 100, 259);
  for (int t = 1; t <= 2; ++t) {
    for (int s = 1; s <= 7; ++s) {
      // Slots stand 9 pixels apart, from x 259 to 313, with team 1 at y 180 and team 2 at y 210.
      m.PlayerX(t, s) = 250.0f + 9 * s;
      m.PlayerY(t, s) = 150.0f + 30 * t;
    }
  }
  DrawAllFigures(m);
  // Without this check the test would also pass if the figures were never drawn at all.
  EXPECT_NE(testing_support::PictureHash(session->surface(), 100, 259), field);
  DrawAllFigures(m);
  EXPECT_EQ(testing_support::PictureHash(session->surface(), 100, 259), field);
}

// Each row gives the frame count times 0.075 seconds. The counter moves by 4 from 0 up to the step
// count, so 20 steps make six frames (0, 4, 8, 12, 16, 20) and 12 steps make four.
TEST(Primitives, RunDownAndTackleLimitsAndTimes) {
  struct Case {
    float possession, end_x, steps;
    float carrier_x, tackler_x;
    double seconds;
  };
  const Case cases[] = {
      {1, 600, 4, 559, 549, 3 * 0.075},   // beyond the end line; at least 10 steps: 0, 4, 8
      {1, 400, 20, 400, 398, 6 * 0.075},
      {2, 100, 10, 100, 110, 3 * 0.075},  // in team 1's end zone: tackler 10 in front
      {2, 30, 12, 79, 89, 4 * 0.075},
  };
  for (const Case& c : cases) {
    auto session = testing::MakeSession(true);
    MatchState m;
    testing::OpenField(m);
    m.Possession = c.possession;
    m.WentOutOfBounds = 1;  // no draw for the end y
    for (int t = 1; t <= 2; ++t) {
      // Current and start positions are set together, because movements interpolate from the start
      // position.
      for (int s = 1; s <= 7; ++s) m.PlayerX(t, s) = m.StartX(t, s) = 300, m.PlayerY(t, s) = m.StartY(t, s) = 180;
    }
    ShowAllFigures(m);
    // The clock is read after the figures are first shown, so only the run-down itself is timed.
    const double t0 = session->Now();
    // Slot 2 belongs to team 2 and slot 3 to team 1, whichever of them carries the ball; the slots
    // worked out below rely on that.
    const RunDown r = PlanRunDown(m, c.end_x, 200, c.steps, 2, 3, m.Possession);
    DecideThenShow(m, Squad::From(m), [&](Squad& q, Stage* stage) { RunDownAndTackle(q, r, stage); });
    EXPECT_NEAR(session->Now() - t0, c.seconds, 1e-6) << c.end_x;
    const float carrier_team = c.possession, tackler_team = 3 - c.possession;
    const float carrier_slot = c.possession == 2 ? 2.0f : 3.0f, tackler_slot = c.possession == 2 ? 3.0f : 2.0f;
    // Counter steps of 4 may stop short of the target; the whole steps land on it.
    if (std::fmod(c.steps < 10 ? 10 : c.steps, 4.0f) == 0) {
      // Rows raised to or given 10 steps end at count 8, short of the target, so they are checked
      // for time and ledger but not for these end positions.
      EXPECT_EQ(m.PlayerX(carrier_team, carrier_slot), c.carrier_x);
      EXPECT_EQ(m.PlayerX(tackler_team, tackler_slot), c.tackler_x);
    }
    // The ledger is compared with wherever the carrier really stopped, so this holds for rows that
    // stop short as well.
    EXPECT_TRUE(ShowsAt(m.Ledger, FigureItem(carrier_team, carrier_slot), FigureImage(carrier_team, Pose::kA),
                        m.PlayerX(carrier_team, carrier_slot), m.PlayerY(carrier_team, carrier_slot)));
    EXPECT_FALSE(IsShown(m.Ledger, kBallItem));
  }
}

TEST(Primitives, PreSnapMotionLeavesTheManInMotion72PixelsAway) {
  for (float offense : {1.0f, 2.0f}) {
    auto session = testing::MakeSession(true);
    MatchState m;
    testing::OpenField(m);
    testing::SetUpSnap(m, offense, 300, 180, 34, 11);
    // Taken after the snap set-up, which places slot 3; the motion is measured from there.
    const float y0 = m.PlayerY(offense, 3);
    const double t0 = session->Now();
    DecideThenShow(m, Squad::From(m), [&](Squad& q, Stage* stage) { PreSnapMotion(q, offense, stage); });
    // Team 1's man moves up the screen and team 2's moves down.
    EXPECT_EQ(m.PlayerY(offense, 3), offense == 1 ? y0 - 72 : y0 + 72);
    // The start position has to follow, or the next movement would begin from where he stood
    // before the motion.
    EXPECT_EQ(m.StartY(offense, 3), m.PlayerY(offense, 3)) << "committed";
    const double waits = offense == 1 ? 0.5 + 1 + 0.5 : 0.5 + 0.5 + 0.5;
    // 36 frames of 0.05 seconds make 1.8 seconds, so team 1 needs 3.8 in all and team 2 needs 3.3.
    EXPECT_NEAR(session->Now() - t0, waits + 36 * 0.05, 1e-6);
  }
}

// One situation before a walk and the number of frames it should take; the middle fields are
// copied one by one into the match state.
struct WalkCase {
  const char* name;
  float speed, gain, kickoff_pending, clock, presnap, kickoff_in_play, play;
  int frames;
};

TEST(Walk, StepsAndFramesFollowThePlay) {
  // The rows also settle which condition wins: a 40-yard gain takes 41 frames, but only 13 once a
  // pre-snap penalty is set, while play 42 gets 41 frames with a gain of just 3.
  const WalkCase cases[] = {
      {"normal", 1, 3, 0, 10, 0, 0, 29, 21},
      {"tenYardGain", 1, 10, 0, 10, 0, 0, 29, 21},
      {"fortyYardGain", 1, 40, 0, 10, 0, 0, 29, 41},
      {"longPassCall", 1, 3, 0, 10, 0, 0, 42, 41},
      {"preSnapFoul", 1, 40, 0, 10, 1, 0, 29, 13},
      {"afterKickoff", 1, 0, 0, 10, 0, 1, 29, 31},
      {"periodStart", 1, 0, 0, 15, 0, 0, 29, 51},
      {"fastNormal", 2, 3, 0, 10, 0, 0, 29, 11},
      {"fastPeriodStart", 2, 0, 0, 15, 0, 0, 29, 13},
  };
  for (const WalkCase& c : cases) {
    auto session = testing::MakeSession(true);
    MatchState m;
    testing::OpenField(m);
    m.AnimSpeed = c.speed;
    m.PlayGain = c.gain;
    m.KickoffPending = c.kickoff_pending;
    m.ClockMinutes = c.clock;
    m.PreSnapPenalty = c.presnap;
    m.KickoffInPlay = c.kickoff_in_play;
    m.OffensePlay = c.play;
    m.Possession = 1;
    const double t0 = session->Now();
    WalkToLineUp(m, 300, 180);
    // A frame lasts 0.075 seconds at either speed. A faster walk has fewer frames, not shorter
    // ones: 21 frames take 1.575 seconds, 11 take 0.825.
    EXPECT_NEAR(session->Now() - t0, c.frames * 0.075, 1e-6) << c.name;
  }
}

TEST(Walk, EndsInTheHuddlesWithTheRestingBall) {
  for (float offense : {1.0f, 2.0f}) {
    auto session = testing::MakeSession(true);
    MatchState m;
    testing::OpenField(m);
    m.Possession = offense;
    m.BallX = 300;
    m.BallY = 170;
    WalkToLineUp(m, 300, 170);
    // The quarterback behind the ball in FigureB, the resting ball at the spot.
    const float qb_dx = offense == 1 ? -30.0f : 30.0f, qb_dy = offense == 1 ? -14.0f : -18.0f;
    // With the ball at (300, 170), team 1's slot 1 rests at (270, 156) and team 2's at (330, 152).
    EXPECT_TRUE(ShowsAt(m.Ledger, FigureItem(offense, 1), FigureImage(offense, Pose::kB), 300 + qb_dx, 170 + qb_dy));
    EXPECT_TRUE(ShowsAt(m.Ledger, kWalkBallItem, ImageId::kBallImage2, offense == 1 ? 295.0f : 300.0f, 169));
    EXPECT_EQ(m.StartX(offense, 1), 300 + qb_dx);
    // A second walk from there takes every huddle image off before the first frame.
    m.PlayGain = 3;
    WalkToLineUp(m, 320, 170);
    for (int t = 1; t <= 2; ++t) {
      for (int s = 1; s <= 7; ++s) {
        // The ledger holds whole pixels, so the float position is rounded before comparing. An
        // entry left over from the first huddle would show the old x here.
        EXPECT_EQ(m.Ledger.entries[static_cast<std::size_t>(FigureItem(t, s))].x, screen::Round(m.PlayerX(t, s)));
      }
    }
  }
}

// Offsets are pixels from the ball at 4 to the yard, positive toward larger x, where team 2
// defends. Slots 1, 2, 3 and 7 are the ones whose x some call changes.
TEST(LineUp, DefencesStandWhereTheirCallPutsThem) {
  struct Case {
    float offense, defense_play;
    float slot1_dx, slot2_dx, slot3_dx, slot7_dx;
  };
  const Case cases[] = {
      {1, 18, 70, 60, 60, 70},     // prevent against team 1: 17.5 and 15 yards off
      {2, 18, -70, -60, -60, -70},
      {1, 19, 8, 10, 10, 4},       // kick block: 8 pixels when team 2 defends
      {2, 19, -12, -15, -15, -8},  // and 12 when team 1 defends
      {1, 13, 30, 12, 20, 4},
      {2, 17, -50, -40, -40, -50},
  };
  for (const Case& c : cases) {
    auto session = testing::MakeSession(false);
    MatchState m;
    testing::OpenField(m);
    testing::SetUpSnap(m, c.offense, 300, 180, 31, c.defense_play);
    const float d = 3 - c.offense;
    EXPECT_EQ(m.PlayerX(d, 1), 300 + c.slot1_dx) << c.defense_play;
    EXPECT_EQ(m.PlayerX(d, 2), 300 + c.slot2_dx) << c.defense_play;
    EXPECT_EQ(m.PlayerX(d, 3), 300 + c.slot3_dx) << c.defense_play;
    EXPECT_EQ(m.PlayerX(d, 7), 300 + c.slot7_dx) << c.defense_play;
    // A code without an alignment of its own keeps the last one.
    m.DefensePlay = 0;
    LineUp(m, c.offense);
    // The target is tested rather than the player's place: code 0 must reuse the stored offsets
    // with the ball still at 300.
    EXPECT_EQ(m.FormX(d, 1), 300 + c.slot1_dx);
  }
}

// The glide counts to 36 by AnimSpeed + 2: steps of 3 give 13 frames, steps of 4 give 10. Both
// reach 36 exactly, so both speeds must end in the same golden picture.
TEST(LineUp, GlideFramesByAnimSpeedAndGoldenPicture) {
  for (float speed : {1.0f, 2.0f}) {
    auto session = testing::MakeSession(true);
    MatchState m;
    testing::OpenField(m);
    m.Possession = 1;
    m.BallX = m.BallNewX = 299;
    m.BallY = 180;
    m.OffensePlay = 29;
    m.DefensePlay = 11;
    m.PlayGain = 3;
    m.AnimSpeed = speed;
    WalkToLineUp(m, 299, 180);
    // Starting the clock after the walk keeps the walk's own frames out of the measured time.
    const double t0 = session->Now();
    LineUp(m, 1);
    EXPECT_NEAR(session->Now() - t0, (speed == 1 ? 13 : 10) * 0.075, 1e-6);
    EXPECT_EQ(m.PlayerY(1, 3), 180 - 16) << "the Dive's slot 3";
    const std::uint64_t h = testing_support::PictureHash(session->surface(), 100, 259);
    EXPECT_TRUE(testing_support::MatchesGolden("picture/line-up", h));
  }
}

}  // namespace
}  // namespace match

namespace match {
namespace {

TEST(Primitives, EveryMovementLoopEnds) {
  struct Case {
    float limit, step;
    int frames;
    float last;
  };
  // Comparisons with NaN are false, so a plain "count up to the limit" loop would run no frame;
  // the row asks for one frame at 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {30, 4, 8, 28},   // stops short of 30
      {36, 3, 13, 36},
      {0, 4, 1, 0},     // at the target at once
      {-6, 4, 1, 0},
      {nan, 2, 1, 0},
      {1e30f, 1, kMaxFrames + 1, static_cast<float>(kMaxFrames)},
      {10, 0, 11, 10},  // a step of 0 counts by 1
  };
  for (const Case& c : cases) {
    int frames = 0;
    // No count is negative, so -1 remains only if the callback never ran.
    float last = -1;
    CountTo(c.limit, c.step, [&](float k) {
      ++frames;
      last = k;
    });
    EXPECT_EQ(frames, c.frames) << c.limit;
    EXPECT_EQ(last, c.last) << c.limit;
  }
  // A movement of zero or negative length counts as finished, which puts figures on their targets
  // instead of dividing by zero.
  EXPECT_EQ(Fraction(0, 0), 1.0f);
  EXPECT_EQ(Fraction(0, -3), 1.0f);
}

}  // namespace
}  // namespace match

namespace match {
namespace {

using testing::WatchingHost;

TEST(Walk, WalkingImagesByCase) {
  struct Case {
    const char* name;
    float possession, clock, gain, intercepted, incomplete;
    Pose team1, team2;
  };
  // The period start comes first: its second row also has a 30-yard gain and an interception, yet
  // the poses stay the same. An interception thrown by team 1 gives the same poses as an
  // incompletion by team 2.
  const Case cases[] = {
      {"periodStart", 2, 15, 0, 0, 0, Pose::kB, Pose::kC},
      {"periodStartTeam1", 1, 15, 30, 1, 0, Pose::kB, Pose::kC},
      {"longGainTeam2", 2, 9, 20, 0, 0, Pose::kD, Pose::kA},
      {"interceptionTeam1", 1, 9, 0, 1, 0, Pose::kA, Pose::kD},
      {"incompleteTeam2", 2, 9, 0, 0, 1, Pose::kA, Pose::kD},
      {"incompleteTeam1", 1, 9, 0, 0, 1, Pose::kD, Pose::kA},
      {"otherwise", 1, 9, 4, 0, 0, Pose::kD, Pose::kD},
  };
  for (const Case& c : cases) {
    auto host = std::make_unique<WatchingHost>();
    // The session takes ownership of the host below, so a plain pointer is kept to install the
    // callback later.
    WatchingHost* watch = host.get();
    screen::testing::Options o;
    o.host = std::move(host);
    screen::testing::Session session(std::move(o));
    MatchState m;
    testing::OpenField(m);
    m.Possession = c.possession;
    m.ClockMinutes = c.clock;
    m.PlayGain = c.gain;
    m.Intercepted = c.intercepted;
    m.Incomplete = c.incomplete;
    int frames = 0;
    watch->on_present = [&] {
      // Only the fourth present is examined, when the walk is under way and the huddle poses have
      // not yet replaced the walking ones.
      if (frames++ != 3) return;
      for (int s = 1; s <= 7; ++s) {
        EXPECT_EQ(m.Ledger.entries[static_cast<std::size_t>(FigureItem(1, s))].image,
                  static_cast<int>(FigureImage(1, c.team1))) << c.name << " team 1 slot " << s;
        EXPECT_EQ(m.Ledger.entries[static_cast<std::size_t>(FigureItem(2, s))].image,
                  static_cast<int>(FigureImage(2, c.team2))) << c.name << " team 2 slot " << s;
      }
    };
    WalkToLineUp(m, 300, 180);
    // Proves that the fourth present happened; otherwise the checks in the callback would be
    // skipped silently.
    EXPECT_GT(frames, 3) << c.name;
  }
}

}  // namespace
}  // namespace match
