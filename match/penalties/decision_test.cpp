// The penalty decision: the computer's accept-or-refuse rules, the keyboard answer, and what a
// refusal or an acceptance leaves for the driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "match/state/ledger.h"
#include "match/penalties/penalties.h"
#include "testing/support.h"
#include "screen/services.h"
#include "screen/testing.h"

namespace match {
namespace {

using ::testing::Contains;

// Builds a match state by hand, runs the penalty rules on it, then checks the state left behind
// and the recorded screen output. ComputerAccepts is called directly, because it only reads the
// state and returns an answer. PenaltyDecision runs inside a Session, whose constructor text
// supplies the typed keys and whose events give row, column, colour and text of a print. Tests
// start from this state, with both teams played by the computer, and override fields before Run.
// The decision receives fields of the same MatchState by reference, so zeroing its penalty_yards
// argument also zeroes m.PenaltyYards.
MatchState NewMatch() {
  MatchState m = testing::FirstAndTen(10);
  m.YardsToGoal = 50;
  m.SoundLength = 5;
  m.Team1Computer = 1;
  m.Team2Computer = 1;
  return m;
}

// The numbers y, p and g go in as arguments; the rules do not read YardsToGoal, PenaltyYards or
// PlayGain from the state. Whatever else a rule needs, such as the down or the kind of snap, has
// to come from setup.
struct RuleCase {
  const char* what;
  bool defense_fouled;  // true: the offence decides
  float y, p, g;        // yards to goal, the foul's yards, the play's gain
  void (*setup)(MatchState&);
  bool accept;
};

// For rows decided by the three numbers alone. The test calls setup without a null check, so such
// a row still needs a function.
void Nothing(MatchState&) {}

// A row must get past the rules tested before its own. "Pinned deep" does: 50 - 5 = 45 is over 35,
// the 42-yard punt is short of 50, and the 12-yard return fails the long-punt test, so 50 - 42 =
// 8, under 10, refuses. The gain of 9 needs 10 yards to go, or the first-down rule would refuse it
// earlier. The short net punt is 35 - 5 = 30 with 70 - 35 = 35 yards left. Rows that accept 10
// yards also need a clock not below zero, where only 15-yard fouls are accepted.
const RuleCase kRuleCases[] = {
    // The offence decides on a foul by the defence.
    {"good try: refuse", true, 3, 1.5f, 0, [](MatchState& m) { m.PatTry = 1; m.KickGood = 1; }, false},
    {"good field goal, foul short of a first down: refuse", true, 20, 5, 0,
     [](MatchState& m) { m.FieldGoalTry = 1; m.KickGood = 1; m.YardsToGo = 8; }, false},
    {"good field goal, foul gives the first down: accept", true, 20, 10, 0,
     [](MatchState& m) { m.FieldGoalTry = 1; m.KickGood = 1; m.YardsToGo = 8; }, true},
    {"interference on a completion beyond the line to gain: refuse", true, 50, 20, 25,
     [](MatchState& m) { m.InterferenceCall = 1; m.Completed = 1; m.PassDistance = 20; m.YardsToGo = 10; }, false},
    {"punt: the kicking team recovered the fumble: refuse", true, 60, 5, 0,
     [](MatchState& m) { m.PuntInPlay = 1; m.FumbleLost = 1; }, false},
    {"punt: near enough to kick a field goal after the foul: accept", true, 40, 5, 0,
     [](MatchState& m) { m.PuntInPlay = 1; m.PuntDistance = 45; }, true},
    {"punt: long and not returned: refuse", true, 70, 5, 0,
     [](MatchState& m) { m.PuntInPlay = 1; m.PuntDistance = 50; m.PuntReturnYards = 2; }, false},
    {"punt: pinned deep: refuse", true, 50, 5, 0,
     [](MatchState& m) { m.PuntInPlay = 1; m.PuntDistance = 42; m.PuntReturnYards = 12; }, false},
    {"punt: else accept", true, 70, 5, 0,
     [](MatchState& m) { m.PuntInPlay = 1; m.PuntDistance = 35; m.PuntReturnYards = 10; }, true},
    {"interception: accept", true, 50, 5, 0, [](MatchState& m) { m.Intercepted = 1; }, true},
    {"sack: accept", true, 50, 5, -7, [](MatchState& m) { m.Sacked = 1; }, true},
    {"lost fumble: accept", true, 50, 5, 3, [](MatchState& m) { m.FumbleLost = 1; }, true},
    {"the play scored: refuse", true, 12, 5, 15, Nothing, false},
    {"play plus penalty: accept", true, 50, 15, 12, [](MatchState& m) { m.PenaltyAfterPlay = 1; }, true},
    {"the gain is worth more and makes the first down: refuse", true, 50, 5, 12, Nothing, false},
    {"5 yards against a gain of 9 on first down: refuse", true, 50, 5, 9,
     [](MatchState& m) { m.YardsToGo = 10; }, false},
    {"5 yards against a gain of 9 on third down: accept", true, 50, 5, 9,
     [](MatchState& m) { m.YardsToGo = 10; m.Down = 3; }, true},
    {"short gain: accept", true, 50, 5, 2, Nothing, true},
    // The defence decides on a foul by the offence.
    {"punt: its receiver lost the ball: accept", false, 60, 10, 0,
     [](MatchState& m) { m.PuntInPlay = 1; m.FumbleLost = 1; }, true},
    {"punt: short net punt, the kicker is still far away: refuse", false, 70, 10, 0,
     [](MatchState& m) { m.PuntInPlay = 1; m.PuntDistance = 35; m.PuntReturnYards = 5; }, false},
    {"punt: good punt: accept", false, 70, 10, 0,
     [](MatchState& m) { m.PuntInPlay = 1; m.PuntDistance = 50; m.PuntReturnYards = 5; }, true},
    {"interception: refuse", false, 50, 10, 0, [](MatchState& m) { m.Intercepted = 1; }, false},
    {"sack: refuse", false, 50, 10, -8, [](MatchState& m) { m.Sacked = 1; }, false},
    {"blocked field goal: refuse", false, 25, 10, 0,
     [](MatchState& m) { m.FieldGoalTry = 1; m.KickBlocked = 1; }, false},
    {"missed field goal: refuse", false, 25, 10, 0, [](MatchState& m) { m.FieldGoalTry = 1; }, false},
    {"good try: accept", false, 3, 10, 0, [](MatchState& m) { m.PatTry = 1; m.KickGood = 1; }, true},
    {"fourth down stopped short: refuse", false, 50, 10, 1,
     [](MatchState& m) { m.Down = 4; m.YardsToGo = 3; }, false},
    {"third down short, far from the goal: 10 yards refused", false, 60, 10, 2,
     [](MatchState& m) { m.Down = 3; m.YardsToGo = 5; }, false},
    {"third down short, far from the goal: 15 yards accepted", false, 60, 15, 2,
     [](MatchState& m) { m.Down = 3; m.YardsToGo = 5; }, true},
    {"third down short near the goal: accept", false, 20, 10, 2,
     [](MatchState& m) { m.Down = 3; m.YardsToGo = 5; }, true},
    {"a loss and 5 yards: refuse", false, 60, 5, -3, Nothing, false},
    {"deep in its own end: 15 yards accepted", false, 97, 15, 1, Nothing, true},
    {"deep in its own end: 10 yards refused", false, 97, 10, 1, Nothing, false},
    {"gain: accept", false, 50, 10, 6, Nothing, true},
    {"a block left from an earlier kick is not judged on a run", false, 50, 10, 6,
     [](MatchState& m) { m.KickBlocked = 1; }, true},
};

TEST(ComputerAccepts, FollowsTheRulesInOrder) {
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(c.what);
    // A fresh state for each row, so that a flag set by one setup cannot decide the next row.
    MatchState m = NewMatch();
    // DefensePenalty alone selects the rule set: 1 asks the offence's rules, anything else the
    // defence's.
    m.DefensePenalty = c.defense_fouled ? 1.0f : 0.0f;
    m.OffensePenalty = c.defense_fouled ? 0.0f : 1.0f;
    c.setup(m);
    EXPECT_EQ(ComputerAccepts(m, c.y, c.p, c.g), c.accept);
  }
}

// A defence foul on a run that gained 3, pending after the play.
void DefenseFoul(MatchState& m, float yards) {
  m.DefensePenalty = 1;
  m.PenaltyYards = yards;
  // Kept apart from PenaltyYards because a refusal on a scoring play carries this value to the
  // kick-off.
  m.PenaltyYardsCalled = yards;
  m.PenaltyText = "HOLDING";
  m.PlayGain = 3;
}

// No keys are supplied, since team 1 decides and is a computer team. It accepts: 5 yards are not
// less than the gain of 3, and that gain is not over 8.
TEST(PenaltyDecision, ShowsTheFoulAndTheComputersChoice) {
  screen::testing::Session session;
  MatchState m = NewMatch();
  DefenseFoul(m, 5);
  m.AutoFirstDown = 1;
  ASSERT_EQ(session.Run([&] {
              PenaltyDecision(m, m.Possession, m.BallX, m.BallNewX, m.YardsToGoal, m.PenaltyYards, m.PlayGain);
            }),
            0);
  EXPECT_EQ(m.PenaltyChoice, "A");
  // Acceptance must leave the flag set, because the driver enforces the foul afterwards; only a
  // refusal clears it.
  EXPECT_EQ(m.AutoFirstDown, 1);
  const auto events = session.Events();
  EXPECT_THAT(events, Contains("PRINT\t7\t28\t12\t PENALTY   "));
  EXPECT_THAT(events, Contains("PRINT\t2\t58\t14\t PENALTY ON HOM"));
  EXPECT_THAT(events, Contains("PRINT\t3\t58\t15\t   5  "));
  EXPECT_THAT(events, Contains("PRINT\t4\t58\t15\t  10.0"));
  EXPECT_THAT(events, Contains("PRINT\t5\t58\t15\t   3.0"));
  // Column 64 follows from the number before it: the six-character field " ###.#" starts at column
  // 58.
  EXPECT_THAT(events, Contains("PRINT\t5\t64\t15\t Play YDS"));
  EXPECT_THAT(events, Contains("PRINT\t6\t59\t10\tHOLDING"));
  // Colour 10 is left over from the foul's text; the computer's choice sets no colour of its own.
  EXPECT_THAT(events, Contains("PRINT\t7\t42\t10\t ACCEPTS   "));
  // Printed at the same place as ACCEPTS, so it replaces that word on the screen, while the events
  // still hold both.
  EXPECT_THAT(events, Contains("PRINT\t7\t42\t10\t 1ST DOWN  "));
}

TEST(PenaltyDecision, NamesTheTeamThatFouledAndTakesTheFlagAway) {
  struct Case {
    float possession;
    bool defense_fouled;
    const char* line;  // row 2 from column 58, in the colour of the team with the ball
  };
  // The name and the colour follow different teams. With team 2 in possession and a defence foul,
  // the charged team is 3 - 2 = 1, named VIS, yet the line keeps colour 11 of team 2.
  const Case cases[] = {
      {1, true, "PRINT\t2\t58\t14\t PENALTY ON HOM"},
      {1, false, "PRINT\t2\t58\t14\t PENALTY ON VIS"},
      {2, true, "PRINT\t2\t58\t11\t PENALTY ON VIS"},
      {2, false, "PRINT\t2\t58\t11\t PENALTY ON HOM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    screen::testing::Session session;
    MatchState m = NewMatch();
    m.Possession = c.possession;
    m.Defense = 3 - c.possession;
    testing::FieldScreen(m);
    m.DefensePenalty = c.defense_fouled ? 1.0f : 0.0f;
    m.OffensePenalty = c.defense_fouled ? 0.0f : 1.0f;
    m.PenaltyYards = 5;
    m.PenaltyText = "OFFSIDE";
    m.PenaltyFlagX = 250;
    ASSERT_EQ(session.Run([&] {
                // The flag has to be on show first, or the check after the run would pass without
                // proving anything. It is hidden after either answer, so the computer's choice
                // does not matter here.
                Show(m, kFlagItem, ImageId::kPenaltyFlag, m.PenaltyFlagX, 110);
                PenaltyDecision(m, m.Possession, m.BallX, m.BallNewX, m.YardsToGoal, m.PenaltyYards, m.PlayGain);
              }),
              0);
    EXPECT_THAT(session.Events(), Contains(c.line));
    EXPECT_FALSE(IsShown(m.Ledger, kFlagItem));
  }
}

TEST(PenaltyDecision, AsksAtTheKeyboardAndStoresCapitals) {
  // Team 2 on defence is played by a person; x is not an answer and asks again.
  screen::testing::Session session("xr");
  MatchState m = NewMatch();
  // An offence foul by team 1 leaves the decision to 3 - 1 = 2, so this is the setting that sends
  // the question to the keyboard.
  m.Team2Computer = 0;
  m.OffensePenalty = 1;
  m.PenaltyYards = 10;
  m.PenaltyYardsCalled = 10;
  m.PenaltyText = "HOLDING";
  m.PenaltyAfterPlay = 1;  // cannot happen on an offence foul, but shows the prompt line
  m.PlayGain = 4;
  ASSERT_EQ(session.Run([&] {
              PenaltyDecision(m, m.Possession, m.BallX, m.BallNewX, m.YardsToGoal, m.PenaltyYards, m.PlayGain);
            }),
            0);
  EXPECT_EQ(m.PenaltyChoice, "R");
  const auto events = session.Events();
  // The key letter is printed once per round of asking, at column 10 after the bracket in column
  // 9. Two prints mean one round for x and one for r.
  EXPECT_EQ(std::count(events.begin(), events.end(), "PRINT\t3\t10\t15\tA"), 2);
  EXPECT_THAT(events, Contains("PRINT\t6\t9\t14\tPLAY+PENALTY"));
  // Colour 14 is the last one the prompt set, unlike the 10 seen after a computer's choice.
  EXPECT_THAT(events, Contains("PRINT\t7\t42\t14\t REFUSES   "));
  // A refusal leaves nothing to enforce.
  EXPECT_EQ(m.PenaltyYards, 0);
  EXPECT_EQ(m.OffensePenalty, 0);
  EXPECT_EQ(m.PenaltyAfterPlay, 0);
}

TEST(PenaltyDecision, F8AsksForAComputerTeamToo) {
  screen::testing::Session session("a");
  MatchState m = NewMatch();
  // With F8 on, the computer's rules are skipped even though team 1 is a computer team.
  m.ToggleF8 = 1;
  DefenseFoul(m, 5);
  m.PlayGain = 20;  // the computer would refuse
  ASSERT_EQ(session.Run([&] {
              PenaltyDecision(m, m.Possession, m.BallX, m.BallNewX, m.YardsToGoal, m.PenaltyYards, m.PlayGain);
            }),
            0);
  // The rules would give "R", as 5 is less than 20 and the gain passes the 10 yards to go. An "A"
  // therefore comes from the key, stored as a capital.
  EXPECT_EQ(m.PenaltyChoice, "A");
  EXPECT_EQ(m.PenaltyYards, 5);
}

TEST(PenaltyDecision, RefusedFoulOnAScoringPlayIsCarriedOnlyWhenTheDefenceFouled) {
  struct Case {
    bool defense;
    float carried;
  };
  for (const Case c : {Case{true, 15}, Case{false, 0}}) {
    SCOPED_TRACE(c.defense ? "defence fouled" : "offence fouled");
    screen::testing::Session session("r");
    MatchState m = NewMatch();
    m.Team1Computer = 0;
    m.Team2Computer = 0;
    m.YardsToGoal = 30;
    // The play counts as a score because 30 is less than 30.5; KickGood is not needed for that.
    m.PlayGain = 30.5f;  // the run reached the end zone
    m.DefensePenalty = c.defense ? 1.0f : 0.0f;
    m.OffensePenalty = c.defense ? 0.0f : 1.0f;
    m.PenaltyYards = c.defense ? 15.0f : 10.0f;
    // The carry takes this value, not PenaltyYards. In the offence row the two differ, 15 against
    // 10, and neither may be carried.
    m.PenaltyYardsCalled = 15;
    // The decision zeroes the field before asking, so the offence row ends at 0 instead of keeping
    // 7.
    m.KickoffPenaltyYards = 7;  // an older carry is replaced
    ASSERT_EQ(session.Run([&] {
                PenaltyDecision(m, m.Possession, m.BallX, m.BallNewX, m.YardsToGoal, m.PenaltyYards, m.PlayGain);
              }),
              0);
    EXPECT_EQ(m.PenaltyChoice, "R");
    EXPECT_EQ(m.KickoffPenaltyYards, c.carried);
  }
}

TEST(PenaltyDecision, AcceptedFoulTakesBackTheCancelledFumble) {
  struct Case {
    const char* what;
    bool defense, punt, blocked;
    float fumbler;
  };
  // Possession is team 1 throughout. A fumble on an unblocked punt belongs to the receiver, 3 - 1
  // = 2; a blocked kick is booked to the kicking team, 1, whichever side fouled.
  const Case cases[] = {
      {"defence foul, lost fumble on a run", true, false, false, 1},
      {"offence foul accepted by the defence", false, false, false, 1},
      {"offence foul on a punt the receiver fumbled", false, true, false, 2},
      {"defence foul on a blocked punt", true, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen::testing::Session session("a");
    MatchState m = NewMatch();
    m.Team1Computer = 0;
    m.Team2Computer = 0;
    m.DefensePenalty = c.defense ? 1.0f : 0.0f;
    m.OffensePenalty = c.defense ? 0.0f : 1.0f;
    m.PenaltyYards = 5;
    m.PuntInPlay = c.punt ? 1.0f : 0.0f;
    m.KickBlocked = c.blocked ? 1.0f : 0.0f;
    // The blocked row has no lost fumble set, so the block alone must trigger the correction.
    m.FumbleLost = c.blocked ? 0.0f : 1.0f;
    // Both teams start with the same non-zero counts. One subtraction leaves the fumbler at 1 and
    // 0 and the other team at 2 and 1, so a correction to the wrong team or made twice shows up.
    for (int t = 1; t <= 2; ++t) {
      m.TeamStats(t, kFumbles) = 2;
      m.TeamStats(t, kFumblesLost) = 1;
    }
    ASSERT_EQ(session.Run([&] {
                PenaltyDecision(m, m.Possession, m.BallX, m.BallNewX, m.YardsToGoal, m.PenaltyYards, m.PlayGain);
              }),
              0);
    ASSERT_EQ(m.PenaltyChoice, "A");
    const float other = 3 - c.fumbler;
    EXPECT_EQ(m.TeamStats(c.fumbler, kFumbles), 1);
    EXPECT_EQ(m.TeamStats(c.fumbler, kFumblesLost), 0);
    EXPECT_EQ(m.TeamStats(other, kFumbles), 2);
    EXPECT_EQ(m.TeamStats(other, kFumblesLost), 1);
  }
}

TEST(PenaltyDecision, SettlesInterferenceBeforeShowingIt) {
  screen::testing::Session session;
  MatchState m = NewMatch();
  m.YardsToGoal = 12;
  m.DefensePenalty = 1;
  m.InterferenceCall = 1;
  m.AutoFirstDown = 1;
  m.PenaltyYards = 5;  // left by the draw until the pass is known
  m.PenaltyText = "INTERFERENCE";
  m.OffensePlay = 42;
  // At 25 yards with 12 to the goal, the foul would reach the end zone, so it is cut to 12 - 1 =
  // 11 and the ball goes to the 1. The positive distance, no sack and a play other than 38 make it
  // count as a forward pass.
  m.PassDistance = 25;  // into the end zone
  m.Incomplete = 1;
  m.PlayGain = 0;
  ASSERT_EQ(session.Run([&] {
              PenaltyDecision(m, m.Possession, m.BallX, m.BallNewX, m.YardsToGoal, m.PenaltyYards, m.PlayGain);
            }),
            0);
  EXPECT_EQ(m.PenaltyChoice, "A");
  EXPECT_FLOAT_EQ(m.PenaltyYards, 11);
  // The printed 11 proves the order: the 5 left by the draw was replaced before the panel was
  // drawn, not just before the choice.
  EXPECT_THAT(session.Events(), Contains("PRINT\t3\t58\t15\t  11  "));
}

}  // namespace
}  // namespace match
