// Place-kick physics and outcome table, the kicker's range, and the kicking steps of the match
// flow with scripted draws.
// The cases share the scripted-draw fixture of the kicking steps.
#include "match/driver/kicking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "match/driver/play_loop.h"
#include "match/field/field.h"
#include "testing/support.h"
#include "screen/services.h"
#include "screen/testing.h"
#include "match/driver/booking.h"
#include "match/field/make_images.h"

namespace match {
namespace {

using screen::testing::Options;
using screen::testing::Session;

// A match in the first quarter, team 1 on offence, with plain ratings and the images made.
std::unique_ptr<MatchState> Match() {
  auto m = std::make_unique<MatchState>();
  screen::SetScreen(9);
  MakeImages(*m);
  for (int t = 1; t <= 2; ++t) {
    m->TeamName(t) = t == 1 ? "VIS" : "HOM";
    for (int k = 1; k <= 18; ++k) m->TeamRating(t, k) = 0.5f;
    m->TeamRating(t, kFumbleRate) = 0.05f;
    m->TeamRating(t, kPenaltyRate) = 0.05f;
    m->TeamRating(t, kFieldGoalRate) = 0.8f;
    m->TeamRating(t, kFumbleRecoveryRate) = 0.6f;
    m->TeamRating(t, kKickoffReturnAverage) = 12;
    m->TeamRating(t, kPuntFactor) = 40;
    m->TeamRating(t, kRushAverage) = 4;
  }
  for (int k = 10; k <= 20; ++k) m->DefensePlayName(k) = "3-4";
  m->Quarter = 1;
  m->ClockMinutes = 10;
  m->Possession = 1;
  m->Defense = 2;
  m->SoundLength = 5;
  m->AnimSpeed = 1;
  m->DriveChartY = 265;
  return m;
}

TEST(KickOutcome, HeightAndPostYTable) {
  struct Case {
    float height, post_y;
    bool good, posts;
  };
  const Case cases[] = {
      {9, 180, false, false},   // too low anywhere
      {10, 180, false, true},   // the crossbar
      {10, 165, false, true},  {10, 193, false, true},  {10, 164, false, false},
      {11, 180, true, false},  {40, 167, true, false},  {40, 191, true, false},
      {25, 166, true, true},   {25, 192, true, true},   // off the upright and in
      {25, 165, false, true},  {25, 193, false, true},  // off the upright and out
      {25, 194, false, false}, {25, 164, false, false},
      {41, 165, true, false},  {41, 193, true, false},  {60, 194, false, false},
  };
  for (const Case& c : cases) {
    bool good = true, posts = true;
    KickOutcome(c.height, c.post_y, good, posts);
    EXPECT_EQ(good, c.good) << "height " << c.height << " PostY " << c.post_y;
    EXPECT_EQ(posts, c.posts) << "height " << c.height << " PostY " << c.post_y;
  }
}

TEST(KickPhysics, RatesDistancesAndPosts) {
  // FieldGoalRate 0.8 gives a spread of about 2.75 degrees. From the 20 (a 37-yard kick) with
  // the ball in the middle, a draw of angle 0.25 points straight at the posts; r1 = 0.2708 with
  // angle 0.5 puts the ball 4.45 degrees off (PostY 166), r1 = 0.2239 4.76 degrees (PostY 165).
  struct Case {
    float rate, range, to_goal, ball_y, r1, r2, r3;
    float post_y;  // expected PostY, or NAN for "wide"
    bool good, posts;
  };
  const Case cases[] = {
      {0.8f, 37, 20, 180, 0.5f, 0.25f, 0.5f, 180, true, false},     // through the middle
      {0.8f, 37, 20, 180, 0.2708f, 0.5f, 0.5f, 166, true, false},   // high: good off-centre
      {0.8f, 37, 20, 180, 0.2708f, 0.5f, 0.01f, 166, true, true},   // lower: in off the upright
      {0.8f, 37, 20, 180, 0.2239f, 0.5f, 0.01f, 165, false, true},  // out off the upright
      {0.8f, 37, 40, 180, 0.5f, 0.25f, 0.01f, 180, false, false},   // 57 yards: falls short
      {0.8f, 37, 20, 170, 0.5f, 0.25f, 0.5f, NAN, true, false},     // aimed back to the middle
      {0.3f, 30, 20, 180, 0.01f, 0.99f, 0.5f, NAN, false, false},   // poor kicker: far wide
  };
  for (const Case& c : cases) {
    Session session;
    session.ScriptRnd({c.r1, c.r2, c.r3});
    const KickFlight k = PlaceKickPhysics(c.rate, c.range, c.to_goal, c.ball_y);
    EXPECT_EQ(session.RndUsed(), 3u);
    if (!std::isnan(c.post_y)) {
      EXPECT_EQ(k.post_y, c.post_y) << c.r1 << " " << c.to_goal;
    }
    EXPECT_EQ(k.good, c.good) << c.r1 << " " << c.to_goal << " " << c.ball_y;
    EXPECT_EQ(k.hits_posts, c.posts) << c.r1 << " " << c.to_goal << " " << c.ball_y;
    EXPECT_EQ(k.reach, 12 + c.range + 25 * c.r3);
    EXPECT_EQ(k.carry, std::fmin(35 + c.to_goal, k.reach));
    EXPECT_GE(k.ball_new_y, kKickYMin);
    EXPECT_LE(k.ball_new_y, kKickYMax);
    if (k.hits_posts) {
      EXPECT_EQ(k.ball_new_y, k.post_y);
    }
  }
}

TEST(KickPhysics, AKickTooShortAtTheLongestReachIsNeverGood) {
  // The coach calls a try hopeless when KickHeight at the longest reach the draw can give is 10
  // feet or less; the kick itself, with its best draw straight at the posts, must then miss, and
  // one yard nearer it must be able to go in.
  const float range = 37;
  float hopeless_from = -1;
  for (float to_goal = 1; to_goal <= 99; ++to_goal) {
    if (KickHeight(to_goal, 12 + range + 25) <= 10) {
      hopeless_from = to_goal;
      break;
    }
  }
  ASSERT_GT(hopeless_from, 1);
  for (float to_goal : {hopeless_from - 1, hopeless_from}) {
    Session session;
    session.ScriptRnd({0.5f, 0.25f, 0.9999f});
    const KickFlight k = PlaceKickPhysics(0.8f, range, to_goal, 180);
    EXPECT_EQ(k.height, KickHeight(to_goal, k.reach)) << to_goal;
    EXPECT_EQ(k.good, to_goal < hopeless_from) << to_goal << " height " << k.height;
  }
}

TEST(KickPhysics, ZeroAccuracyIsNeverGoodAndTakesItsDraws) {
  for (float angle : {0.25f, 0.75f, 0.01f, 0.5f}) {
    Session session;
    session.ScriptRnd({0.5f, angle, 0.9f});
    const KickFlight k = PlaceKickPhysics(0, 40, 1, 180);
    EXPECT_EQ(session.RndUsed(), 3u);
    EXPECT_TRUE(std::isinf(k.spread));
    EXPECT_FALSE(k.good);
    EXPECT_FALSE(k.hits_posts);
    EXPECT_TRUE(k.ball_new_y == kKickYMin || k.ball_new_y == kKickYMax);
  }
}

TEST(KickPhysics, VeryWideKickKeepsAFloatPostYAndAFieldY) {
  // Aimed nearly along the goal line: tan is huge. Before, PostY went through a whole number.
  Session session;
  session.ScriptRnd({1e-30f, 0.999999f, 0.5f});
  const KickFlight k = PlaceKickPhysics(0.05f, 30, 80, 255);
  EXPECT_FALSE(k.good);
  EXPECT_GE(k.ball_new_y, kKickYMin);
  EXPECT_LE(k.ball_new_y, kKickYMax);
}

TEST(KickerRange, FromTheRating) {
  const float rates[] = {0.95f, 0.91f, 0.90f, 0.80f, 0.79f, 0.70f, 0.69f, 0.60f, 0.59f, 0.1f};
  const float ranges[] = {40, 40, 37, 37, 35, 35, 33, 33, 30, 30};
  for (int i = 0; i < 10; ++i) {
    MatchState m;
    m.Possession = 2;
    m.TeamRating(2, kFieldGoalRate) = rates[i];
    KickerRangeFromRating(m);
    EXPECT_EQ(m.KickerRange, ranges[i]) << rates[i];
  }
}

// A try from the 3 by team 1: block draw, three physics draws, two foul draws.
void SetUpTry(MatchState& m) {
  m.PatTry = 1;
  m.KickerRange = 35;
  m.BallX = m.BallNewX = 507;
  m.BallY = m.BallNewY = 180;
  m.YardsToGoal = 3;
}

TEST(PlaceKick, OffsettingFoulsOnATryDoNotRepeatItForEver) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  SetUpTry(*m);
  // Offsetting fouls on the first try: it is taken again.
  s->ScriptRnd({0.9f, 0.5f, 0.25f, 0.5f, 0.001f, 0.001f});
  EXPECT_EQ(PlaceKick(*m), Step::PointAfter);
  EXPECT_EQ(m->OffsettingPenalties, 1);
  // The flag is still up from the first try (nothing but the snap set-up cleared it before);
  // the second try draws no foul and counts.
  s->ScriptRnd({0.9f, 0.5f, 0.25f, 0.5f, 0.9f, 0.9f});
  EXPECT_EQ(PlaceKick(*m), Step::Kickoff);
  EXPECT_EQ(m->TeamScore(1, 7), 1);
  EXPECT_EQ(m->TeamStats(1, kPointsAfterMade), 1);
  EXPECT_EQ(m->TeamStats(1, kFieldGoalsAttempted), 0);
}

TEST(PlaceKick, MissedFieldGoalWithNoTimeLeftStillTurnsTheBallOver) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->ClockMinutes = 0.01f;
  m->ClockStopped = 1;  // no huddle time: the kick itself runs the clock out
  m->KickerRange = 37;
  m->BallX = 379;  // the 35: a 52-yard try
  m->BallY = 180;
  m->YardsToGoal = 35;
  m->Down = 4;
  // Block no, a short kick, no foul.
  s->ScriptRnd({0.9f, 0.5f, 0.25f, 0.01f, 0.9f, 0.9f});
  const Step next = PlaceKick(*m);
  EXPECT_EQ(m->KickGood, 0);
  EXPECT_EQ(next, Step::ChangeOfPossession);
  EXPECT_EQ(m->BallNewX, 379);  // the spot of the snap, not where the kick came down
  EXPECT_EQ(m->TeamStats(1, kFieldGoalsAttempted), 1);
}

TEST(PlaceKick, BlockedTryClearsDefenseScored) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  SetUpTry(*m);
  m->DefenseScored = 1;  // the touchdown was a defensive one
  // Blocked (0.001 < 0.05 / 5), its yards and return, the two direction draws, two foul draws;
  // then the blocked-kick sequence: the sideways offset and its side (a try is never returned).
  s->ScriptRnd({0.001f, 0.5f, 0.5f, 0.5f, 0.5f, 0.9f, 0.9f, 0.5f, 0.5f});
  EXPECT_EQ(PlaceKick(*m), Step::Kickoff);
  EXPECT_EQ(m->KickBlocked, 1);
  EXPECT_EQ(m->DefenseScored, 0);
  EXPECT_EQ(m->TeamScore(1, 7), 0);
  EXPECT_EQ(m->TeamStats(1, kFumbles), 1);
  EXPECT_EQ(m->TeamStats(1, kFumblesLost), 1);
  EXPECT_EQ(m->TeamStats(2, kFumbles), 0);
  EXPECT_EQ(m->TeamStats(2, kReturns), 0);
}

TEST(Kickoff, OnsideKickRecoveredByTheKickersClearsTheKickFlags) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->OnsideKick = 1;
  m->SafetyKick = 1;  // a free kick after a safety, from the 20
  m->KickoffPenaltyYards = 0;
  m->FieldGoalTry = 1;
  // Receiver fumble no; length, return, breakaway, the safety kick's length, spread; the
  // onside length (13 yards), landing y; the recovery (0.99 > 1.2 x 0.6).
  s->ScriptRnd({0.9f, 0.5f, 0.5f, 0.5f, 0.5f, 0.3f, 0.5f, 0.5f, 0.99f});
  EXPECT_EQ(Kickoff(*m), Step::NewSeries);
  EXPECT_EQ(m->Possession, 1);
  EXPECT_EQ(m->BallNewX, 199 + 4 * 13);
  EXPECT_EQ(m->SafetyKick, 0);
  EXPECT_EQ(m->KickoffPenaltyYards, 0);
  EXPECT_EQ(m->FieldGoalTry, 0);
  EXPECT_EQ(m->KickoffReturnYards, 0);
}

TEST(Kickoff, ComputerKicksOnsideOnlyLateInTheFourthWhenBehind) {
  struct Case {
    float quarter, minutes, two_minute, trail, computer;
    bool onside;
  };
  const Case cases[] = {
      {4, 4.9f, 0, 9, 1, true},   // under 5 minutes, more than 8 behind
      {4, 4.9f, 0, 8, 1, false},  // 8 behind is not enough
      {4, 5.0f, 0, 9, 1, false},  // 5 minutes left is not under 5
      {4, 1.5f, 1, 1, 1, true},   // two-minute mode: any deficit
      {4, 1.5f, 1, 0, 1, false},  // tied
      {3, 1.0f, 1, 20, 1, false}, // only in the 4th quarter
      {4, 4.0f, 0, 9, 0, false},  // a person kicks onside with F4 only
  };
  for (const Case& c : cases) {
    auto s = testing::MakeSession(false);
    auto m = Match();
    m->Quarter = c.quarter;
    m->ClockMinutes = c.minutes;
    m->TwoMinuteMode = c.two_minute;
    m->Team1Computer = c.computer;
    m->TeamScore(2, 7) = c.trail;
    s->ScriptRnd({0.9f, 0.5f, 0.5f, 0.5f, 0.3f, 0.5f, 0.5f, 0.5f});
    Kickoff(*m);
    EXPECT_EQ(m->OnsideKick == 1, c.onside)
        << "quarter " << c.quarter << " minutes " << c.minutes << " behind " << c.trail;
    EXPECT_EQ(m->KickDistance <= 18, c.onside) << m->KickDistance;
  }
}

TEST(Kickoff, OnsideKickIsEightToEighteenYards) {
  for (float r : {0.0001f, 0.5f, 0.9999f}) {
    auto s = testing::MakeSession(false);
    auto m = Match();
    m->OnsideKick = 1;
    s->ScriptRnd({0.9f, 0.5f, 0.5f, 0.5f, 0.3f, r, 0.5f, 0.01f});
    EXPECT_EQ(Kickoff(*m), Step::ChangeOfPossession);
    const float yards = (m->BallNewX - 259) / 4;
    EXPECT_GE(yards, 8);
    EXPECT_LE(yards, 18);
  }
}

TEST(Punt, TwoMinuteWarningInTheHuddleForgetsThePunt) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->Quarter = 2;
  m->ClockMinutes = 2.05f;
  m->ClockStopped = 0;
  m->DefensePlay = 11;
  m->PuntOutOfBounds = 1;
  m->QuickKick = 1;
  m->DriveChartCleared = 0;
  // Blocked, its yards, no return; the receiver fumble drawn.
  s->ScriptRnd({0.001f, 0.5f, 0.5f, 0.001f});
  EXPECT_EQ(Punt(*m), Step::DefenseCall);
  EXPECT_EQ(m->TwoMinuteMode, 1);
  EXPECT_EQ(m->PuntInPlay, 0);
  EXPECT_EQ(m->KickBlocked, 0);
  EXPECT_EQ(m->BlockedKickYards, 0);
  EXPECT_EQ(m->FumblePending, 0);
  EXPECT_EQ(m->PuntOutOfBounds, 0);
  EXPECT_EQ(m->QuickKick, 1);  // the same team calls again: the quick kick it asked for stands
  EXPECT_EQ(m->DriveChartCleared, 0);
  EXPECT_EQ(m->TeamStats(1, kFumbles), 0);
}

// A period that ends in the punt's huddle: the punt is forgotten. The quick kick goes only when
// the ball goes to the other team at the half or the end of regulation; after the 1st and 3rd
// quarters the same team goes on and calls its quick kick.
TEST(Punt, PeriodEndingInTheHuddleForgetsThePuntAndAtTheHalfTheQuickKick) {
  for (const float quarter : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
    SCOPED_TRACE("quarter " + std::to_string(static_cast<int>(quarter)));
    auto s = testing::MakeSession(false);
    auto m = Match();
    m->Quarter = quarter;
    m->ClockMinutes = 0.2f;  // two huddle ticks of 7.4 seconds end the period
    m->ClockStopped = 0;
    m->TwoMinuteMode = 1;
    m->DefensePlay = 11;
    m->QuickKick = 1;
    m->DriveChartCleared = 0;
    s->ScriptRnd({0.9f, 0.9f});  // no block, no receiver fumble
    EXPECT_EQ(Punt(*m), Step::PeriodEnd);
    const bool ball_changes_hands = quarter == 2 || quarter == 4;
    EXPECT_EQ(m->QuickKick, ball_changes_hands ? 0 : 1);
    EXPECT_EQ(m->PuntInPlay, 0);
    EXPECT_EQ(m->DriveChartCleared, 0);
  }
}

// A blocked punt that comes down behind the kicking team's goal line is a safety at once: the
// clock runs none of the block's 1/12 minute.
TEST(Punt, BlockedPuntSafetyRunsNoTime) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->ClockStopped = 1;  // no huddle time
  m->DefensePlay = 11;
  m->BallX = m->BallNewX = 139;  // team 1's 5
  m->BallY = m->BallNewY = 180;
  m->YardsToGoal = 95;
  s->ScriptRnd({
      0.001f, 25.0f / 30, 0.5f, 0.9f,  // blocked 20 yards back (x 59), no return, no fumble
      0.5f, 0.5f, 0.9f, 0.5f,          // landing y, 60 yards, no return, no breakaway
      0.9f, 0.9f, 0.9f, 0.9f,          // no fouls
      0.5f, 0.5f,                      // the loose ball's offset and side
  });
  EXPECT_EQ(Punt(*m), Step::Safety);
  EXPECT_EQ(s->RndUsed(), 14u);
  EXPECT_EQ(m->SafetyKick, 1);
  EXPECT_EQ(m->ClockMinutes, 10);
}

TEST(Punt, FoulOnABlockedPuntIsDecidedAndItsFlagTakenDown) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->Team1Computer = m->Team2Computer = 1;
  m->ClockStopped = 1;
  m->DefensePlay = 11;
  m->BallX = m->BallNewX = 279;  // team 1's 40: 60 yards to go
  m->BallY = m->BallNewY = 180;
  m->YardsToGoal = 60;
  m->YardsToGo = 8;
  m->Down = 4;
  s->ScriptRnd({
      0.001f, 0.5f, 0.5f, 0.9f,  // blocked, 10 yards back, no return drawn, no receiver fumble
      0.5f, 0.5f, 0.9f, 0.5f,    // landing y, 60 yards, no return, no breakaway
      0.9f, 0.9f,                // no foul before the snap
      0.9f, 0.001f, 0.3f, 0.5f,  // a 5-yard foul on the defence during the play
      0.5f, 0.5f, 0.5f,          // the blocked ball's offset and side, the return's end y
  });
  const Step next = Punt(*m);
  EXPECT_EQ(s->RndUsed(), 17u);
  // The offence (the computer) accepted it: the penalty replaces the punt.
  EXPECT_EQ(m->PenaltyChoice, "A");
  EXPECT_EQ(next, Step::AfterPlayClock);
  EXPECT_EQ(m->PlayResult, "PEN");
  EXPECT_FALSE(IsShown(m->Ledger, kFlagItem));
  // The block's fumble counts were booked on the block and taken back with the accepted foul.
  EXPECT_EQ(m->TeamStats(1, kFumbles), 0);
  EXPECT_EQ(m->TeamStats(1, kFumblesLost), 0);
}

TEST(Punt, PenaltyReplacingABlockedPuntInTheEndZoneTakesTheSafetyAway) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->Team1Computer = m->Team2Computer = 1;
  m->ClockStopped = 1;
  m->DefensePlay = 11;
  m->BallX = m->BallNewX = 139;  // team 1's 5
  m->BallY = m->BallNewY = 180;
  m->YardsToGoal = 95;
  m->YardsToGo = 3;  // the offence takes the 5 yards and the first down
  m->Down = 4;
  s->ScriptRnd({
      0.001f, 25.0f / 30, 0.5f, 0.9f,  // blocked 20 yards back (x 59, past the end line)
      0.5f, 0.5f, 0.9f, 0.5f,          // landing y, 60 yards, no return, no breakaway
      0.9f, 0.9f,                      // no foul before the snap
      0.9f, 0.001f, 0.3f, 0.5f,        // a 5-yard foul on the defence during the play
      0.5f, 0.5f,                      // the blocked ball's offset and side; no return
  });
  const Step next = Punt(*m);
  EXPECT_EQ(s->RndUsed(), 16u);
  EXPECT_EQ(m->PenaltyChoice, "A");
  EXPECT_EQ(next, Step::AfterPlayClock);
  // The block would have been a safety; the penalty replaces the play, safety and all, so the
  // next kick-off (after a touchdown of this drive, say) is not a free kick from the 20.
  EXPECT_EQ(m->SafetyKick, 0);
}

TEST(Punt, FalseStartCancelsTheBlockWithItsCounts) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->ClockStopped = 1;
  m->DefensePlay = 11;
  m->BallX = m->BallNewX = 279;
  m->BallY = m->BallNewY = 180;
  m->YardsToGoal = 60;
  m->TeamRating(1, kPenaltyRate) = 1;  // the offence always jumps
  s->ScriptRnd({0.001f, 0.5f, 0.5f, 0.9f, 0.5f, 0.5f, 0.9f, 0.5f, 0.01f, 0.9f});
  EXPECT_EQ(Punt(*m), Step::AfterPlayClock);
  EXPECT_EQ(m->PreSnapPenalty, 1);
  EXPECT_EQ(m->TeamStats(1, kFumbles), 0);
  EXPECT_EQ(m->TeamStats(1, kFumblesLost), 0);
}

// The kicker steps up to the ball on the holder's spot, 24 pixels behind the snap, for either
// team; the holder stays there.
TEST(PlaceKick, KickerStepsUpToTheHoldersSpot) {
  for (const float team : {1.0f, 2.0f}) {
    SCOPED_TRACE("team " + std::to_string(static_cast<int>(team)));
    auto s = testing::MakeSession(false);
    auto m = Match();
    m->Possession = team;
    m->Defense = 3 - team;
    m->ClockStopped = 1;
    m->KickerRange = 37;
    m->BallX = team == 1 ? 439.0f : 199.0f;  // 20 yards out
    m->BallY = 180;
    m->YardsToGoal = 20;
    s->ScriptRnd({0.9f, 0.5f, 0.25f, 0.5f, 0.9f, 0.9f});  // no block, straight, no foul
    PlaceKick(*m);
    const float behind = team == 1 ? -24.0f : 24.0f;
    EXPECT_FLOAT_EQ(m->PlayerX(team, 1), m->BallX + behind);
    EXPECT_FLOAT_EQ(m->PlayerX(team, 2), m->BallX + behind);
  }
}

TEST(PlaceKick, OvertimeFieldGoalEndsTheGameWithThreePointsOnce) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->Quarter = 5;
  m->ClockStopped = 1;
  m->KickerRange = 37;
  m->BallX = 439;  // 20 yards out: a 37-yard try
  m->BallY = 180;
  m->YardsToGoal = 20;
  s->ScriptRnd({0.9f, 0.5f, 0.25f, 0.5f, 0.9f, 0.9f});
  EXPECT_EQ(PlaceKick(*m), Step::PeriodEnd);
  EXPECT_EQ(m->TeamScore(1, 5), 3);
  EXPECT_EQ(m->TeamScore(1, 7), 3);
  EXPECT_EQ(m->TeamStats(1, kFieldGoalsMade), 1);
  EXPECT_EQ(m->TeamStats(1, kFieldGoalsAttempted), 1);
}

TEST(Kickoff, ReturnPastTheKickersGoalLineIsATouchdown) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->Possession = 2;  // team 2 kicks from its 35 (x 379)
  m->Defense = 1;
  // No fumble; 62.5 yards; a return of 9 + 12 x 13.8 (capped at 102), no breakaway; spread
  // 100, landing y 180; the return's end y; no return foul.
  s->ScriptRnd({0.9f, 0.5f, 1e-6f, 0.5f, 0.3f, 0.5f, 0.5f, 0.9f});
  EXPECT_EQ(Kickoff(*m), Step::Touchdown);
  EXPECT_EQ(m->DefenseScored, 1);
  EXPECT_GT(m->BallNewX, 519);
  EXPECT_LE(m->BallNewX, 559);
  // Booked as the return to the goal line from the landing spot 2.5 yards out of the end zone.
  EXPECT_FLOAT_EQ(m->TeamStats(1, kReturnYards), 97.5f);
}

TEST(Kickoff, FreeKickReturnedForATouchdownIsNotKickedAgainFromTheTwenty) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->Possession = 2;  // team 2 gave up the safety and kicks from its 20 (x 439)
  m->Defense = 1;
  m->SafetyKick = 1;
  m->KickoffPenaltyYards = 5;
  // No fumble; length, return (capped), no breakaway; the free kick's length (50 yards:
  // lands at x 239), spread, landing y; the return's end y; no return foul.
  s->ScriptRnd({0.9f, 0.5f, 1e-6f, 0.5f, 0.0f, 0.3f, 0.5f, 0.5f, 0.9f});
  EXPECT_EQ(Kickoff(*m), Step::Touchdown);
  EXPECT_EQ(m->SafetyKick, 0);
  EXPECT_EQ(m->KickoffPenaltyYards, 0);
}

TEST(Kickoff, ReturnFoulIsCalledAfterAHalfThatEndedOnALostFumble) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->Quarter = 3;
  m->KickoffPending = 1;
  m->FumbleLost = 1;  // the last play of the half, left as it was
  m->FumbleYards = 1.5f;
  // No receiver fumble; 62.5 yards (lands at x 507), a 17.3-yard return, spread, landing y;
  // the return's end y; a push (10 yards) on the return.
  s->ScriptRnd({0.9f, 0.5f, 0.5f, 0.5f, 0.3f, 0.5f, 0.5f, 0.1f, 0.9f, 0.5f});
  EXPECT_EQ(Kickoff(*m), Step::ChangeOfPossession);
  EXPECT_EQ(s->RndUsed(), 10u);
  EXPECT_EQ(m->PenaltyYards, 10);
  EXPECT_EQ(m->TeamStats(2, kPenalties), 1);
  EXPECT_FLOAT_EQ(m->PlayGain, m->KickoffReturnYards);  // no fumble yards of that play
}

TEST(Kickoff, KickersRecoveringAReturnFumbleInTheirOwnEndZoneScoreNothing) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  // Team 1 kicks from its 35. The return reaches x 122 (3/4 yard out of team 1's end zone),
  // the returner fumbles, the ball bounces 2 yards on (x 114) and team 1 falls on it.
  s->ScriptRnd({
      0.001f,                            // the returner will fumble
      0.5f, 0.000695532f, 0.5f, 0.3f,    // 62.5 yards (lands at x 507), a 96.25-yard return
      0.5f, 0.5f,                        // landing y; the return's end y
      0.4f, 0.135335f, 0.5f, 0.9f, 0.5f, // forward 2 yards, lost, loose-ball y
      0.9f, 0.5f, 0.5f, 0.5f,            // run-back draws (none on a kick-off), end y
  });
  const Step next = Kickoff(*m);
  EXPECT_EQ(s->RndUsed(), 16u);
  ASSERT_EQ(m->FumbleLost, 1);
  EXPECT_LT(m->BallNewX, 119);
  // Not a touchdown for anybody: the kicking team has the ball behind its own goal line.
  EXPECT_EQ(next, Step::ChangeOfPossession);
  EXPECT_EQ(m->DefenseScored, 0);
  EXPECT_EQ(m->Possession, 2);  // exchanged, so the change of possession gives it back
  EXPECT_EQ(ChangeOfPossession(*m), Step::NewSeries);
  EXPECT_EQ(m->Possession, 1);
  EXPECT_EQ(m->BallNewX, 199);  // a touchback to its own 20
  EXPECT_EQ(m->TeamScore(1, 7) + m->TeamScore(2, 7), 0);
}

TEST(Punt, ReceiverFumbleRecoveredByTheKickersKeepsTheBallWithThem) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->ClockStopped = 1;
  m->DefensePlay = 11;
  m->BallX = m->BallNewX = 239;  // team 1's 30
  m->BallY = m->BallNewY = 180;
  m->YardsToGoal = 70;
  m->TeamRating(2, kFumbleRecoveryRate) = 0.6f;
  s->ScriptRnd({
      0.9f, 0.001f,                     // no block; the receiver will fumble
      0.5f, 0.5f, 0.01f, 0.5f, 0.5f,    // landing y, 60 yards, a return, no breakaway
      0.9f, 0.9f, 0.9f, 0.9f,           // no fouls
      0.6f, 0.5f,                       // the catch and the return's end
      0.9f, 0.5f, 0.9f, 0.9f, 0.5f,     // the fumble: bounce, lost, loose-ball y
      0.9f, 0.5f, 0.5f, 0.5f,           // run-back draws (none on a punt), end y
  });
  EXPECT_EQ(Punt(*m), Step::ChangeOfPossession);
  EXPECT_EQ(s->RndUsed(), 22u);
  EXPECT_EQ(m->FumbleLost, 1);
  EXPECT_EQ(m->ClockMinutes, 10);  // the step leaves before the clock runs: no punt time
  // Exchanged now, so that the change of possession exchanges them back.
  EXPECT_EQ(m->Possession, 2);
  EXPECT_EQ(m->TeamStats(2, kFumbles), 1);
  EXPECT_EQ(m->TeamStats(2, kFumblesLost), 1);
  EXPECT_EQ(m->TeamStats(1, kPunts), 1);
}

// The returner's fumble piles up with the kicking team's slot 2, whoever chased the return (a
// return of more than 20 yards is chased by the punter and slot 5).
TEST(Punt, ReturnersFumblePilesUpWithTheKickersSlotTwo) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->ClockStopped = 1;
  m->DefensePlay = 11;
  m->BallX = m->BallNewX = 259;  // team 1's 35
  m->BallY = m->BallNewY = 180;
  m->YardsToGoal = 65;
  m->TeamRating(2, kPuntReturnAverage) = 30;
  s->ScriptRnd({
      0.9f, 0.001f,                   // no block; the receiver will fumble
      0.5f, 0.25f, 0.01f, 0.4f, 0.5f, // landing y, 50 yards, a return of 27.5 yards, no breakaway
      0.9f, 0.9f, 0.9f, 0.9f,         // no fouls
      0.6f, 0.5f,                     // the catch and the return's end
      0.9f, 0.5f, 0.5f, 0.1f, 0.5f,   // the fumble: bounce, kept by the receivers, loose-ball y
  });
  EXPECT_EQ(Punt(*m), Step::ChangeOfPossession);
  EXPECT_EQ(s->RndUsed(), 18u);
  EXPECT_EQ(m->FumbleLost, 0);
  // The pile-up: the returner on the ball, the tackler 4 pixels on toward team 2's goal.
  EXPECT_FLOAT_EQ(m->PlayerX(1, 2), m->PlayerX(2, 1) - 4);
  EXPECT_FLOAT_EQ(m->PlayerY(1, 2), m->PlayerY(2, 1) + 4);
}

TEST(PlaceKick, BlockedFieldGoalIsReturnedAndBookedToTheRightTeams) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->ClockStopped = 1;
  m->BallX = 399;  // 30 yards out
  m->BallY = 180;
  m->YardsToGoal = 30;
  // Blocked: 10 yards back, a return of 2 x 4 x 0.693 = 5.5 yards; the two direction draws; no
  // foul; the blocked ball's offset and side, the return's end y.
  s->ScriptRnd({0.001f, 0.5f, 0.5f, 0.5f, 0.5f, 0.9f, 0.9f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(PlaceKick(*m), Step::ChangeOfPossession);
  EXPECT_EQ(m->TeamStats(1, kFumbles), 1);
  EXPECT_EQ(m->TeamStats(1, kFumblesLost), 1);
  EXPECT_EQ(m->TeamStats(1, kFieldGoalsAttempted), 0);  // kept: a blocked try is no attempt
  EXPECT_EQ(m->TeamStats(2, kFumbles), 0);
  EXPECT_EQ(m->TeamStats(2, kFumblesLost), 0);
  EXPECT_EQ(m->TeamStats(2, kReturns), 1);
  EXPECT_FLOAT_EQ(m->TeamStats(2, kReturnYards), m->BlockedKickReturn);
  EXPECT_NEAR(m->BallNewX, 399 - 40 - 4 * m->BlockedKickReturn, 0.01f);
}

// The block draws, then the two draws of the kick's direction error, taken and not used (the
// reach of a blocked kick is its yards, with no draw), then the foul draws. Were the direction
// draws skipped, the two 0.001 would be the foul draws: offsetting fouls.
TEST(PlaceKick, BlockedKickTakesTheTwoDirectionDrawsAndNoReachDraw) {
  for (const float pat : {0.0f, 1.0f}) {
    SCOPED_TRACE(pat == 1 ? "try" : "field goal");
    auto s = testing::MakeSession(false);
    auto m = Match();
    m->ClockStopped = 1;
    m->BallX = 399;
    m->BallY = 180;
    m->YardsToGoal = 30;
    if (pat == 1) SetUpTry(*m);
    std::vector<float> draws = {0.001f, 0.5f, 0.5f,  // blocked, 10 yards back, the return
                                0.001f, 0.001f,      // the direction error's two draws
                                0.9f, 0.9f,          // no foul
                                0.5f, 0.5f};         // the loose ball's offset and side
    if (pat == 0) draws.push_back(0.5f);             // the return's end y
    s->ScriptRnd(draws);
    PlaceKick(*m);
    EXPECT_EQ(s->RndUsed(), draws.size());
    EXPECT_EQ(m->KickBlocked, 1);
    EXPECT_EQ(m->OffsettingPenalties, 0);
    EXPECT_EQ(m->OffensePenalty + m->DefensePenalty, 0);
    EXPECT_EQ(m->KickGood, 0);
    EXPECT_EQ(m->HitsPosts, 0);
  }
}

// A foul drawn on a blocked field goal is never signalled or decided: it is gone, and the last
// play of the half leaves no second on the clock for it.
TEST(PlaceKick, FoulOnABlockedFieldGoalIsClearedAndLeavesNoSecond) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->Quarter = 2;
  m->TwoMinuteMode = 1;
  m->ClockMinutes = 0.05f;  // 3 seconds; the block runs 5
  m->ClockStopped = 1;      // no huddle time
  m->BallX = 399;
  m->BallY = 180;
  m->YardsToGoal = 30;
  s->ScriptRnd({0.001f, 0.5f, 0.5f, 0.5f, 0.5f,  // blocked, its yards and return, direction draws
                0.9f, 0.001f, 0.3f, 0.5f,        // a 5-yard offside on the defence
                0.5f, 0.5f, 0.5f});              // offset and side, the return's end y
  EXPECT_EQ(PlaceKick(*m), Step::ChangeOfPossession);
  EXPECT_EQ(s->RndUsed(), 12u);
  EXPECT_EQ(m->DefensePenalty, 0);
  EXPECT_EQ(m->PenaltyYards, 0);
  EXPECT_EQ(m->ClockMinutes, 0);
  EXPECT_EQ(m->TeamStats(2, kPenalties), 0);
}

TEST(PlaceKick, BlockedBehindTheEndLineIsASafety) {
  auto s = testing::MakeSession(false);
  auto m = Match();
  m->ClockStopped = 1;
  m->BallX = 139;  // team 1 at its own 5
  m->BallY = 180;
  m->YardsToGoal = 95;
  // Blocked 20 yards back (x 59), the two direction draws, no foul, offset and side; no return
  // is drawn.
  s->ScriptRnd({0.001f, 25.0f / 30, 0.5f, 0.5f, 0.5f, 0.9f, 0.9f, 0.5f, 0.5f});
  EXPECT_EQ(PlaceKick(*m), Step::Safety);
  EXPECT_EQ(m->SafetyKick, 1);
  EXPECT_EQ(m->TeamStats(2, kReturns), 0);
}

TEST(PlaceKick, TryRetakenAfterAnAcceptedFoulGoesStraightBackToTheKick) {
  Options o;
  o.draw = false;
  o.keys = "A";  // the offence, a person, accepts
  Session s(std::move(o));
  auto m = Match();
  SetUpTry(*m);
  m->Down = 2;
  m->DrivePlays = 6;
  // Good, but the defence was offside (5 yards, half the distance: 1.5).
  s.ScriptRnd({0.9f, 0.5f, 0.25f, 0.5f, 0.9f, 0.001f, 0.3f, 0.5f});
  int status = s.Run([&] {
    ASSERT_EQ(PlaceKick(*m), Step::AfterPlayBook);
    EXPECT_FALSE(IsShown(m->Ledger, kPostUpperItem));
    EXPECT_EQ(AfterPlayBook(*m), Step::PointAfter);
  });
  ASSERT_EQ(status, screen::kStatusOk) << s.fatal_message();
  EXPECT_EQ(m->TeamScore(1, 7), 0);
  EXPECT_FLOAT_EQ(m->YardsToGoal, 1.5f);
  EXPECT_FLOAT_EQ(m->BallX, 507 + 6);
  EXPECT_EQ(m->PatTry, 1);
  EXPECT_EQ(m->TeamStats(1, kFirstDowns), 0);
  EXPECT_EQ(m->DrivePlays, 6);
}

}  // namespace
}  // namespace match
