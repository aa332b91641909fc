// Run and pass resolution with scripted random draws: each case lists the draws of the
// resolution in their order; the animation that follows gets neutral draws of 0.5.
#include "match/rules/resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screen/testing.h"

namespace match {
namespace {

// A draw whose natural logarithm is -n.
float LogOf(float n) { return std::exp(-n); }

// Both teams get the same ratings, so a case turns on its plays, ball position and draws. The
// expected figures in the tables below are worked out from these numbers: changing the rushing
// average of 4, for instance, means recomputing the run yards of every row that uses it.
MatchState NewMatch(float team) {
  MatchState m;
  for (int t = 1; t <= 2; ++t) {
    m.TeamRating(t, kSackRate) = 0.1f;
    m.TeamRating(t, kQbEscapeRate) = 0.1f;
    m.TeamRating(t, kIncompletionFactor) = 0.2f;
    m.TeamRating(t, kInterceptionFactor) = 0.05f;
    m.TeamRating(t, kDeepPassFactor) = 10;
    m.TeamRating(t, kInterceptionReturnAverage) = 10;
    m.TeamRating(t, kQbRunAverage) = 5;
    m.TeamRating(t, kRushAverage) = 4;
    m.TeamRating(t, kFumbleRate) = 0.1f;
  }
  m.Possession = team;
  // Teams are numbered 1 and 2, so 3 - team names the other one.
  m.Defense = 3 - team;
  m.Quarter = 1;
  m.ClockMinutes = 10;
  m.Down = 1;
  m.YardsToGo = 9.998999f;
  m.AnimSpeed = 1;
  // Twelve blanks are the resting state of the message; the pass test expects the same string
  // again after the play.
  m.PlayMessage = "            ";
  return m;
}

// Runs `resolve` with the draws, padded for the animation, headless and without drawing.
void RunWithDraws(MatchState& m, std::vector<float> draws, void (*resolve)(MatchState&)) {
  screen::testing::Options options;
  options.draw = false;
  screen::testing::Session session(std::move(options));
  // The padding goes behind the scripted draws, so the resolution uses up the case's own numbers
  // first. A row that lists too few draws does not stop the test: the resolution simply reads 0.5
  // for the rest.
  draws.insert(draws.end(), 400, 0.5f);
  session.ScriptRnd(draws);
  int status = session.Run([&] { resolve(m); });
  // A fatal assertion leaves just this helper, not the test that called it, so after a failed
  // session the caller's own checks still run and may report further failures.
  ASSERT_EQ(status, screen::kStatusOk) << session.fatal_message();
}

// Rows fill the members by position, so a new member or a changed order must be carried through
// every row. The last two members are expectations, the ones before them input.
struct RunCase {
  const char* what;
  float team, play, defense, yards_to_goal, ball_y, ball_new_y;
  std::vector<float> draws;
  float run_yards;
  float out_of_bounds;
};

// The draw e1 stands for an exponential value of 1, which makes the yards easy to trace. Ordinary
// run: 1.05 x 4 x 1 = 4.2, and 4.2 x 0.8 = 3.36 against the 5-2. Sweep: 2 x 4 x 1.2 - 4 = 5.6, so
// the matchup factor scales the gain before the 4 yards of depth come off. Dive: 4 x 0.999 - 1 =
// 2.996. From the 5, a run of 2 x 4.2 = 8.4 passes the goal line and is set to 5 + 5 = 10.
TEST(ResolveRun, YardsAndSidelineByTable) {
  const float e1 = LogOf(1);
  const std::vector<RunCase> cases = {
      {"ordinary run against the 4-3: mean 1.05 x average", 1, 21, 11, 50, 180, 180, {e1, 0.5f}, 4.2f, 0},
      {"sweep against the 3-4: 4 deep, twice the average, x 1.2", 1, 25, 10, 50, 180, 180,
       {0.5f, e1, 0.5f}, 5.6f, 0},
      {"<Sweep against Bltz-L: x 0.8", 1, 26, 13, 50, 180, 180, {0.5f, e1, 0.5f}, 2.4f, 0},
      {"5-2 slows every run", 1, 23, 12, 50, 180, 180, {e1, 0.5f}, 3.36f, 0},
      {"dive at most 3", 1, 29, 18, 50, 180, 180, {0.5f, 0.999f, 0.5f}, 2.996f, 0},
      {"dive loses at most 1", 1, 29, 18, 50, 180, 180, {0.5f, 0.0001f, 0.5f}, -0.9996f, 0},
      {"inside the 10 cut to 70 %", 1, 21, 11, 9, 180, 180, {e1, 0.5f}, 2.94f, 0},
      {"breakaway above 20 yards", 1, 21, 18, 80, 180, 180, {LogOf(5), 0.7f, e1}, 59.4f, 0},
      {"no breakaway at 20 or less", 1, 21, 11, 80, 180, 180, {LogOf(4), 0.7f}, 16.8f, 0},
      {"past the goal line: five yards deep", 1, 21, 11, 5, 180, 180, {LogOf(2), 0.5f}, 10, 0},
      {"team 1 Sweep> near the low sideline (BallNewY)", 1, 25, 10, 50, 180, 160,
       {0.5f, e1, 0.5f, 0.36f, 0.1f}, 5.6f, 1},
      {"team 1 <Sweep on the same draws stays in", 1, 26, 10, 50, 180, 160,
       {0.5f, e1, 0.5f, 0.36f, 0.1f}, 5.6f, 0},
      {"team 1 <Revrs toward the high sideline", 1, 28, 11, 50, 180, 185,
       {0.5f, e1, 0.5f, 0.1f, 0.36f}, 4.0f, 1},
      {"team 2 tests BallY: middle band, no draw", 2, 26, 10, 50, 180, 160, {0.5f, e1, 0.5f}, 5.6f, 0},
      {"team 2 Sweep> near y 192", 2, 25, 10, 50, 191, 191, {0.5f, e1, 0.5f, 0.45f, 0.1f}, 5.6f, 1},
      {"a run between the tackles never goes out here", 1, 23, 11, 50, 180, 160, {e1, 0.5f, 0.99f, 0.99f},
       4.2f, 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    MatchState m = NewMatch(c.team);
    m.OffensePlay = c.play;
    m.DefensePlay = c.defense;
    m.YardsToGoal = c.yards_to_goal;
    // Four x units make a yard. Team 1 attacks the goal line at 519 and team 2 the one at 119, so
    // 50 yards to go is x 319 for either.
    m.BallX = c.team == 1 ? 519 - 4 * c.yards_to_goal : 119 + 4 * c.yards_to_goal;
    // The two y values are set apart because the sideline test reads BallNewY for team 1 and BallY
    // for team 2; rows with 180 and 160 tell the two apart.
    m.BallY = c.ball_y;
    m.BallNewY = c.ball_new_y;
    RunWithDraws(m, c.draws, ResolveRun);
    EXPECT_EQ(m.PlayResult, "RUN");
    EXPECT_EQ(m.RunPlay, 1);
    // The draws pass through exp and log in float, so yards are compared with a tolerance, while
    // the flags are compared exactly.
    EXPECT_NEAR(m.RunYards, c.run_yards, 1e-3f);
    EXPECT_EQ(m.WentOutOfBounds, c.out_of_bounds);
    const float dir = c.team == 1 ? 1.0f : -1.0f;
    // The new position must follow from the final yards, after any limit at the goal line: 10
    // yards from the 5 takes team 1 from x 499 to 539.
    EXPECT_NEAR(m.BallNewX, m.BallX + dir * 4 * m.RunYards, 1e-3f);
  }
}

// offense_play is the play expected after the resolution, which may differ from the one called: 42
// turns into 38 when thrown away and into 30 when dumped off.
struct PassCase {
  const char* what;
  float play, yards_to_goal;
  std::vector<float> draws;
  const char* result;
  float offense_play, incomplete, completed, intercepted, sacked, run_play;
  float sack_yards, pass_distance, yards_after_catch, return_yards;
  const char* message;
};

// The first draw decides the pressure, so rows that should get the throw away open with 0.9, well
// above the 0.25 limit. A catch that would end beyond the goal is set to five yards past it by
// adjusting the yards after the catch: from the 8, 8 + 5 - 11.05215 = 1.94785; from the 20, 20 + 5
// - 29.85 = -4.85, a negative value that is expected here.
TEST(ResolvePass, OutcomesByTable) {
  const float e1 = LogOf(1);
  const float e2 = LogOf(2);
  // Pressure against the 4-3: sacked below 0.1, the quarterback runs below 0.2, rid of the
  // ball up to 0.25 (1.5 x sack rate + escape rate).
  const std::vector<PassCase> cases = {
      {"sack: six yards and an exponential part", 33, 50, {0.05f, e1}, "SACK", 33, 0, 0, 0, 1, 0, -7, 0, 0, 0,
       " GOT HIM!! "},
      {"the quarterback runs", 33, 50, {0.15f, e2}, "RUN", 33, 0, 0, 0, 0, 1, 10, 0, 0, 0, " QB RUNS    "},
      {"a scramble has no limit at the goal line (the booking limits it)", 33, 4, {0.15f, e2}, "RUN", 33, 0, 0, 0, 0, 1, 10, 0, 0, 0,
       " QB RUNS    "},
      {"thrown away: the spike", 42, 50, {0.22f, 0.95f}, "PASS", 38, 1, 0, 0, 0, 0, 0, 0, 0, 0, " THROW AWAY "},
      {"dumped off to the fullback, resolved as play 30", 42, 50, {0.22f, 0.5f, 0.5f, 0.9f, 0.5f, 0.5f},
       "PASS", 30, 0, 1, 0, 0, 0, 0, 13.49859f, 0, 0, " OUT TO FB "},
      {"the spike is never pressured", 38, 50, {0.01f}, "PASS", 38, 1, 0, 0, 0, 0, 0, 0, 0, 0, "            "},
      {"screen: behind the line, eight yards after the catch", 36, 50, {0.9f, 0.5f, 0.5f, 0.99f, e1, 0.5f},
       "PASS", 36, 0, 1, 0, 0, 0, 0, -1, 8, 0, "            "},
      {"deep pass inside the 30 flies half as far; caught deep, gains five past the goal", 52, 20, {0.9f, 0.99f, 0.99f, LogOf(0.5f), 0.5f}, "PASS", 52,
       0, 1, 0, 0, 0, 0, 29.85f, -4.85f, 0, "            "},
      {"deep pass at most 15 yards past the goal", 52, 10, {0.9f, 0.99f, 0.99f}, "PASS", 52, 1, 0, 0, 0, 0, 0, 0,
       0, 0, "            "},
      {"long pass beyond the end line is incomplete", 42, 5, {0.9f, 0.5f, 0.99f}, "PASS", 42, 1, 0, 0, 0, 0, 0,
       32.59603f, 0, 0, "            "},
      {"caught in the end zone: the gain is five yards past the goal", 30, 8,
       {0.9f, 0.0001f, 0.99f, 0.7f, e1, 0.5f}, "PASS", 30, 0, 1, 0, 0, 0, 0, 11.05215f, 1.94785f, 0,
       "            "},
      {"hook inside the 10: the depth is 0.5, its draw still made", 33, 9.9f,
       {0.9f, 0.99f, 0.01f, 0.99f, 0.5f, 0.5f}, "PASS", 33, 0, 1, 0, 0, 0, 0, 19.54502f, -4.64502f, 0,
       "            "},
      {"inside the 10 the coverage is 1.1: intercepted where the 4-3's 1.0 lets it be caught", 36, 8,
       {0.9f, 0.5f, 0.5f, 0.266f, e1}, "INT", 36, 0, 0, 1, 0, 0, 0, -1, 0, 40, "            "},
      {"Hail Mary: 60 yards in the air", 60, 80, {0.9f, 0.99f, e1, 0.5f}, "PASS", 60, 0, 1, 0, 0, 0, 0, 60,
       15, 0, "            "},
      {"Hail Mary inside the 50: 50 yards, caught in the end zone", 60, 45, {0.9f, 0.99f, e1, 0.5f}, "PASS",
       60, 0, 1, 0, 0, 0, 0, 50, 0, 0, "            "},
      {"intercepted between the incompletion chance and the limit", 33, 50, {0.9f, 0.5f, 0.5f, 0.5f, e1, 0.5f},
       "INT", 33, 0, 0, 1, 0, 0, 0, 22.6403f, 0, 10, "            "},
      {"interception of a square-out returns 10 + exponential", 35, 50, {0.9f, 0.5f, 0.5f, 0.5f, e1}, "INT", 35,
       0, 0, 1, 0, 0, 0, 22.6403f, 0, 20, "            "},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.what);
    MatchState m = NewMatch(1);
    m.OffensePlay = c.play;
    // The index has to match the play, as play less 19: play 33 has index 14.
    m.OffenseIndex = c.play - 19;
    m.DefensePlay = 11;
    m.YardsToGoal = c.yards_to_goal;
    m.BallX = 519 - 4 * c.yards_to_goal;
    m.BallY = m.BallNewY = 180;
    // Starting from 1 means that the 0 expected after a sack has to be written by the resolution.
    m.ClockStopped = 1;
    RunWithDraws(m, c.draws, ResolvePass);
    EXPECT_EQ(m.PlayResult, c.result);
    EXPECT_EQ(m.OffensePlay, c.offense_play);
    EXPECT_EQ(m.Incomplete, c.incomplete);
    EXPECT_EQ(m.Completed, c.completed);
    EXPECT_EQ(m.Intercepted, c.intercepted);
    EXPECT_EQ(m.Sacked, c.sacked);
    EXPECT_EQ(m.RunPlay, c.run_play);
    // SackYards also carries the quarterback's run, told apart by sign: a sack gives -(6 + 1) =
    // -7, a scramble 2 x 5 = +10.
    EXPECT_NEAR(m.SackYards, c.sack_yards, 1e-3f);
    // The distance is compared for the other outcomes only, so the figure in an incomplete row
    // makes no claim about the field.
    if (c.incomplete == 0) {
      EXPECT_NEAR(m.PassDistance, c.pass_distance, 1e-3f);
    }
    EXPECT_NEAR(m.YardsAfterCatch, c.yards_after_catch, 1e-3f);
    EXPECT_NEAR(m.ReturnYards, c.return_yards, 1e-3f);
    if (c.completed == 1) {
      // The sum holds for a negative part too: 29.85 - 4.85 = 25, which is five yards past the
      // goal from the 20.
      EXPECT_NEAR(m.PassGain, m.PassDistance + m.YardsAfterCatch, 1e-4f);
    }
    // A sack lets the clock run; an incomplete pass stops it.
    if (c.sacked == 1) {
      EXPECT_EQ(m.ClockStopped, 0);
    }
    if (c.incomplete == 1) {
      EXPECT_EQ(m.ClockStopped, 1);
    }
    EXPECT_EQ(m.PlayMessage, "            ");  // shown, then reset
    if (std::string(c.message) == " OUT TO FB ") {
      // Play 30 less 19 is 11: the dump-off must change the index together with the play.
      EXPECT_EQ(m.OffenseIndex, 11);
    }
  }
}

TEST(ResolvePass, InterceptionReturnEndsFiveYardsPastThePassersGoal) {
  MatchState m = NewMatch(2);
  // An average of 100 with a draw worth 2 asks for a return of 200 yards, far beyond the field, so
  // the limit decides the result.
  m.TeamRating(2, kInterceptionReturnAverage) = 100;
  m.OffensePlay = 33;
  m.DefensePlay = 11;
  m.YardsToGoal = 90;
  m.BallX = 119 + 4 * 90;
  m.BallY = m.BallNewY = 180;
  RunWithDraws(m, {0.9f, 0.5f, 0.5f, 0.5f, LogOf(2), 0.5f}, ResolvePass);
  ASSERT_EQ(m.Intercepted, 1);
  // With 90 yards to go the passer stands 100 - 90 = 10 yards from his own goal, and the catch is
  // PassDistance farther on. The return covers both and five yards more; a pass of 22.64 yards
  // would give 37.64.
  EXPECT_NEAR(m.ReturnYards, (100 - 90) + m.PassDistance + 5, 1e-3f);
}

// The teams face opposite ways, so the sides are mirrored: play 35 goes out at y 191 for team 1
// and at 165 for team 2, play 34 the other way round. The rows expecting 0 put the ball near the
// sideline the route does not run to.
TEST(ResolvePass, SidelineRoutesGoOutAfterTheCatch) {
  struct Case {
    float team, play, ball_y, expected;
  } cases[] = {
      {1, 35, 191, 1}, {1, 34, 165, 1}, {1, 34, 191, 0}, {2, 34, 191, 1}, {2, 35, 165, 1}, {2, 35, 191, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "team " << c.team << " play " << c.play << " y " << c.ball_y);
    MatchState m = NewMatch(c.team);
    m.OffensePlay = c.play;
    m.DefensePlay = 11;
    m.YardsToGoal = 50;
    m.BallX = 319;
    m.BallY = m.BallNewY = c.ball_y;
    // no pressure, depth, distance, a catch, no run after it, no breakaway, then the sideline.
    RunWithDraws(m, {0.9f, 0.5f, 0.5f, 0.99f, 0.5f, 0.5f, 0.36f}, ResolvePass);
    // The sideline result means something only after a catch, so a case without one stops here.
    ASSERT_EQ(m.Completed, 1);
    EXPECT_EQ(m.WentOutOfBounds, c.expected);
  }
}

// Pairs of rows with the same defense show that coverage depends on the called play as well:
// defense 13 gives 0.9 against play 34 but 1 against 35, with pressure 1.2 in both.
TEST(ResolvePass, MatchupsSetPressureAndCoverage) {
  struct Case {
    float defense, play, pressure, coverage;
  } cases[] = {
      {10, 33, 0.9f, 1.05f}, {11, 33, 1, 1},     {12, 33, 1.1f, 0.95f}, {13, 34, 1.2f, 0.9f}, {13, 35, 1.2f, 1},
      {14, 37, 1.2f, 0.9f},  {15, 31, 1.2f, 0.9f}, {16, 42, 1.5f, 0.5f},  {17, 35, 0.5f, 1.1f}, {17, 36, 0.5f, 1},
      {18, 42, 0.5f, 1.1f},  {18, 37, 0.5f, 1},   {19, 33, 1, 1},        {20, 33, 1, 1},
  };
  for (const Case& c : cases) {
    // No row expects 0, so an output that is left unwritten fails the comparison.
    float pressure = 0, coverage = 0;
    PassMatchup(c.defense, c.play, pressure, coverage);
    EXPECT_EQ(pressure, c.pressure) << c.defense << " " << c.play;
    EXPECT_EQ(coverage, c.coverage) << c.defense << " " << c.play;
  }
  // The defense comes first. Both arguments are floats, so swapping them would still compile.
  EXPECT_EQ(RunMatchup(14, 29), 0.8f);
  EXPECT_EQ(RunMatchup(15, 24), 1.2f);
  EXPECT_EQ(RunMatchup(16, 25), 0.7f);
  EXPECT_EQ(RunMatchup(10, 21), 1.0f);
}

// With a rate of 0.1 the ordinary limit is 0.115, which the draws 0.114 and 0.116 enclose, and the
// sack limit is 0.5. The dead-ball rows draw 0.01, low enough to fumble on a live ball, so their 0
// comes from the kind of play and not from the draw.
TEST(FumbleTest, DrawIsAssignedAndVoidForDeadBalls) {
  struct Case {
    const char* what;
    float play, sacked, incomplete, intercepted, draw, expected;
  } cases[] = {
      {"just under 1.15 x rate", 21, 0, 0, 0, 0.114f, 1},
      {"just over", 21, 0, 0, 0, 0.116f, 0},
      {"a sack fumbles at 5 x rate", 33, 1, 0, 0, 0.49f, 1},
      {"the spike never fumbles", 38, 0, 0, 0, 0.01f, 0},
      {"an incomplete pass never fumbles", 33, 0, 1, 0, 0.01f, 0},
      {"an interception is not the passer's fumble", 33, 0, 0, 1, 0.01f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchState m = NewMatch(1);
    m.OffensePlay = c.play;
    m.Sacked = c.sacked;
    m.Incomplete = c.incomplete;
    m.Intercepted = c.intercepted;
    m.FumblePending = 1 - c.expected;  // an earlier value never survives the draw
    RunWithDraws(m, {c.draw}, FumbleTest);
    EXPECT_EQ(m.FumblePending, c.expected);
  }
}

}  // namespace
}  // namespace match
