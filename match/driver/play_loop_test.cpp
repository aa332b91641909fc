// The loop of downs, state by state, on a match screen in a headless session: the computer's
// kick decisions, the fourth-down menu, the bookings, the down update and the measurement,
// scores, the change of possession, and the function keys.
// Every case runs on the PlayLoop fixture's live match screen (the play calls and the booking
// alike).
#include "match/driver/booking.h"
#include "match/driver/play_loop.h"
#include "match/driver/play_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "match/driver/startup.h"
#include "match/field/field.h"
#include "match/state/ledger.h"
#include "screen/services.h"
#include "screen/testing.h"
#include "testing/support.h"
#include "match/driver/play_calls.h"
#include "match/field/markers.h"
#include "match/field/scoreboard.h"
#include "match/field/make_images.h"

namespace match {
namespace {

// Holds one match state and one headless session. Tests that loop over cases assign a fresh
// MatchState before Start, because Start sets just part of the state and leftovers of the last
// case would leak in; Start itself replaces the session.
class PlayLoop : public ::testing::Test {
 protected:
  // A match screen with the images made and team 1 on first and ten at its own 40.
  void Start(const std::string& keys = "", bool draw = false) {
    screen::testing::Options options;
    options.keys = keys;
    // A fixed seed makes the random draws repeat from run to run; tests that need a certain
    // outcome script the draws instead.
    options.seed = 5;
    options.draw = draw;
    session_.emplace(std::move(options));
    Within([&] {
      screen::SetScreen(9);
      for (int t = 1; t <= 2; ++t) {
        // Gives all eighteen ratings a small non-zero value first; the three lines below then
        // replace the ones these tests depend on.
        for (int k = 1; k <= 18; ++k) m.TeamRating(t, k) = 0.05f;
        m.TeamRating(t, kRushAverage) = 4;
        m.TeamRating(t, kFieldGoalRate) = 0.95f;  // kicker range 40
        m.TeamRating(t, kPassShare) = 0.5f;
      }
      m.TeamName(1) = "VIS";
      m.TeamName(2) = "HOM";
      LoadNameTables(m);
      TeamFigures(m, 1, 1);
      TeamFigures(m, 2, 2);
      MakeImages(m);
      NewGameValues(m);
      // These assignments follow NewGameValues so that whatever it stores cannot replace them.
      // With KickoffPending at 0 the match stands at a scrimmage down.
      m.AnimSpeed = 1;
      m.SoundLength = 5;
      m.KickoffPending = 0;
      m.Possession = 1;
      m.Defense = 2;
      DrawField(m);
      DrawScoreboard(m);
      DrawDriveChart(m, m.DriveChartY);
      // Four units make a yard, with the goal lines at 119 and 519. Team 1 moves toward 519, so
      // 279 is its own 40 and (519 - 279) / 4 gives the 60 yards to go. The positions in the tests
      // below follow from this scale.
      m.BallX = m.BallNewX = 279;
      m.BallY = m.BallNewY = 180;
      m.YardsToGoal = 60;
      // A shade under ten, so that a gain of exactly ten yards makes the first down in spite of
      // float rounding.
      m.YardsToGo = 9.998999f;
      m.FirstDownX = 279;
      ChainMarkers(m, m.FirstDownX, m.Possession);
      m.FirstDownMarkerShown = 1;
    });
  }

  // Runs fn inside the session and shows the session's fatal message if it fails. ASSERT_EQ leaves
  // just this function, so the caller goes on with its own checks.
  void Within(const std::function<void()>& fn) {
    int status = session_->Run(fn);
    ASSERT_EQ(status, screen::kStatusOk) << session_->fatal_message();
  }

  // Calls one state routine directly, without the marker update and the kick resets that RunStep
  // does. The result starts as GameOver, so a run that dies early does not pass for the step a
  // test expects.
  Step Do(Step (*state)(MatchState&)) {
    Step next = Step::GameOver;
    Within([&] { next = state(m); });
    return next;
  }

  // Runs states from `start` until one of `stops` comes up, telling the play log (when given)
  // of each boundary as the loop does; returns the step it stopped at.
  Step RunUntil(Step start, std::set<Step> stops, PlayLog* log = nullptr) {
    Step step = start;
    std::optional<Step> from;
    Within([&] {
      // The limit of 50 steps keeps a wrong transition from looping for ever. The step reached by
      // then is returned and fails the caller's comparison.
      for (int guard = 0; guard < 50 && !stops.count(step); ++guard) {
        if (log) log->AtBoundary(m, from, step);
        from = step;
        step = RunStep(m, step);
      }
      if (log) log->AtBoundary(m, from, step);  // the boundary of the step it stops at
    });
    return step;
  }

  // Counts trace lines equal to the whole event, so colour, position and trailing blanks all have
  // to match.
  int Count(const std::string& event) const {
    auto e = session_->Events();
    return static_cast<int>(std::count(e.begin(), e.end(), event));
  }

  MatchState m;
  std::optional<screen::testing::Session> session_;
};

// Builds the tab-separated trace line of a print, in the order row, column, colour, text, for use
// with Count.
std::string Print(int row, int column, int colour, const std::string& text) {
  return "PRINT\t" + std::to_string(row) + "\t" + std::to_string(column) + "\t" + std::to_string(colour) + "\t" +
         text;
}

// Each row sets up one situation for a computer offence and names the step it must choose. Several
// rows sit on either side of a limit: at the end of the half 39 yards out is kicked and 40 is not,
// and on fourth and 5 a range of 40 allows the kick from 40 but gives a corner punt from 42.
TEST_F(PlayLoop, ComputerKickDecisions) {
  struct Case {
    const char* what;
    float quarter, down, to_go, to_goal, lead, two_minute, clock, field_goal_try, go_for_it;
    Step expected;
    float corner, range;  // PuntOutOfBounds afterwards; KickerRange (-1: left as it was, 99)
  };
  const Case cases[] = {
      {"overtime inside the 20 kicks on any down", 5, 1, 9.998999f, 15, 0, 0, 10, 0, 0, Step::PlaceKick, 0, 99},
      {"4th quarter, 4th down, trailing by 3 inside the 40", 4, 4, 8, 35, -3, 0, 5, 0, 0, Step::PlaceKick, 0, 40},
      {"4th quarter, trailing by 10 in the two minutes: go", 4, 4, 8, 60, -10, 1, 1, 0, 0, Step::Huddle, 0, 99},
      {"4th quarter, points plus minutes still short: go", 4, 4, 8, 45, -7, 0, 3, 0, 0, Step::Huddle, 0, 99},
      {"short of a yard past midfield: go", 1, 4, 0.6f, 45, 0, 0, 10, 0, 0, Step::Huddle, 0, 99},
      {"went for it: play", 1, 4, 5, 45, 0, 0, 10, 0, 1, Step::Huddle, 0, 99},
      {"past the 43: punt", 1, 4, 5, 44, 0, 0, 10, 0, 0, Step::Punt, 0, 99},
      {"out of range, long yardage: corner punt", 1, 4, 5, 42, 0, 0, 10, 0, 0, Step::Punt, 1, 40},
      {"out of range, short yardage: play", 1, 4, 2, 42, 0, 0, 10, 0, 0, Step::Huddle, 0, 40},
      {"in range: field goal", 1, 4, 5, 40, 0, 0, 10, 0, 0, Step::PlaceKick, 0, 40},
      {"F5 pressed: field goal out of range", 1, 4, 5, 42, 0, 0, 10, 1, 0, Step::PlaceKick, 0, 40},
      {"end of the half: field goal", 2, 2, 5, 39, 0, 1, 0.25f, 0, 0, Step::PlaceKick, 0, 99},
      {"end of the half, too far", 2, 2, 5, 40, 0, 1, 0.25f, 0, 0, Step::Huddle, 0, 99},
      {"end of the game, tied: field goal", 4, 3, 5, 30, 0, 1, 0.2f, 0, 0, Step::PlaceKick, 0, 99},
      {"end of the game, trailing by 4: play", 4, 3, 5, 30, -4, 1, 0.2f, 0, 0, Step::Huddle, 0, 99},
      {"end of the game, leading: play", 4, 3, 5, 30, 3, 1, 0.2f, 0, 0, Step::Huddle, 0, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m = MatchState{};
    Start();
    m.Team1Computer = 1;
    m.Quarter = c.quarter;
    m.Down = c.down;
    m.YardsToGo = c.to_go;
    m.YardsToGoal = c.to_goal;
    // The lead is counted from 20 points, so a deficit such as -10 still leaves a score of 10 and
    // not a negative one.
    m.TeamScore(1, 7) = 20 + c.lead;
    m.TeamScore(2, 7) = 20;
    m.TwoMinuteMode = c.two_minute;
    m.ClockMinutes = c.clock;
    m.FieldGoalTry = c.field_goal_try;
    m.GoForIt = c.go_for_it;
    // A marker value: 99 afterwards shows that the decision was made without working out the
    // range, while 40 shows that it was worked out.
    m.KickerRange = 99;
    // OffenseCall runs here without DefenseCall before it, so the defence's play has to be
    // supplied.
    m.DefensePlay = 11;
    EXPECT_EQ(Do(OffenseCall), c.expected);
    EXPECT_EQ(m.PuntOutOfBounds, c.corner);
    EXPECT_EQ(m.KickerRange, c.range);
    if (c.expected == Step::Huddle) {
      // 20 is an accepted code that asks the computer to call, so it must have been replaced by a
      // real play before the huddle.
      EXPECT_TRUE(AcceptedOffenseCode(m.OffensePlay) && m.OffensePlay != 20) << m.OffensePlay;
      EXPECT_EQ(m.GoForIt, 0);
    }
  }
}

// The menu takes either case of a letter. In "xG" the x is no choice, so the menu is printed a
// second time before G is read, which is why that row expects two menus and goes back to the
// defence.
TEST_F(PlayLoop, FourthDownMenuOfAPerson) {
  struct Case {
    const char* keys;
    Step expected;
    float corner, go_for_it;
    int menus;
  } cases[] = {
      {"P", Step::Punt, 0, 0, 1},      {"c", Step::Punt, 1, 0, 1},      {"f", Step::PlaceKick, 0, 0, 1},
      {"xG", Step::DefenseCall, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    m = MatchState{};
    Start(c.keys);
    m.Down = 4;
    m.YardsToGo = 3;
    // Starting from 0 proves that the 40 checked for the field goal was worked out during this
    // call.
    m.KickerRange = 0;
    EXPECT_EQ(Do(OffenseCall), c.expected);
    EXPECT_EQ(m.PuntOutOfBounds, c.corner);
    EXPECT_EQ(m.GoForIt, c.go_for_it);
    EXPECT_EQ(Count(Print(2, 60, 15, "4TH DOWN!")), c.menus);
    EXPECT_EQ(Count(Print(3, 60, 14, "(")), c.menus);
    EXPECT_EQ(Count(Print(6, 62, 14, ")o For It  ")), c.menus);
    if (c.expected == Step::PlaceKick) {
      EXPECT_EQ(m.KickerRange, 40);
    }
  }
}

// The keys are used up across three calls: G answers the menu, 16 is the defence's code and 21 the
// offence's. GoForIt suppresses the menu on the second offence call, which then clears it.
TEST_F(PlayLoop, AfterGoingForItTheDefenceCallsAgainThenTheOffence) {
  Start("G1621");
  m.Down = 4;
  m.YardsToGo = 1;
  EXPECT_EQ(Do(OffenseCall), Step::DefenseCall);
  EXPECT_EQ(Do(DefenseCall), Step::OffenseCall);
  EXPECT_EQ(m.DefensePlay, 16);
  EXPECT_EQ(Do(OffenseCall), Step::Huddle);  // no menu this time
  EXPECT_EQ(m.OffensePlay, 21);
  EXPECT_EQ(m.GoForIt, 0);
  EXPECT_EQ(Count(Print(2, 60, 15, "4TH DOWN!")), 1);
}

// The limit is strict: 9.5 yards from the goal changes the nickel to 10, while exactly 10 yards
// keeps 17.
TEST_F(PlayLoop, ComputerDefenceNeverPlaysNickelToBlockInsideTheTen) {
  // Third and 12 gives the nickel (17); inside the 10 it becomes the 3-4.
  for (float to_goal : {9.5f, 10.0f}) {
    m = MatchState{};
    Start();
    m.Team2Computer = 1;
    m.Down = 3;
    m.YardsToGo = 12;
    m.YardsToGoal = to_goal;
    EXPECT_EQ(Do(DefenseCall), Step::OffenseCall);
    EXPECT_EQ(m.DefensePlay, to_goal < 10 ? 10 : 17);
  }
  // A person's 20 is chosen the same way; a person's 19 blocks.
  m = MatchState{};
  // Two defence calls share these keys, 20 for the first and 19 for the second. The first must
  // leave BlockDefense at 0 and the second set it to 1.
  Start("2019");
  m.Down = 3;
  m.YardsToGo = 12;
  m.YardsToGoal = 5;
  Do(DefenseCall);
  EXPECT_EQ(m.DefensePlay, 10);
  EXPECT_EQ(m.BlockDefense, 0);
  Do(DefenseCall);
  EXPECT_EQ(m.DefensePlay, 19);
  EXPECT_EQ(m.BlockDefense, 1);
}

// The ball starts at 499, which is 519 less five yards, and ends at 547, seven yards past the goal
// line. Rushing yards, longest run and score must all use the five yards that were there to gain.
TEST_F(PlayLoop, RunIsBookedUpToTheGoalLine) {
  // A run of 12 yards from the 5 counts 5 yards and scores.
  Start();
  m.BallX = 499;
  m.YardsToGoal = 5;
  m.YardsToGo = 5;
  m.PlayResult = "RUN";
  m.RunPlay = 1;
  m.OffensePlay = 21;
  m.PlayGain = 12;
  m.BallNewX = 499 + 48;
  EXPECT_EQ(RunUntil(Step::AfterPlayBook, {Step::PointAfter}), Step::PointAfter);
  EXPECT_EQ(m.TeamStats(1, kRushes), 1);
  EXPECT_EQ(m.TeamStats(1, kRushingYards), 5);
  EXPECT_EQ(m.TeamStats(1, kLongestRun), 5);
  EXPECT_EQ(m.TeamScore(1, 1), 6);
  EXPECT_EQ(m.TeamScore(1, 7), 6);
  EXPECT_EQ(m.TeamStats(1, kFirstDowns), 1);  // a touchdown counts as a first down
  EXPECT_EQ(m.BallX, 507);                    // the try three yards out
  EXPECT_EQ(m.YardsToGoal, 3);
  EXPECT_GE(Count(Print(7, 28, 10, " TOUCHDOWN! ")), 1);
}

// One down update: the yards needed and gained, the flags that rule out a measurement, and what
// must be printed.
struct DownCase {
  const char* what;
  float to_go, gain, incomplete, auto_first_down;
  const char* verdict;  // nullptr: no measurement
  float down_after;     // after the snap check (1: a new series)
};

// A measurement comes when the play ends at most half a yard short. With 3.5 to go, a gain of 3
// leaves 0.5 and is measured; with 3.6 to go it leaves 0.6 and is not. A gain of 9.99 against
// 9.998999 is measured and found short.
TEST_F(PlayLoop, DownUpdateAndMeasurement) {
  const DownCase cases[] = {
      {"exactly ten yards on first and ten: measured, made it", 9.998999f, 10, 0, 0, " MADE IT!  ", 1},
      {"9.99 yards: measured, short", 9.998999f, 9.99f, 0, 0, " SHORT!    ", 2},
      {"half a yard short is measured", 3.5f, 3, 0, 0, " SHORT!    ", 3},
      {"more than half a yard short is not", 3.6f, 3, 0, 0, nullptr, 3},
      {"an incomplete pass is never measured", 0.3f, 0, 1, 0, nullptr, 3},
      {"an automatic first down is not measured", 0.3f, 0, 0, 1, nullptr, 1},
  };
  for (const DownCase& c : cases) {
    SCOPED_TRACE(c.what);
    m = MatchState{};
    Start();
    m.Down = 2;
    m.YardsToGo = c.to_go;
    m.PlayGain = c.gain;
    m.Incomplete = c.incomplete;
    m.AutoFirstDown = c.auto_first_down;
    m.BallNewX = m.BallX + 4 * c.gain;
    // The rows with a full ten to go are first downs, the others start on second. The exact
    // comparison works because both sides come from the same float literal.
    if (c.to_go == 9.998999f) m.Down = 1;
    const float down_before = m.Down;
    Step next = Do(DownUpdate);
    // DownUpdate counts the down up even when the first down was made; the return to 1 comes with
    // NewSeries, reached through SnapCheck further down.
    EXPECT_EQ(m.Down, down_before + 1);
    for (const char* v : {" MADE IT!  ", " SHORT!    "}) {
      EXPECT_EQ(Count(Print(7, 42, std::string(v) == " MADE IT!  " ? 10 : 12, v)),
                c.verdict && std::string(c.verdict) == v ? 1 : 0)
          << v;
    }
    EXPECT_TRUE(IsShown(m.Ledger, kChainNearItem));  // the chain markers are back
    if (next == Step::SnapCheck) next = Do(SnapCheck);
    if (next == Step::NewSeries) Do(NewSeries);
    EXPECT_EQ(m.Down, c.down_after);
  }
}

// PassDistance is 10 in all rows but belongs to this play in the first alone. The completion must
// move the ball 13 yards, or 52 units, the sack back 28 and the run on 24. The interception must
// leave it at 279, and using the stale 10 would put it 40 units off.
TEST_F(PlayLoop, PlayBookedAsAPassForAFoulAfterItKeepsItsSpot) {
  // A foul enforced after the play books it by its code; the spot must follow the play's
  // own yards, not the air distance of an earlier pass.
  struct Case {
    const char* what;
    float completed, sacked, run_play, intercepted, sack_yards, pass_gain, yards_after_catch;
    float ball_new_x;
  } cases[] = {
      {"completed pass: air distance and run after the catch", 1, 0, 0, 0, 0, 13, 3, 279 + 52},
      {"sack", 0, 1, 0, 0, -7, 0, 0, 279 - 28},
      {"quarterback run", 0, 0, 1, 0, 6, 0, 0, 279 + 24},
      {"interception", 0, 0, 0, 1, 0, 0, 0, 279},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m = MatchState{};
    Start();
    m.OffensePlay = 33;
    m.PassDistance = 10;  // this play's for the completion, an earlier pass's for the others
    m.PlayResult = "PASS";
    m.Completed = c.completed;
    m.Sacked = c.sacked;
    m.RunPlay = c.run_play;
    m.Intercepted = c.intercepted;
    // In the quarterback run row this field carries the six yards gained, so a positive value is a
    // run and a negative one a sack.
    m.SackYards = c.sack_yards;
    m.PassGain = c.pass_gain;
    m.YardsAfterCatch = c.yards_after_catch;
    m.PlayGain = c.pass_gain + c.sack_yards;
    EXPECT_EQ(Do(AfterPlayBook), Step::DownUpdate);
    EXPECT_EQ(m.BallNewX, c.ball_new_x);
    EXPECT_EQ(m.TeamStats(1, kPassAttempts), 1);
    Do(DownUpdate);
    // The spot and the yards to goal are kept separately and must still agree after the down
    // update.
    EXPECT_FLOAT_EQ((519 - m.BallNewX) / 4, m.YardsToGoal);
  }
}

// The run ends at 303 and the two return yards take 8 units off, giving 295. The runner keeps his
// rush and its six yards, and the return is booked for team 2.
TEST_F(PlayLoop, LostFumbleOnARunIsOneRush) {
  Start();
  m.PlayResult = "RUN";
  m.RunPlay = 1;
  m.OffensePlay = 23;
  m.RunYards = 6;
  m.PlayGain = 6;
  m.BallNewX = m.BallX + 24;
  m.FumbleLost = 1;
  m.ReturnYards = 2;
  EXPECT_EQ(RunUntil(Step::AfterPlayBook, {Step::NewSeries}), Step::NewSeries);
  EXPECT_EQ(m.TeamStats(1, kRushes), 1);
  EXPECT_EQ(m.TeamStats(1, kRushingYards), 6);
  EXPECT_EQ(m.TeamStats(2, kReturns), 1);
  EXPECT_EQ(m.TeamStats(2, kReturnYards), 2);
  EXPECT_EQ(m.Possession, 2);
  EXPECT_EQ(m.BallNewX, 279 + 24 - 8);  // the return goes back toward team 1's goal
  EXPECT_EQ(m.TeamStats(2, kFirstDowns), -1);  // the new series gives it back
}

// Which end zone the return reaches decides the outcome. Positions 110 and 115 both lie behind the
// goal line at 119, yet the first is a touchback because team 1 made the catch, and the second a
// touchdown because team 2 did. The try is then placed three yards out, at 119 + 12 = 131.
TEST_F(PlayLoop, InterceptionsEndInTheEndZones) {
  struct Case {
    const char* what;
    float passer, ball_new_x;
    Step expected;
    float possession_after, spot_after;
  } cases[] = {
      {"team 2 passes, returned past team 1's goal line: team 1's 20", 2, 110, Step::NewSeries, 1, 199},
      {"team 1 passes, returned past team 2's goal line: team 2's 20", 1, 530, Step::NewSeries, 2, 439},
      {"team 1 passes, returned into team 1's end zone: touchdown", 1, 115, Step::PointAfter, 2, 131},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m = MatchState{};
    Start();
    m.Possession = c.passer;
    // Three minus the team number gives the other team, 1 for 2 and 2 for 1.
    m.Defense = 3 - c.passer;
    m.PlayResult = "INT";
    m.Intercepted = 1;
    m.OffensePlay = 33;
    m.PassDistance = 10;
    m.ReturnYards = 30;
    m.PlayGain = 30;
    m.BallNewX = c.ball_new_x;
    EXPECT_EQ(RunUntil(Step::AfterPlayBook, {Step::NewSeries, Step::PointAfter}), c.expected);
    EXPECT_EQ(m.Possession, c.possession_after);
    EXPECT_EQ(m.BallNewX, c.spot_after);
    EXPECT_EQ(m.TeamStats(c.passer, kInterceptionsThrown), 1);
    EXPECT_EQ(m.TeamStats(c.passer, kPassAttempts), 1);
    EXPECT_EQ(m.TeamStats(3 - c.passer, kReturns), 1);
    EXPECT_EQ(m.ClockStopped, 1);
  }
}

// Five yards from the 6 would be more than half the distance, so the foul is cut to three. The
// ball moves from 495 to 507, the yards to go fall from 4 to 1, and the down stays at 3.
TEST_F(PlayLoop, PreSnapFoulIsHalfTheDistanceAndTheDownIsPlayedAgain) {
  Start();
  m.Down = 3;
  m.YardsToGo = 4;
  m.YardsToGoal = 6;
  m.BallX = 519 - 24;
  m.PlayResult = "PEN";
  m.PreSnapPenalty = 1;
  m.DefensePenalty = 1;
  m.PenaltyYards = 5;
  // The foul comes before the snap, so the ball must return to this row instead of staying at the
  // 180 that Start gave it.
  m.SnapY = 175;
  EXPECT_EQ(Do(AfterPlayBook), Step::DownUpdate);
  EXPECT_EQ(m.PenaltyYards, 3);
  EXPECT_EQ(m.BallNewX, 519 - 12);
  EXPECT_EQ(m.TeamStats(2, kPenalties), 1);
  EXPECT_EQ(m.TeamStats(2, kPenaltyYards), 3);
  EXPECT_EQ(m.PlayGain, 3);
  EXPECT_EQ(m.ClockStopped, 1);
  EXPECT_EQ(m.BallY, 175);
  Do(DownUpdate);
  EXPECT_EQ(m.Down, 3);
  EXPECT_EQ(m.YardsToGo, 1);
  EXPECT_EQ(m.YardsToGoal, 3);
}

// All listed fields start at 1, so one that the set-up fails to clear is caught. A new per-play
// field belongs in this list, since a value left over would be booked on the next play.
TEST_F(PlayLoop, SnapSetUpClearsThePlayAndPlacesTheBall) {
  Start();
  float* flags[] = {&m.OnsideKick, &m.GoForIt, &m.KickGood, &m.Intercepted, &m.PenaltyAfterPlay,
                    &m.FumblePending, &m.FumbleLost, &m.Sacked, &m.RunPlay, &m.Completed,
                    &m.PuntReturned, &m.PuntOutOfBounds, &m.BlockDefense, &m.PatTry,
                    &m.OffsettingPenalties, &m.RunYards, &m.YardsAfterCatch, &m.SackYards, &m.PassGain,
                    &m.ReturnYards, &m.BlockedKickReturn, &m.FumbleYards,
                    // and the outcomes of the last kick or foul
                    &m.KickBlocked, &m.BlockedKickYards, &m.LossOfDown, &m.AutoFirstDown,
                    &m.InterferenceCall, &m.PuntInPlay, &m.KickoffInPlay, &m.Incomplete, &m.PlayGain,
                    &m.KickoffReturnYards, &m.KickoffPending};
  for (float* f : flags) *f = 1;
  m.PassDistance = 12;  // kept: the next play's clock reads it
  m.RestartAnswer = "Y";
  // 463 leaves (519 - 463) / 4 = 14 yards to goal, and the ball marker is drawn six units to its
  // left, at 457.
  m.BallNewX = 463;
  m.BallNewY = 230;
  m.ClockStopped = 1;
  session_->ClearTrace();
  EXPECT_EQ(Do(SnapSetup), Step::DefenseCall);
  for (float* f : flags) EXPECT_EQ(*f, 0) << "flag " << (f - flags[0]);
  EXPECT_EQ(m.PassDistance, 12);
  EXPECT_EQ(m.RestartAnswer, "N");
  EXPECT_EQ(m.BallX, 463);
  EXPECT_EQ(m.BallY, 192);  // limited to 165..192
  EXPECT_EQ(m.SnapY, 192);
  EXPECT_EQ(m.BallMarkerX, 457);
  EXPECT_EQ(m.YardsToGoal, 14);
  EXPECT_EQ(m.BallOnYardLine, 14);
  EXPECT_EQ(m.DrivePlays, 1);
  EXPECT_EQ(m.ClockMinutes, 15);  // the clock was stopped: no time before the snap
  EXPECT_EQ(Count(Print(2, 47, 15, "\u25ba")), 1);  // the ball is in the right half
  EXPECT_EQ(Count(Print(4, 47, 15, "1")), 1);
  EXPECT_EQ(Count(Print(2, 49, 15, "14")), 1);
}

// The foul moves the ball 1.5 yards, or 6 units, from 507 to 513. Both 1.5 and 3 are exact as
// floats, so the plain comparison holds.
TEST_F(PlayLoop, AcceptedFoulOnATryIsTriedAgainFromTheNewSpot) {
  Start();
  m.PatTry = 1;
  m.BallX = m.BallNewX = 507;
  m.YardsToGoal = 3;
  m.YardsToGo = 3;
  m.PlayResult = "PEN";
  m.DefensePenalty = 1;
  m.PenaltyYards = 1.5f;
  m.SnapY = 180;
  EXPECT_EQ(Do(AfterPlayBook), Step::PointAfter);
  EXPECT_EQ(m.BallX, 513);
  EXPECT_EQ(m.YardsToGoal, 1.5f);
  EXPECT_EQ(m.ClockStopped, 1);
  EXPECT_EQ(m.TeamStats(2, kPenalties), 1);
}

// Down 5 means that fourth down has been used up. The ball stays at 339, but team 2 heads for the
// goal line at 119, so it has (339 - 119) / 4 = 55 yards to go.
TEST_F(PlayLoop, TurnoverOnDowns) {
  Start();
  m.Down = 5;
  m.BallNewX = 339;
  EXPECT_EQ(Do(SnapSetup), Step::ChangeOfPossession);
  EXPECT_GE(Count(Print(7, 42, 12, " TURNOVER   ")), 1);
  EXPECT_EQ(Do(ChangeOfPossession), Step::NewSeries);
  Do(NewSeries);
  EXPECT_EQ(m.Possession, 2);
  EXPECT_EQ(m.Down, 1);
  EXPECT_EQ(m.FirstDownX, 339);
  EXPECT_EQ(m.YardsToGoal, 55);
  EXPECT_TRUE(IsShown(m.Ledger, kPossessionTeam2Item));
  EXPECT_FALSE(IsShown(m.Ledger, kPossessionTeam1Item));
}

// More than 100 yards to goal puts the ball behind the offence's own goal line. Possession stays
// with team 1, because the team that gave up the safety kicks next.
TEST_F(PlayLoop, SafetyScoresTwoForTheDefenceAndTheSameTeamKicks) {
  Start();
  m.YardsToGoal = 100.5f;
  EXPECT_EQ(Do(SnapCheck), Step::Safety);
  EXPECT_EQ(Do(Safety), Step::Kickoff);
  EXPECT_EQ(m.TeamScore(2, 1), 2);
  EXPECT_EQ(m.TeamScore(2, 7), 2);
  EXPECT_EQ(m.TeamStats(2, kSafeties), 1);
  EXPECT_EQ(m.Possession, 1);
  EXPECT_EQ(m.SafetyKick, 1);
  EXPECT_GE(Count(Print(7, 28, 12, " SAFETY !   ")), 1);
}

// In period 5 the touchdown leads straight to the period end with no try. The six points go to
// that period's column and to column 7, the total.
TEST_F(PlayLoop, OvertimeTouchdownEndsThePeriodAtOnce) {
  Start();
  m.Quarter = 5;
  m.YardsToGoal = 0;
  EXPECT_EQ(Do(SnapCheck), Step::Touchdown);
  EXPECT_EQ(Do(Touchdown), Step::PeriodEnd);
  EXPECT_EQ(m.TeamScore(1, 5), 6);
  EXPECT_EQ(m.TeamScore(1, 7), 6);
}

// The first two rows cover touchbacks, the rest the tempo of the new offence. A deficit of 12 in
// the fourth quarter turns quick mode on and a lead of 12 slow mode, while the second quarter's
// two minutes bring quick mode even with a lead of 20.
TEST_F(PlayLoop, ChangeOfPossessionTouchbacksAndTempo) {
  struct Case {
    const char* what;
    float kicker, ball_new_x, quarter, two_minute, receiver_lead;
    float spot, quick, slow;
  } cases[] = {
      {"team 2 receives behind its goal line: its 20", 1, 530, 1, 0, 0, 439, 0, 0},
      {"team 1 receives behind its goal line: its 20", 2, 100, 1, 0, 0, 199, 0, 0},
      {"4th quarter, new offence 12 behind: quick", 1, 300, 4, 0, -12, 300, 1, 0},
      {"4th quarter, new offence 12 ahead: slow", 1, 300, 4, 0, 12, 300, 0, 1},
      {"two minutes of the 2nd quarter: quick", 1, 300, 2, 1, 20, 300, 1, 0},
      {"two minutes of the 4th, new offence ahead: no hurry", 1, 300, 4, 1, 3, 300, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m = MatchState{};
    Start();
    m.Possession = c.kicker;
    m.Defense = 3 - c.kicker;
    // Start marked team 1, so the marker is first put on the kicking team; the check below then
    // shows that it really changes sides.
    PutPossessionMarker(m, m.Possession);
    m.BallNewX = c.ball_new_x;
    m.Quarter = c.quarter;
    m.TwoMinuteMode = c.two_minute;
    m.TeamScore(3 - c.kicker, 7) = 20 + c.receiver_lead;
    m.TeamScore(c.kicker, 7) = 20;
    // Both modes start on, so an expected 0 proves that the change of possession clears what the
    // last offence had set.
    m.QuickMode = 1;
    m.SlowDown = 1;
    EXPECT_EQ(Do(ChangeOfPossession), Step::NewSeries);
    EXPECT_EQ(m.Possession, 3 - c.kicker);
    EXPECT_EQ(m.BallNewX, c.spot);
    EXPECT_EQ(m.QuickMode, c.quick);
    EXPECT_EQ(m.SlowDown, c.slow);
    EXPECT_EQ(IsShown(m.Ledger, kQuickModeItem), c.quick == 1);
    EXPECT_EQ(m.ClockStopped, 1);
    EXPECT_EQ(m.FirstDownMarkerShown, 0);
    EXPECT_FALSE(IsShown(m.Ledger, kChainNearItem));
    EXPECT_TRUE(IsShown(m.Ledger, m.Possession == 1 ? kPossessionTeam1Item : kPossessionTeam2Item));
  }
}

// Covers how AfterPlay settles the gain before booking: the pass gain for a completion, the return
// for an interception, the rush for a run. The last row also changes PASS to RUN, which the
// booking goes by.
TEST_F(PlayLoop, AfterPlayShowsTheOutcomeAndSetsTheBooking) {
  struct Case {
    const char* what;
    float incomplete, completed, intercepted, run_play, code;
    const char* result_before;
    std::vector<std::string> shown;
    const char* result_after;
    float gain_after;
  };
  const std::string incomplete = Print(7, 42, 13, " INCOMPLETE ");
  const Case cases[] = {
      {"incomplete pass", 1, 0, 0, 0, 33, "PASS", {incomplete}, "PASS", 0},
      {"the spike grounds the ball without a word", 1, 0, 0, 0, 38, "PASS", {}, "PASS", 0},
      {"completion: the air yards and the run after the catch", 0, 1, 0, 0, 33, "PASS",
       {Print(7, 42, 10, " COMPLETE   ")}, "PASS", 15},
      {"interception: the gain is the return", 0, 0, 1, 0, 33, "INT",
       {Print(7, 42, 12, " INTERCEPTS"), "TONE\t800\t10"}, "INT", 7},
      {"a quarterback run out of a pass call is booked as a run", 0, 0, 0, 1, 33, "PASS", {}, "RUN", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m = MatchState{};
    Start();
    session_->ScriptRnd({0.9f, 0.9f});  // no fumble, no foul on the return
    m.OffensePlay = c.code;
    m.PlayResult = c.result_before;
    m.Incomplete = c.incomplete;
    m.Completed = c.completed;
    m.Intercepted = c.intercepted;
    m.RunPlay = c.run_play;
    // The incomplete rows are given 15 yards on purpose, and their expected gain of 0 shows that
    // the value is ignored.
    m.PassGain = c.intercepted == 1 || c.run_play == 1 ? 0.0f : 15.0f;  // nothing counts when incomplete
    m.RunYards = c.run_play == 1 ? 6.0f : 0.0f;
    m.ReturnYards = c.intercepted == 1 ? 7.0f : 0.0f;
    // Drops what Start printed, so the counts below cover AfterPlay alone.
    session_->ClearTrace();
    EXPECT_EQ(Do(AfterPlay), Step::AfterPlayClock);
    EXPECT_EQ(m.PlayResult, c.result_after);
    EXPECT_EQ(m.PlayGain, c.gain_after);
    for (const std::string& line : c.shown) EXPECT_EQ(Count(line), 1) << line;
    if (c.code == 38) {
      EXPECT_EQ(Count(incomplete), 0);
    }
  }
}

// The eight-yard run must leave no mark: spot, gain, clock, down and rushing count all end as if
// the play had not been run.
TEST_F(PlayLoop, OffsettingFoulsReplayTheDownWithoutTime) {
  Start();
  session_->ScriptRnd({0.9f});  // no fumble
  m.OffensePlay = 21;
  m.PlayResult = "RUN";
  m.RunPlay = 1;
  m.RunYards = 8;
  m.BallNewX = m.BallX + 32;
  m.OffsettingPenalties = 1;
  m.PenaltyYards = 5;
  m.ClockStopped = 0;
  m.Down = 2;
  m.PenaltyFlagX = 300;
  // The flag has to be on the screen first, or the check that it was taken away would pass without
  // testing anything.
  Within([&] { Show(m, kFlagItem, ImageId::kPenaltyFlag, m.PenaltyFlagX, 110); });
  session_->ClearTrace();
  EXPECT_EQ(Do(AfterPlay), Step::SnapCheck);
  EXPECT_EQ(Count(Print(7, 28, 12, " OFFSETTING")), 1);
  EXPECT_EQ(Count(Print(7, 42, 12, " PENALTIES ")), 1);
  EXPECT_FALSE(IsShown(m.Ledger, kFlagItem));
  EXPECT_EQ(m.PlayGain, 0);
  EXPECT_EQ(m.BallNewX, m.BallX);  // the ball goes back to the line
  EXPECT_EQ(m.ClockStopped, 1);
  EXPECT_EQ(m.ClockMinutes, 15);
  EXPECT_EQ(m.Down, 2);
  EXPECT_EQ(m.TeamStats(1, kRushes), 0);
}

// The message and the clock are separate decisions: a play in the first quarter prints the message
// while the clock runs on. In the fourth quarter exactly five minutes still stops it and 5.5 does
// not. Late in overtime period 6 stops it and period 5 does not.
TEST_F(PlayLoop, OutOfBoundsStopsTheClockOnlyLateInAHalf) {
  struct Case {
    const char* what;
    float quarter, clock, two_minute, incomplete, penalty_yards;
    float stopped;
    int shown;  // " WENT OB!!  " printed
  } cases[] = {
      {"first quarter: the clock runs on", 1, 3, 0, 0, 0, 0, 1},
      {"two-minute mode of the 2nd quarter", 2, 1.5f, 1, 0, 0, 1, 1},
      {"4th quarter, five minutes left", 4, 5, 0, 0, 0, 1, 1},
      {"4th quarter, more than five left", 4, 5.5f, 0, 0, 0, 0, 1},
      {"overtime period 6, late", 6, 4, 0, 0, 0, 1, 1},
      {"overtime period 5, late: runs on", 5, 4, 0, 0, 0, 0, 1},
      {"an incomplete pass says nothing", 1, 3, 0, 1, 0, 0, 0},
      {"a foul on the play says nothing", 1, 3, 0, 0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m = MatchState{};
    Start();
    m.Quarter = c.quarter;
    m.ClockMinutes = c.clock;
    m.TwoMinuteMode = c.two_minute;
    m.Incomplete = c.incomplete;
    m.PenaltyYards = c.penalty_yards;
    m.WentOutOfBounds = 1;
    m.ClockStopped = 0;
    m.PlayResult = "RUN";
    m.OffensePlay = 25;
    m.PlayGain = 4;
    m.BallNewX = m.BallX + 16;
    session_->ClearTrace();
    EXPECT_EQ(Do(AfterPlayBook), Step::DownUpdate);
    EXPECT_EQ(m.ClockStopped, c.stopped);
    EXPECT_EQ(Count(Print(7, 42, 15, " WENT OB!!  ")), c.shown);
  }
}

// The first two keys are the defence's call and the last two the offence's. A kick flag set
// beforehand outranks the run 21 that was called, and the spike, 38, is the one row that stops the
// clock.
TEST_F(PlayLoop, FunctionKeyKicksAndTheSpikeAfterTheCall) {
  struct Case {
    const char* what;
    const char* keys;
    float field_goal_try, quick_kick;
    float possession;
    Step expected;
    std::string shown;
    float stopped;
  } cases[] = {
      {"F5 in range: field goal attempt, visitor's colour", "1121", 1, 0, 1, Step::PlaceKick,
       Print(7, 42, 14, " FG ATTEMPT "), 0},
      {"F5 far out: quick kick, home colour", "1121", 0, 1, 2, Step::Punt, Print(7, 42, 11, " QUICK KICK "), 0},
      {"the spike stops the clock", "1138", 0, 0, 1, Step::Huddle, Print(7, 42, 14, " OF:Grnds"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m = MatchState{};
    Start(c.keys);
    m.Possession = c.possession;
    m.Defense = 3 - c.possession;
    m.FieldGoalTry = c.field_goal_try;
    m.QuickKick = c.quick_kick;
    m.KickerRange = 0;
    m.ClockStopped = 0;
    Do(DefenseCall);
    EXPECT_EQ(Do(OffenseCall), c.expected);
    EXPECT_EQ(Count(c.shown), 1);
    EXPECT_EQ(m.ClockStopped, c.stopped);
    EXPECT_EQ(m.KickerRange, c.field_goal_try == 1 ? 40 : 0);  // the range only for the field goal
  }
}

// The play log has a line for every kick that was taken, and none for one whose huddle ran into
// the two-minute warning or the period end. A try missed after a touchdown on the period's last
// play books no statistic at all, yet it was kicked.
TEST_F(PlayLoop, PlayLogHasALineForEveryKickTaken) {
  struct Case {
    const char* what;
    Step start;
    float quarter, clock, stopped;
    Step stop;
    int lines;
  } cases[] = {
      {"a try missed with no time left", Step::PointAfter, 2, 0, 1, Step::PeriodEnd, 1},
      {"a field goal whose huddle reaches the two-minute warning", Step::PlaceKick, 2, 2.05f, 0,
       Step::DefenseCall, 0},
      {"a punt whose huddle ends the period", Step::Punt, 1, 0.2f, 0, Step::PeriodEnd, 0},
  };
  testing_support::TempDir dir("playlog-kick", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m = MatchState{};
    Start();
    m.TeamRating(1, kFieldGoalRate) = 0;  // no accuracy: never good
    m.Quarter = c.quarter;
    m.ClockMinutes = c.clock;
    m.ClockStopped = c.stopped;
    m.DefensePlay = 11;
    if (c.start == Step::PointAfter) {
      // The try starts three yards out, and 507 is 519 less 12 units, so spot and distance agree
      // as they do after a real touchdown.
      m.BallX = m.BallNewX = 507;
      m.YardsToGoal = m.YardsToGo = 3;
    }
    const std::string path = (dir / "playlog.jsonl").string();
    PlayLog log;
    log.Open(path);
    // RunUntil also reports the boundary of the step it stops at. The log needs that one to drop a
    // kick that was not taken, or to close one that was.
    EXPECT_EQ(RunUntil(c.start, {c.stop}, &log), c.stop);
    log.Finish(m);  // writes the open line, as the next action would
    log.Open("");  // closes the file
    std::ifstream in(path);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
      ++lines;
      EXPECT_NE(line.find(c.start == Step::Punt ? "\"action\":\"punt\"" : "\"action\":\"place kick\""),
                std::string::npos)
          << line;
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(FunctionKeys, OnlySetFlags) {
  // The keys arrive while a key is awaited; F10 toggles QuickMode, its marker comes at the
  // next check point of the loop, never from the handler.
  screen::testing::Options options;
  // The X satisfies the first wait and the Y the second. The function keys between them are
  // handled during the second wait and are not returned as input.
  options.keys = "X{F10}{F5}{F9}{F1}{F2}{F2}{F7}{F6}{F8}{F3}{F4}Y";
  screen::testing::Session session(std::move(options));
  MatchState m;
  ASSERT_EQ(session.Run([&] {
    StartProgram(m);
    m.AnimSpeed = 1;
    m.YardsToGoal = 60;
    screen::InputKeys(1);  // the traps are armed: the function keys come during the next wait
    screen::InputKeys(1);
  }), screen::kStatusOk);
  EXPECT_EQ(m.QuickMode, 1);
  // The key has changed QuickMode but drawn nothing; the marker appears after SyncQuickModeMarker
  // runs below, once the images exist.
  EXPECT_FALSE(IsShown(m.Ledger, kQuickModeItem));
  EXPECT_EQ(m.QuickKick, 1);  // 60 yards out: F5 is a quick kick
  EXPECT_EQ(m.FieldGoalTry, 0);
  EXPECT_EQ(m.SaveKey, 1);
  EXPECT_EQ(m.Team1Computer, 1);
  EXPECT_EQ(m.Team2Computer, 0);  // toggled twice
  EXPECT_EQ(m.SoundLength, 0);
  EXPECT_EQ(m.AnimSpeed, 2);
  EXPECT_EQ(m.ToggleF8, 1);
  EXPECT_EQ(m.TimeOutKey, 1);
  EXPECT_EQ(m.OnsideKick, 0);  // only while OnsideAllowed
  EXPECT_EQ(m.Pi, 4.0f * std::atan(1.0f));
  ASSERT_EQ(session.Run([&] {
    TeamFigures(m, 1, 1);
    TeamFigures(m, 2, 2);
    MakeImages(m);
    SyncQuickModeMarker(m);
  }), screen::kStatusOk);
  EXPECT_TRUE(ShowsAt(m.Ledger, kQuickModeItem, ImageId::kQuickModeMarker, 320, 72));
}

// Reading stops at the first character that is no part of a number, so "2A" gives 2 and "A2" gives
// 0. A leading blank or minus sign is accepted.
TEST(CodeValue, LeadingDigitsElseZero) {
  struct Case {
    const char* keys;
    float value;
  } cases[] = {{"21", 21}, {"60", 60}, {"2A", 2}, {"A2", 0}, {"AB", 0}, {" 5", 5}, {"\r\r", 0}, {"-1", -1}, {"1.", 1}};
  for (const Case& c : cases) EXPECT_EQ(CodeValue(c.keys), c.value) << c.keys;
  // Holds codes from the gaps inside the range as well as 0, 19 and 61 from outside it, so a plain
  // range check would not pass.
  for (float code : {39.0f, 40.0f, 41.0f, 46.0f, 50.0f, 51.0f, 56.0f, 59.0f, 61.0f, 0.0f, 19.0f}) {
    EXPECT_FALSE(AcceptedOffenseCode(code)) << code;
  }
  for (float code : {20.0f, 38.0f, 42.0f, 45.0f, 52.0f, 55.0f, 60.0f}) EXPECT_TRUE(AcceptedOffenseCode(code)) << code;
  // The name index can differ from the code: 60 takes its name from entry 41 and 53 from entry 43,
  // while 38 uses its own.
  EXPECT_EQ(OffenseNameIndexOf(60), 41);
  EXPECT_EQ(OffenseNameIndexOf(53), 43);
  EXPECT_EQ(OffenseNameIndexOf(38), 38);
}

}  // namespace
}  // namespace match
