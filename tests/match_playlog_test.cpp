// The play log of seeded computer games, action by action: every group carries its fields; the
// ball of one action's end is the next snap's; down, distance and spot follow the rules on every
// play without a foul, turnover or score; the computer defence never plays 17 to 20 inside the
// 10. FIELDCALL_SEED=n with the keys of the failure message reproduces a case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testing/support.h"
#include "tools/batch/game_check.h"
#include "tools/batch/match_runner.h"

namespace {

namespace fs = std::filesystem;

// Each name here must hold a value other than null in an action's snap group. The spot is BallX
// and BallY here but BallNewX and BallNewY in the end group, so the check across two actions
// compares differently named fields.
const char* const kSnapFields[] = {
    "Quarter", "ClockMinutes", "Possession", "Defense", "Down", "YardsToGo", "YardsToGoal", "BallX",
    "BallY", "FirstDownX", "TeamScore", "TimeOuts1", "TimeOuts2", "Team1Computer", "Team2Computer",
    "TwoMinuteMode", "QuickMode", "OffensePlay", "DefensePlay", "FieldGoalTry", "QuickKick", "PatTry"};
// These need only be present: a null value passes, unlike in the snap and end lists.
const char* const kResultFields[] = {
    "PlayResult", "PlayGain", "RunYards", "SackYards", "PassDistance", "YardsAfterCatch", "ReturnYards",
    "Incomplete", "Completed", "Intercepted", "Sacked", "WentOutOfBounds", "FumbleLost", "FumbleYards",
    "PenaltyYards", "PenaltyText", "OffensePenalty", "DefensePenalty", "OffsettingPenalties", "AutoFirstDown",
    "LossOfDown", "PenaltyAfterPlay", "PenaltyChoice", "KickGood", "KickBlocked", "PuntDistance",
    "PuntReturnYards", "KickDistance", "KickoffReturnYards", "PlayMinutes", "BallNewX", "BallNewY"};
const char* const kEndFields[] = {
    "Quarter", "ClockMinutes", "Possession", "Defense", "Down", "YardsToGo", "YardsToGoal", "BallNewX",
    "BallNewY", "FirstDownX", "TeamScore", "TimeOuts1", "TimeOuts2", "TeamStats", "DriveTime", "DriveYards",
    "DrivePlays", "ClockStopped"};

// Four x units make a yard. Team 1 attacks towards x 519 and team 2 towards x 119, so the two
// distances from one spot add up to 100: x 479 is 10 yards to goal for team 1 and 90 for team 2.
float YardsToGoalFrom(float team, float x) { return team == 1 ? (519 - x) / 4 : (x - 119) / 4; }

// Compares only cell 7 of each team's TeamScore row; a difference in another cell goes unnoticed.
bool SameScore(const batch::Json& a, const batch::Json& b) {
  for (int t = 1; t <= 2; ++t) {
    if (a.Cell("TeamScore", t, 7) != b.Cell("TeamScore", t, 7)) return false;
  }
  return true;
}

// One game's log against the rules of the loop of downs; each failure names the line.
std::vector<std::string> CheckLoop(const std::vector<batch::Action>& log) {
  // Problems are collected instead of stopping at the first, so one run lists every broken line of
  // the log.
  std::vector<std::string> problems;
  auto fail = [&](const batch::Action& a, const std::string& what) {
    problems.push_back("play log line " + std::to_string(a.line) + " (" + a.kind + "): " + what);
  };
  for (std::size_t i = 0; i < log.size(); ++i) {
    const batch::Action& a = log[i];
    const batch::Json &s = a.snap, &r = a.result, &e = a.end;
    for (const char* f : kSnapFields) {
      if (s[f].IsNull()) fail(a, std::string("snap has no ") + f);
    }
    for (const char* f : kResultFields) {
      if (!r.Contains(f)) fail(a, std::string("result has no ") + f);
    }
    for (const char* f : kEndFields) {
      if (e[f].IsNull()) fail(a, std::string("end has no ") + f);
    }
    // A number differs from itself only when it is NaN, so this catches a PlayMinutes without a
    // numeric value, which the presence test above lets through.
    if (a.kind == "scrimmage" && r.F("PlayMinutes") != r.F("PlayMinutes") && r.F("PreSnapPenalty") != 1 &&
        r.F("OffsettingPenalties") != 1) {
      fail(a, "a scrimmage play handed no time to the clock");
    }
    if (a.kind == "scrimmage" && s.F("YardsToGoal") < 10 && s.F("DefensePlay") >= 17 && s.F("DefensePlay") <= 20) {
      fail(a, "the computer defence called " + s["DefensePlay"].text + " inside the 10");
    }

    // The next action starts where this one ended (a kick-off sets its own spot).
    if (i + 1 < log.size() && log[i + 1].kind != "kick-off") {
      // Spots are compared exactly, without a tolerance: the next snap must carry over the very
      // value the action ended with.
      const batch::Json& n = log[i + 1].snap;
      if (n.F("BallX") != e.F("BallNewX")) {
        fail(a, "ends at x " + e["BallNewX"].text + ", the next snap is at " + n["BallX"].text);
      }
      // The snap's y is the end's y held between 165 and 192: an end at 150 must be snapped from
      // 165, one at 200 from 192, and one at 180 stays. A place kick with PatTry set is exempt.
      if (log[i + 1].kind != "place kick" || n.F("PatTry") != 1) {
        const float y = std::clamp(e.F("BallNewY"), 165.0f, 192.0f);
        if (n.F("BallY") != y) fail(a, "ends at y " + e["BallNewY"].text + ", the next snap is at " + n["BallY"].text);
      }
      // The series and the score are compared only within a quarter, since possession can change
      // hands over the break at half-time.
      if (n.F("Quarter") == e.F("Quarter")) {
        for (const char* f : {"Possession", "FirstDownX", "Down", "YardsToGo"}) {
          if (n.F(f) != e.F(f)) fail(a, std::string(f) + " changed between the end and the next snap");
        }
        if (!SameScore(n, e)) fail(a, "the score changed between the end and the next snap");
      }
    }

    // Down, distance and spot of a play without a foul, turnover or score.
    const std::string result = r["PlayResult"].text;
    // A changed possession also rules a play out, so a failed fourth down never reaches the
    // down-and-distance arithmetic below.
    const bool plain = a.kind == "scrimmage" && (result == "RUN" || result == "PASS" || result == "SACK") &&
                       r.F("PenaltyYards") == 0 && r.F("OffsettingPenalties") == 0 && r.F("PreSnapPenalty") == 0 &&
                       r.F("FumbleLost") == 0 && r.F("Intercepted") == 0 && SameScore(s, e) &&
                       e.F("Quarter") == s.F("Quarter") && e.F("Possession") == s.F("Possession");
    if (!plain) continue;
    const float team = s.F("Possession");
    const float gain = r.F("PlayGain");
    const float to_go = s.F("YardsToGo") - gain;
    const float to_goal = s.F("YardsToGoal") - gain;
    // With 97 yards to goal, a loss of 5 gives 102, which puts the ball behind the offence's own
    // goal line, where no ordinary next down applies.
    if (to_goal > 100) continue;  // a safety follows
    // With 10 to go, a gain of 12 leaves -2, so a new series is due. FirstDownX must then equal
    // the spot itself, and YardsToGo is capped by the goal: team 1 at x 495 has (519 - 495) / 4 =
    // 6 to go, while from 40 yards out it has 9.998999.
    if (to_go <= 0) {
      const float spot_to_goal = YardsToGoalFrom(team, e.F("BallNewX"));
      if (e.F("Down") != 1 || e.F("FirstDownX") != e.F("BallNewX") ||
          e.F("YardsToGo") != std::min(9.998999f, spot_to_goal)) {
        fail(a, "a gain past the line to gain did not start a new series at the spot");
      }
    } else {
      // Second and 7 with a gain of 3 must become third and 4; a loss of 4 makes it third and 11.
      if (e.F("Down") != s.F("Down") + 1) fail(a, "the down did not advance by one");
      if (std::fabs(e.F("YardsToGo") - to_go) > 1e-3f) fail(a, "YardsToGo " + e["YardsToGo"].text);
      if (std::fabs(e.F("YardsToGoal") - to_goal) > 1e-3f) fail(a, "YardsToGoal " + e["YardsToGoal"].text);
      // The spot gets a wider tolerance than the yardages because it is converted back from x;
      // 0.01 yard is 0.04 of an x unit.
      if (std::fabs(YardsToGoalFrom(team, e.F("BallNewX")) - to_goal) > 0.01f) {
        fail(a, "the spot " + e["BallNewX"].text + " is not the gain from the snap");
      }
    }
  }
  return problems;
}

class PlayLogSeeds : public ::testing::TestWithParam<long long> {};

// Plays one whole match for the seed, parses its play log and hands the actions to CheckLoop. The
// fatal assertions guard what later steps depend on, while rule breaches are reported without
// ending the test.
TEST_P(PlayLogSeeds, LoopOfDownsKeepsItsBookkeeping) {
  const fs::path bin = testing_support::BinDir();
  ASSERT_TRUE(fs::exists(bin / "game")) << "no game program in " << bin << " (set FIELDCALL_BIN)";
  testing_support::TempDir temp("playlog", false);
  temp.KeepIfFailed();
  const fs::path& dir = temp.path();
  const long long seed = GetParam();
  int visitor = 0, home = 0;
  batch::ClubsForSeed(seed, &visitor, &home);
  std::string error;
  const std::string dat = batch::GameDatFor(bin, visitor, home, seed % 2 == 1, &error);
  ASSERT_FALSE(dat.empty()) << error;
  batch::WriteBytes(dir / "GAME.DAT", dat);
  batch::RunOptions how;
  how.bin = bin;
  how.dir = dir;
  how.seed = seed;
  how.keys = batch::ComputerGameKeys();
  SCOPED_TRACE("FIELDCALL_SEED=" + std::to_string(seed) + " FIELDCALL_KEYS=" + how.keys);
  batch::RunResult run = batch::RunMatch(how);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<batch::Action> log = batch::ParsePlayLog(run.PlayLog(), &error);
  EXPECT_EQ(error, "");
  // An empty log would pass CheckLoop without a single check, and front() below needs at least one
  // action.
  ASSERT_GT(log.size(), 50u);
  EXPECT_EQ(log.front().kind, "kick-off");
  for (const std::string& p : CheckLoop(log)) ADD_FAILURE() << p;
}

// Range leaves out its upper end, so the seeds run from 100 to 123.
INSTANTIATE_TEST_SUITE_P(Seeds, PlayLogSeeds, ::testing::Range(100LL, 124LL));

}  // namespace
