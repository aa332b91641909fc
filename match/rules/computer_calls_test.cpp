// The computer's calls in the situations of the decision trees, with scripted draws. The first
// draw of every call is R (x 100, rounded); a draw inside a condition is made whenever the
// condition is tested.
#include "match/rules/computer_calls.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/testing.h"

namespace match {
namespace {

// A draw that rounds (x 100) to the whole number r.
float R(int r) { return static_cast<float>(r) / 100.0f + 0.001f; }

// The inputs of one call, defaulting to first and 10 at midfield in a tied first quarter. A table
// row changes only the fields it is about, so a new default reaches the rows that rely on it: with
// down = 2 the plain "first and 10" row would get 10, the second-and-10 call, instead of 11.
struct Situation {
  // The two-minute flag, down and both distances reach the choosers as arguments; quarter and
  // clock reach them through the match state.
  float two_minute = 0, quarter = 1, clock = 10, down = 1, to_go = 9.998999f, to_goal = 50;
  // Added to a base score of 20, so a lead of -11 becomes 9 against 20.
  float lead = 0;  // offence points minus defence points
  float pass_share = 0.5f, time_outs = 3, out_of_bounds = 0, clock_stopped = 0, go_for_it = 0;
  // Matters on fourth down, where the defence may keep its last call: 13 is kept, while 0 and 20
  // fall through to the middle-down table.
  float previous_defense = 11;
};

// Team 2 is the offence and team 1 the defence in every case. Each call builds a new state and
// returns it by value, so nothing a chooser writes carries over to the next row.
MatchState Prepare(const Situation& s) {
  MatchState m;
  m.Possession = 2;
  m.Defense = 1;
  m.TeamRating(2, kPassShare) = s.pass_share;
  m.TeamScore(2, 7) = 20 + s.lead;
  m.TeamScore(1, 7) = 20;
  m.Quarter = s.quarter;
  m.ClockMinutes = s.clock;
  // The situation's time-outs go to side 2, the one in possession, while side 1 keeps 3. Swapping
  // the sides above means swapping these two as well.
  m.TimeOuts2 = s.time_outs;
  m.TimeOuts1 = 3;
  m.WentOutOfBounds = s.out_of_bounds;
  m.ClockStopped = s.clock_stopped;
  m.GoForIt = s.go_for_it;
  m.DefensePlay = s.previous_defense;
  return m;
}

// Runs one chooser on a fresh state with scripted draws and returns its play. The checks inside
// are non-fatal, so the play still comes back and is compared by the caller after one of them
// fails.
float Call(const Situation& s, std::vector<float> draws, bool offence) {
  MatchState m = Prepare(s);
  screen::testing::Session session;
  session.ScriptRnd(draws);
  // The play is an in-out argument. The defence starts from the previous call because fourth down
  // can leave it standing; the offence starts from 0, which no row expects, so a path that assigns
  // nothing shows up as a mismatch.
  float play = offence ? 0 : s.previous_defense;
  int status = session.Run([&] {
    if (offence) {
      ChooseOffensePlay(m, s.two_minute, s.down, s.to_go, s.to_goal, play);
    } else {
      ChooseDefensePlay(m, s.two_minute, s.down, s.to_go, s.to_goal, play);
    }
  });
  // A run that stops early is reported with its own message, not just as a wrong play number.
  EXPECT_EQ(status, screen::kStatusOk) << session.fatal_message();
  // The count pins the path as well as the result. Fourth and 21 takes R alone, while fourth and
  // 10 takes R and two more, so an extra or skipped test of a drawing condition fails here even if
  // the play is right.
  EXPECT_EQ(session.RndUsed(), draws.size()) << "every scripted draw is used, no more";
  return play;
}

struct Case {
  const char* what;
  Situation s;
  // In the order they are consumed, R first. R(14) is 0.141, or 14.1 before rounding, so float
  // error cannot tip it to a neighbouring whole number.
  std::vector<float> draws;
  float expected;
};

// Many rows come in pairs on either side of a limit: R 14 gives 21 and R 15 gives 27; on third and
// 16 a draw of 0.94 passes and 0.96 runs.
TEST(ChooseOffensePlay, DecisionTree) {
  // Applies a row's edits to a default Situation. The parameter is auto because each lambda has
  // its own type.
  auto with = [](auto f) {
    Situation s;
    f(s);
    return s;
  };
  const std::vector<Case> cases = {
      // Run table by R (no pass: rate 0), then the two-minute draw of the run table.
      {"run table R 14", with([](Situation& s) { s.pass_share = 0; s.down = 2; s.to_go = 5; }),
       {R(14), 0.5f, 0.9f}, 21},
      {"run table R 15 is the QB draw", with([](Situation& s) { s.pass_share = 0; s.down = 2; s.to_go = 5; }),
       {R(15), 0.5f, 0.9f}, 27},
      {"run table R 93", with([](Situation& s) { s.pass_share = 0; s.down = 2; s.to_go = 5; }),
       {R(93), 0.5f, 0.9f}, 28},
      {"run table R 96", with([](Situation& s) { s.pass_share = 0; s.down = 2; s.to_go = 5; }),
       {R(96), 0.5f, 0.9f}, 27},
      // Pass choice by R (always a pass on fourth and 6 to 20).
      {"fourth and 10 always passes", with([](Situation& s) { s.pass_share = 0; s.down = 4; s.to_go = 10; }),
       {R(40), 0.999f, 0.1f}, 33},
      {"fourth and 6, pass table R 5", with([](Situation& s) { s.pass_share = 0; s.down = 4; s.to_go = 6; }),
       {R(5), 0.999f, 0.1f}, 30},
      {"fourth and 21: Hk-Go", with([](Situation& s) { s.down = 4; s.to_go = 21; }), {R(50)}, 43},
      {"fourth and 31: the deep post", with([](Situation& s) { s.down = 4; s.to_go = 31; }), {R(50)}, 52},
      // Third and more than 15: a fixed 0.95 whatever the rate.
      {"third and 16, rate 0, draw 0.94: pass", with([](Situation& s) { s.pass_share = 0; s.down = 3; s.to_go = 16; }),
       {R(60), 0.94f, 0.1f, 0.1f, 0.1f}, 34},
      {"third and 16, rate 0, draw 0.96: run", with([](Situation& s) { s.pass_share = 0; s.down = 3; s.to_go = 16; }),
       {R(60), 0.96f, 0.1f}, 24},
      // Backed up: R 20 and above 80 pass.
      {"backed up R 19", with([](Situation& s) { s.to_goal = 95; }), {R(19)}, 21},
      {"backed up R 20 passes", with([](Situation& s) { s.to_goal = 95; }), {R(20), 0.1f}, 32},
      {"backed up R 60", with([](Situation& s) { s.to_goal = 95; }), {R(60)}, 23},
      // Short yardage.
      {"inches to go: the dive", with([](Situation& s) { s.down = 3; s.to_go = 0.4f; }), {R(10), 0.5f}, 29},
      {"short yardage R 60", with([](Situation& s) { s.down = 3; s.to_go = 0.8f; }), {R(60), 0.5f}, 22},
      {"short yardage surprise post", with([](Situation& s) { s.down = 3; s.to_go = 0.8f; }), {R(60), 0.95f}, 42},
      {"goal line: no surprise inside the 30", with([](Situation& s) { s.down = 1; s.to_goal = 1.5f; s.to_go = 1.5f; }),
       {R(80), 0.95f}, 24},
      // Red zone: 1.4 x rate for more than 8 to go.
      {"red zone, 1.4 x 0.5: draw 0.69 passes", with([](Situation& s) { s.to_goal = 15; s.down = 2; s.to_go = 9; }),
       {R(40), 0.69f, 0.1f}, 33},
      {"red zone, 1.4 x 0.5: draw 0.71 runs", with([](Situation& s) { s.to_goal = 15; s.down = 2; s.to_go = 9; }),
       {R(40), 0.71f, 0.1f}, 23},
      // Fourth quarter score rules.
      {"4th quarter, leading by 11: run table", with([](Situation& s) { s.quarter = 4; s.lead = 11; }),
       {R(55), 0.1f}, 24},
      {"4th quarter, trailing by 11, first down far out: deep pass",
       with([](Situation& s) { s.quarter = 4; s.lead = -11; s.to_goal = 60; }), {R(80), 0.9f}, 55},
      // Two-minute mode.
      {"two minutes, first down, clock running, no time-outs: spike",
       with([](Situation& s) { s.two_minute = 1; s.quarter = 4; s.time_outs = 0; }), {R(50)}, 38},
      {"two minutes, trailing, seconds left, far out: Hail Mary",
       with([](Situation& s) { s.two_minute = 1; s.quarter = 4; s.lead = -3; s.clock = 0.1f; s.to_goal = 60; s.down = 2; }),
       {R(50)}, 60},
      {"two minutes, 2nd quarter, 25 to go: deep choice",
       with([](Situation& s) { s.two_minute = 1; s.quarter = 2; s.down = 2; s.to_go = 25; s.to_goal = 60; }),
       {R(10), 0.9f, 0.9f}, 42},
      {"two minutes, 2nd quarter, backed up with seconds left: run, late draw makes it 23",
       with([](Situation& s) { s.two_minute = 1; s.quarter = 2; s.clock = 0.2f; s.to_goal = 80; s.down = 2; }),
       {R(5), 0.6f}, 23},
  };
  for (const Case& c : cases) {
    // The trace lasts until the end of the iteration, so failures raised inside Call also name
    // their row.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Call(c.s, c.draws, true), c.expected);
  }
}

// Each row scripts R alone, even where the call does not depend on it, because R is drawn first
// regardless. The two-minute rows step through its bands: 70 gives 17, 75 gives 13, 85 gives 15
// and 95 gives 14.
TEST(ChooseDefensePlay, DecisionTree) {
  auto with = [](auto f) {
    Situation s;
    f(s);
    return s;
  };
  // The last two rows differ only in distance: trailing at 31 yards from goal gives the prevent
  // call 18, at 30 the same R of 95 gives 14.
  const std::vector<Case> cases = {
      {"went for it: short yardage", with([](Situation& s) { s.go_for_it = 1; s.down = 4; }), {R(50)}, 16},
      {"first and 10: 4-3", with([](Situation&) {}), {R(50)}, 11},
      {"first and 5: 5-2", with([](Situation& s) { s.to_go = 5; }), {R(50)}, 12},
      {"second and 0.4 (rounds to 0): short", with([](Situation& s) { s.down = 2; s.to_go = 0.4f; }), {R(50)}, 16},
      {"third and 3: 5-2", with([](Situation& s) { s.down = 3; s.to_go = 3; }), {R(50)}, 12},
      {"third and 6.4: 4-3", with([](Situation& s) { s.down = 3; s.to_go = 6.4f; }), {R(50)}, 11},
      {"second and 10: 3-4", with([](Situation& s) { s.down = 2; s.to_go = 9.998999f; }), {R(50)}, 10},
      {"third and 11: nickel", with([](Situation& s) { s.down = 3; s.to_go = 11; }), {R(50)}, 17},
      {"fourth down keeps the last call", with([](Situation& s) { s.down = 4; s.to_go = 2; s.previous_defense = 13; }),
       {R(50)}, 13},
      {"fourth down after a restart (0) uses the middle-down table",
       with([](Situation& s) { s.down = 4; s.to_go = 2; s.previous_defense = 0; }), {R(50)}, 12},
      {"fourth down after a person's 20 uses the middle-down table",
       with([](Situation& s) { s.down = 4; s.to_go = 12; s.previous_defense = 20; }), {R(50)}, 17},
      {"two minutes, first down: 3-4", with([](Situation& s) { s.two_minute = 1; s.quarter = 2; }), {R(95)}, 10},
      {"two minutes, later downs, R 95: Bltz-C",
       with([](Situation& s) { s.two_minute = 1; s.quarter = 2; s.down = 2; }), {R(95)}, 14},
      {"two minutes, R 85: Bltz-R", with([](Situation& s) { s.two_minute = 1; s.quarter = 2; s.down = 3; }), {R(85)}, 15},
      {"two minutes, R 75: Bltz-L", with([](Situation& s) { s.two_minute = 1; s.quarter = 2; s.down = 3; }), {R(75)}, 13},
      {"two minutes, R 70: nickel", with([](Situation& s) { s.two_minute = 1; s.quarter = 2; s.down = 3; }), {R(70)}, 17},
      {"two minutes, 4th quarter, offence leads: short",
       with([](Situation& s) { s.two_minute = 1; s.quarter = 4; s.lead = 1; s.down = 2; }), {R(95)}, 16},
      {"two minutes, 4th quarter, offence trails far out: prevent",
       with([](Situation& s) { s.two_minute = 1; s.quarter = 4; s.lead = -1; s.to_goal = 31; s.down = 2; }), {R(95)}, 18},
      {"two minutes, 4th quarter, trails inside the 30: blitz table",
       with([](Situation& s) { s.two_minute = 1; s.quarter = 4; s.lead = -1; s.to_goal = 30; s.down = 2; }), {R(95)}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Passing false selects the defence chooser and also starts the play from the row's previous
    // call.
    EXPECT_EQ(Call(c.s, c.draws, false), c.expected);
  }
}

}  // namespace
}  // namespace match
