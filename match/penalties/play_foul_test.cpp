// The foul drawn during the play: which foul each band gives, its yards after the half-distance
// limits, and the interference yards settled from the thrown pass.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "match/penalties/penalties.h"
#include "testing/support.h"
#include "screen/testing.h"

namespace match {
namespace {

// Scripts the random draws, runs PlayFoul on a prepared MatchState and compares the fields it
// leaves with tables of expected values. An interference by the defence takes two steps: PlayFoul
// marks it, then SettleInterference fixes text and yards from the pass fields, which the test
// fills in between. The last test swaps the scripts for seeded random situations and checks only
// limits. Prepare sets kick flags and clears none, so each table row starts from a new match.
const char* const kNames[] = {"OFFSIDE",  "MOTION",       "SHIFT",         "FACEMASK",
                              "HOLDING",  "TRIPPING",     "ROUGHING",      "ROUGH-PASSER",
                              "ROUGH-KICKER", "INTO KICKER", "CLIPPING",   "INELIGIBLE DF",
                              "INTERFERENCE", "LATE HIT",  "GROUNDING"};

MatchState NewMatch() {
  MatchState m = testing::FirstAndTen(15);
  // Names are numbered from 1 in the match and from 0 in the array, so number 1 is OFFSIDE and
  // number 15 is GROUNDING.
  for (int k = 1; k <= 15; ++k) m.PenaltyName(k) = kNames[k - 1];
  // Against this chance a scripted 0.01 makes a side foul and 0.99 does not.
  for (int t = 1; t <= 2; ++t) m.TeamRating(t, kPenaltyRate) = 0.1f;  // 0.07 a play
  return m;
}

enum class Kind { kRun, kPass, kSpike, kPunt, kFieldGoal, kTry };

void Prepare(MatchState& m, Kind kind, float yards_to_goal) {
  m.YardsToGoal = yards_to_goal;
  switch (kind) {
    case Kind::kRun: m.OffensePlay = 21; break;
    case Kind::kPass: m.OffensePlay = 33; break;
    case Kind::kSpike: m.OffensePlay = 38; break;
    // On kicks OffensePlay keeps the last scrimmage call: a pass, or a spike.
    case Kind::kPunt: m.OffensePlay = 38; m.PuntInPlay = 1; break;
    // The old pass call must not count on a kick: a 60, b 90 is INTERFERENCE on a pass but HOLDING
    // here.
    case Kind::kFieldGoal: m.OffensePlay = 33; m.FieldGoalTry = 1; break;
    case Kind::kTry: m.OffensePlay = 45; m.PatTry = 1; break;
  }
}

// A draw that rounds (x 100) to the whole number n.
float Band(int n) { return (static_cast<float>(n) + 0.1f) / 100.0f; }

struct FoulCase {
  const char* what;
  Kind kind;
  float yards_to_goal;
  bool defense;  // who fouls
  // Whole-number draws: a picks the yardage group, b the foul within it. For the defence a 10
  // gives 5 yards, a 70 gives 10 and a 90 gives 15.
  int a, b;
  const char* text;
  // The called value is the foul's full yardage, yards what remains after the limit: a 15-yard
  // foul 20 yards from the goal has called 15 and yards 10.
  float yards, called, auto_first_down, play_plus_penalty, loss_of_down, interference;
};

// The limit is half the distance to the goal the ball is moved towards. A defence foul at 8 gives
// 4; an offence foul at 90 has 10 yards behind it, so 10 becomes 5. Interference by the defence
// carries a provisional 5 yards here.
const FoulCase kFoulCases[] = {
    // Fouls by the defence.
    {"offside", Kind::kRun, 50, true, 10, 10, "OFFSIDE", 5, 5, 0, 0, 0, 0},
    {"b 75 falls to holding", Kind::kRun, 50, true, 10, 75, "HOLDING", 5, 5, 1, 0, 0, 0},
    {"facemask on a run stands with the play", Kind::kRun, 50, true, 10, 80, "FACEMASK", 5, 5, 0, 1, 0, 0},
    {"interference waits for the pass", Kind::kPass, 50, true, 10, 80, "INTERFERENCE", 5, 5, 1, 0, 0, 1},
    {"a 65 falls to the 15-yard group", Kind::kRun, 50, true, 65, 70, "FACEMASK", 15, 15, 1, 1, 0, 0},
    {"tripping", Kind::kRun, 50, true, 70, 10, "TRIPPING", 10, 10, 1, 0, 0, 0},
    {"15 yards 20 from the goal are 10", Kind::kRun, 20, true, 90, 10, "LATE HIT", 10, 15, 1, 1, 0, 0},
    {"half the distance at the 8", Kind::kRun, 8, true, 10, 10, "OFFSIDE", 4, 5, 0, 0, 0, 0},
    {"roughing the passer", Kind::kPass, 50, true, 90, 95, "ROUGH-PASSER", 15, 15, 1, 1, 0, 0},
    {"punt: into the kicker", Kind::kPunt, 60, true, 10, 95, "INTO KICKER", 5, 5, 0, 0, 0, 0},
    {"punt after a pass call: no interference", Kind::kPunt, 60, true, 10, 80, "FACEMASK", 5, 5, 0, 1, 0, 0},
    {"punt: roughing the kicker", Kind::kPunt, 60, true, 90, 95, "ROUGH-KICKER", 15, 15, 1, 0, 0, 0},
    {"try: every 5-yard foul is offside", Kind::kTry, 3, true, 10, 80, "OFFSIDE", 1.5f, 5, 0, 0, 0, 0},
    {"try: no first down, no play plus penalty", Kind::kTry, 3, true, 90, 10, "LATE HIT", 1.5f, 15, 0, 0, 0, 0},
    // Fouls by the offence.
    {"motion", Kind::kRun, 50, false, 10, 10, "MOTION", 5, 5, 0, 0, 0, 0},
    {"b 40 falls to facemask", Kind::kRun, 50, false, 10, 40, "FACEMASK", 5, 5, 0, 0, 0, 0},
    {"a 50 falls to the 15-yard group", Kind::kRun, 50, false, 50, 10, "CLIPPING", 15, 15, 0, 0, 0, 0},
    {"15 yards at the own 20 are 10", Kind::kRun, 80, false, 90, 10, "CLIPPING", 10, 15, 0, 0, 0, 0},
    {"holding at the own 10 is 5", Kind::kRun, 90, false, 60, 10, "HOLDING", 5, 10, 0, 0, 0, 0},
    {"spike: grounding costs the down", Kind::kSpike, 50, false, 60, 10, "GROUNDING", 10, 10, 0, 0, 1, 0},
    {"punt after a spike: holding, the down stands", Kind::kPunt, 60, false, 60, 10, "HOLDING", 10, 10, 0, 0, 0, 0},
    {"pass: offensive interference", Kind::kPass, 50, false, 60, 80, "INTERFERENCE", 10, 10, 0, 0, 0, 0},
    {"pass: b 90 is interference, never ineligible", Kind::kPass, 50, false, 60, 90, "INTERFERENCE", 10, 10, 0, 0, 0, 0},
    {"field goal after a pass call: holding", Kind::kFieldGoal, 30, false, 60, 90, "HOLDING", 10, 10, 0, 0, 0, 0},
    {"roughing", Kind::kRun, 50, false, 90, 50, "ROUGHING", 15, 15, 0, 0, 0, 0},
    {"try: every 15-yard foul is tripping", Kind::kTry, 3, false, 90, 10, "TRIPPING", 15, 15, 0, 0, 0, 0},
};

TEST(PlayFoul, EachBandGivesItsFoulAndYards) {
  for (const FoulCase& c : kFoulCases) {
    SCOPED_TRACE(c.what);
    screen::testing::Session session;
    MatchState m = NewMatch();
    Prepare(m, c.kind, c.yards_to_goal);
    // Offence draw, defence draw, a, b.
    session.ScriptRnd({c.defense ? 0.99f : 0.01f, c.defense ? 0.01f : 0.99f, Band(c.a), Band(c.b)});
    ASSERT_EQ(session.Run([&] { PlayFoul(m, m.YardsToGoal, 1, 2, m.PenaltyYards); }), 0);
    EXPECT_EQ(m.PenaltyText, c.text);
    EXPECT_FLOAT_EQ(m.PenaltyYards, c.yards);
    EXPECT_FLOAT_EQ(m.PenaltyYardsCalled, c.called);
    EXPECT_EQ(m.DefensePenalty, c.defense ? 1 : 0);
    EXPECT_EQ(m.OffensePenalty, c.defense ? 0 : 1);
    EXPECT_EQ(m.AutoFirstDown, c.auto_first_down);
    EXPECT_EQ(m.PenaltyAfterPlay, c.play_plus_penalty);
    EXPECT_EQ(m.LossOfDown, c.loss_of_down);
    // Set only for the defence: the offence's INTERFERENCE rows expect 0 and have their 10 yards
    // at once.
    EXPECT_EQ(m.InterferenceCall, c.interference);
    EXPECT_EQ(m.OffsettingPenalties, 0);
  }
}

TEST(PlayFoul, ClearsTheLastFoulAndOffsetsWithoutYards) {
  screen::testing::Session session;
  MatchState m = NewMatch();
  Prepare(m, Kind::kPass, 40);
  // Every value set here is non-zero, so one that PlayFoul failed to reset would show in the
  // checks after the first call.
  auto stale = [&] {
    m.LossOfDown = 1;
    m.InterferenceCall = 1;
    m.PenaltyYardsCalled = 10;
    m.PenaltyText = "GROUNDING";
    m.OffsettingPenalties = 1;
    m.AutoFirstDown = 1;
    m.PenaltyAfterPlay = 1;
    m.PreSnapPenalty = 1;
    m.PenaltyYards = 10;
  };

  stale();
  session.ScriptRnd({0.99f, 0.99f});  // nobody fouls
  ASSERT_EQ(session.Run([&] { PlayFoul(m, m.YardsToGoal, 1, 2, m.PenaltyYards); }), 0);
  // Only the two side draws are made; a and b are drawn when exactly one side has fouled.
  EXPECT_EQ(session.RndUsed(), 2u);
  EXPECT_EQ(m.PenaltyYards, 0);
  EXPECT_EQ(m.PenaltyYardsCalled, 0);
  EXPECT_EQ(m.PenaltyText, "");
  EXPECT_EQ(m.LossOfDown + m.InterferenceCall + m.OffsettingPenalties + m.AutoFirstDown +
                m.PenaltyAfterPlay + m.PreSnapPenalty + m.OffensePenalty + m.DefensePenalty,
            0);

  // Dirty the fields again: the first call has just zeroed them, and the zeros expected below
  // would otherwise prove nothing.
  stale();
  session.ScriptRnd({0.01f, 0.01f});  // both foul: offsetting, no foul drawn
  ASSERT_EQ(session.Run([&] { PlayFoul(m, m.YardsToGoal, 1, 2, m.PenaltyYards); }), 0);
  EXPECT_EQ(session.RndUsed(), 2u);
  EXPECT_EQ(m.OffsettingPenalties, 1);
  EXPECT_EQ(m.OffensePenalty, 1);
  EXPECT_EQ(m.DefensePenalty, 1);
  EXPECT_EQ(m.PenaltyYards, 0);
  EXPECT_EQ(m.AutoFirstDown, 0);
  EXPECT_EQ(m.LossOfDown, 0);
}

struct InterferenceCase {
  const char* what;
  float yards_to_goal, pass_distance;
  float sacked, run_play, play;
  const char* text;
  float yards, auto_first_down, play_plus_penalty;
};

// A thrown pass gives its distance, capped one yard short of the goal: 30 from the 20 becomes 19.
// From the 1 or closer that would leave nothing, so half the distance counts, 0.5 giving 0.25.
// Without a pass beyond the line the foul turns into FACEMASK, 5 yards or half the distance, added
// to the play.
const InterferenceCase kInterferenceCases[] = {
    {"the pass distance", 50, 12, 0, 0, 33, "INTERFERENCE", 12, 1, 0},
    {"no half-distance limit", 20, 15, 0, 0, 33, "INTERFERENCE", 15, 1, 0},
    {"into the end zone: ball on the 1", 20, 30, 0, 0, 33, "INTERFERENCE", 19, 1, 0},
    {"at the goal line: ball on the 1, no score", 20, 20, 0, 0, 33, "INTERFERENCE", 19, 1, 0},
    {"inside the 2: still on the 1", 1.5f, 8, 0, 0, 33, "INTERFERENCE", 0.5f, 1, 0},
    {"on the 1: half the distance", 1, 8, 0, 0, 33, "INTERFERENCE", 0.5f, 1, 0},
    {"inside the 1: half the distance", 0.5f, 8, 0, 0, 33, "INTERFERENCE", 0.25f, 1, 0},
    {"sack: the non-pass foul", 40, 25, 1, 0, 33, "FACEMASK", 5, 0, 1},
    {"scramble: the non-pass foul, half the distance", 6, 25, 0, 1, 33, "FACEMASK", 3, 0, 1},
    {"throw-away: the non-pass foul", 40, 0, 0, 0, 38, "FACEMASK", 5, 0, 1},
    {"screen behind the line: the non-pass foul", 40, -2, 0, 0, 36, "FACEMASK", 5, 0, 1},
};

TEST(SettleInterference, TakesTheYardsFromThisPlaysPass) {
  for (const InterferenceCase& c : kInterferenceCases) {
    SCOPED_TRACE(c.what);
    screen::testing::Session session;
    MatchState m = NewMatch();
    Prepare(m, Kind::kPass, c.yards_to_goal);
    m.PassDistance = -7;  // the last play's value, which the draw must not use
    session.ScriptRnd({0.99f, 0.01f, Band(10), Band(80)});
    ASSERT_EQ(session.Run([&] { PlayFoul(m, m.YardsToGoal, 1, 2, m.PenaltyYards); }), 0);
    ASSERT_EQ(m.InterferenceCall, 1);
    m.PassDistance = c.pass_distance;
    m.Sacked = c.sacked;
    m.RunPlay = c.run_play;
    m.OffensePlay = c.play;
    // Repeating the call guards against limiting twice: 6 yards from the goal the foul is 3 yards
    // and must not shrink further.
    SettleInterference(m);
    SettleInterference(m);  // a second call changes nothing
    EXPECT_EQ(m.PenaltyText, c.text);
    EXPECT_FLOAT_EQ(m.PenaltyYards, c.yards);
    EXPECT_EQ(m.AutoFirstDown, c.auto_first_down);
    EXPECT_EQ(m.PenaltyAfterPlay, c.play_plus_penalty);
    EXPECT_LT(m.PenaltyYards, c.yards_to_goal);
  }
}

// Over many random situations with a high foul rate: a foul flag never stands without yards
// (except offsetting fouls), and no foul reaches a goal line.
TEST(PlayFoul, NoFlagWithoutYardsAndNoFoulOverAGoalLine) {
  screen::testing::Session session;
  // Two generators: this seeds the draws inside PlayFoul, while gen builds the situations. Fixed
  // seeds let a failing situation number be run again.
  screen::Randomize(7);
  std::mt19937 gen(11);
  // The range leaves at least a quarter yard to either goal. Distances from -4 to 70 include
  // passes behind the line and far past the goal.
  std::uniform_real_distribution<float> ytg(0.25f, 99.75f), distance(-4.0f, 70.0f), unit(0.0f, 1.0f);
  const float plays[] = {21, 25, 29, 30, 33, 36, 38, 45, 55, 60};
  int fouls = 0;
  for (int i = 0; i < 20000; ++i) {
    MatchState m = NewMatch();
    for (int t = 1; t <= 2; ++t) m.TeamRating(t, kPenaltyRate) = 0.5f;
    m.YardsToGoal = ytg(gen);
    // The 10 must match the length of plays.
    m.OffensePlay = plays[i % 10];
    // One draw splits the cases: 10% punts, 10% field goals, 5% tries, and the remaining 75% plain
    // scrimmage plays.
    const float kind = unit(gen);
    if (kind < 0.1f) {
      m.PuntInPlay = 1;
    } else if (kind < 0.2f) {
      m.FieldGoalTry = 1;
    } else if (kind < 0.25f) {
      m.PatTry = 1;
    }
    PlayFoul(m, m.YardsToGoal, 1, 2, m.PenaltyYards);
    m.PassDistance = distance(gen);
    m.Sacked = unit(gen) < 0.1f ? 1.0f : 0.0f;
    SettleInterference(m);
    // AutoFirstDown is tested too, so that a first down awarded with neither side flagged still
    // needs yards.
    const bool flagged = m.OffensePenalty == 1 || m.DefensePenalty == 1 || m.AutoFirstDown == 1;
    if (flagged && m.OffsettingPenalties != 1) {
      ++fouls;
      ASSERT_GT(m.PenaltyYards, 0) << "situation " << i;
      if (m.DefensePenalty == 1) {
        ASSERT_LT(m.PenaltyYards, m.YardsToGoal) << "situation " << i << " " << m.PenaltyText;
      } else {
        // An offence foul moves the ball back, so its limit is the own goal: with 80 to go, fewer
        // than 20 yards.
        ASSERT_LT(m.PenaltyYards, 100 - m.YardsToGoal) << "situation " << i << " " << m.PenaltyText;
      }
    }
    if (m.OffsettingPenalties == 1) {
      ASSERT_EQ(m.PenaltyYards, 0);
    }
  }
  // Guards against passing for want of fouls, since the yardage checks above run only on flagged
  // situations.
  EXPECT_GT(fouls, 5000);
}

}  // namespace
}  // namespace match
