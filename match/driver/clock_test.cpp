// The game clock: the m:ss display, the time each call takes, the two-minute warning, the
// huddle, the time-out menu and the end of a period.
// The clock's cases share the match screen set-ups, and the huddle, time-out and period-end
// cases need the clock's own run of time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "match/driver/clock.h"
#include "match/driver/startup.h"
#include "match/field/field.h"
#include "testing/support.h"
#include "screen/services.h"
#include "screen/testing.h"
#include "match/field/scoreboard.h"
#include "match/field/make_images.h"

namespace match {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Both sides are computers, so TimeOutMenu reads no key unless TimeOutKey is set; a case that
// wants the menu must change one or the other. The ball lies at x 319, halfway between the goal
// lines at 119 and 519, which agrees with 50 yards to goal.
MatchState NewMatch() {
  MatchState m = testing::FirstAndTen(15);
  m.Team1Code = 4;
  m.Team2Code = 17;
  m.YardsToGoal = 50;
  m.TimeOuts1 = 3;
  m.TimeOuts2 = 3;
  m.SoundLength = 5;
  m.Team1Computer = 1;
  m.Team2Computer = 1;
  m.BallX = m.BallNewX = m.FirstDownX = 319;
  m.BallY = m.BallNewY = 180;
  m.DriveChartY = 265;
  m.BallMarkerX = 313;
  m.BallOnYardLine = 50;
  return m;
}

// The match screen with its images, for the calls that put markers.
void FieldScreen(MatchState& m) {
  // The qualifier is needed: a plain FieldScreen(m) would find this function itself and recurse
  // without end.
  testing::FieldScreen(m);
  DrawScoreboard(m);
}

float Possession(const MatchState& m, float team) { return m.TeamStats(team, kTimeOfPossession); }

TEST(ClockText, ShowsWholeSecondsAndNeverSixty) {
  struct Case {
    float minutes;
    const char* text;
  };
  const Case cases[] = {
      {15, "15:00"}, {2.5f, " 2:30"}, {0.75f, "  :45"}, {1.0f / 60, "  :01"}, {0, "  :00"},
      {12.9999f, "13:00"}, {0.999f, " 1:00"}, {12 + 59.4f / 60, "12:59"}, {9.991f, " 9:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClockText(c.minutes), c.text) << c.minutes;

  // Every time of a period to the thousandth of a minute shows its rounded whole seconds.
  for (int i = 0; i <= 15000; ++i) {
    const float t = static_cast<float>(i) / 1000.0f;
    const std::string text = ClockText(t);
    ASSERT_EQ(text.size(), 5u);
    const int seconds = screen::Round(t * 60.0f);
    // Under a minute the first two characters are blanks, as in "  :45", and std::stoi would throw
    // on them. With one blank, as in " 2:30", it skips the blank and reads 2.
    const int mm = text[0] == ' ' && text[1] == ' ' ? 0 : std::stoi(text.substr(0, 2));
    const int ss = std::stoi(text.substr(3, 2));
    ASSERT_LT(ss, 60) << t;
    ASSERT_EQ(mm * 60 + ss, seconds) << t;
  }
}

// The foul at 0:00 shows the order inside RunClock: 0.1 is cut to the 0.05 left, that 0.05 is
// booked and the clock reaches 0, and after that the clock is set to 1/60. So one second shows
// while possession and drive time grow by 0.05 alone.
TEST(RunClock, TakesAtMostTheTimeLeftAndBooksIt) {
  struct Case {
    const char* what;
    float clock, minutes, defense_penalty;
    float clock_after, booked;
  };
  const Case cases[] = {
      {"an ordinary play", 10, 0.25f, 0, 9.75f, 0.25f},
      {"more than is left takes exactly what is left", 0.05f, 0.1f, 0, 0, 0.05f},
      {"a negative time counts as none", 5, -1, 0, 5, 0},
      // The untimed down after a defensive foul: one second back, not booked as possession.
      {"a defensive foul at 0:00 leaves one second", 0.05f, 0.1f, 1, 1.0f / 60, 0.05f},
      {"a defensive foul with time left changes nothing", 5, 0.1f, 1, 4.9f, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen::testing::Session session;
    MatchState m = NewMatch();
    m.DefensePenalty = c.defense_penalty;
    m.ClockMinutes = c.clock;
    m.PlayMinutes = c.minutes;
    // Starts at 1 and not 0, so a RunClock that overwrote the drive time instead of adding to it
    // would be noticed.
    m.DriveTime = 1;
    ASSERT_EQ(session.Run([&] { RunClock(m, m.ClockMinutes, m.PlayMinutes); }), 0);
    EXPECT_FLOAT_EQ(m.ClockMinutes, c.clock_after);
    EXPECT_FLOAT_EQ(Possession(m, 1), c.booked);
    EXPECT_EQ(Possession(m, 2), 0);
    EXPECT_FLOAT_EQ(m.DriveTime, 1 + c.booked);
    EXPECT_EQ(m.PlayMinutes, 0);
    // RowText is indexed from 0, so position 38 is screen column 39, where the clock starts.
    EXPECT_EQ(session.RowText(2).substr(38, 5), ClockText(c.clock_after));
  }
}

TEST(RunClock, ATimeThatIsNotANumberIsFatal) {
  screen::testing::Session session;
  MatchState m = NewMatch();
  float minutes = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(session.Run([&] { RunClock(m, m.ClockMinutes, minutes); }), 1);
  EXPECT_THAT(session.fatal_message(), HasSubstr("RunClock"));
  EXPECT_EQ(m.ClockMinutes, 15);
}

TEST(RunClock, ShowsTheClockAndTheDriveTime) {
  screen::testing::Session session;
  MatchState m = NewMatch();
  m.ClockMinutes = 3.25f;
  m.DriveTime = 1.0f;
  float minutes = 0.75f;
  ASSERT_EQ(session.Run([&] { RunClock(m, m.ClockMinutes, minutes); }), 0);
  EXPECT_EQ(session.RowText(2).substr(38, 5), " 2:30");
  EXPECT_EQ(session.RowText(4).substr(7, 16), " Time    = 1:45 ");
  const auto events = session.Events();
  // The time is printed with a point, and the colon goes to column 41, where that point stands;
  // the row text read above is the finished result.
  EXPECT_THAT(events, Contains("PRINT\t2\t39\t15\t 2.30"));
  EXPECT_THAT(events, Contains("PRINT\t2\t41\t15\t:"));
  EXPECT_THAT(events, Contains("PRINT\t4\t8\t14\t Time    ="));
}

// Quick mode depends on more than the warning. In the 2nd period it comes on whatever the score,
// so 7-0 ahead still gives it; in the 4th it stays off when the offence leads, as at 10-7, but
// comes on at 7-7. In overtime the warning comes without it.
TEST(RunClock, TwoMinuteWarningInTheSecondAndFourthPeriodsAndOvertime) {
  struct Case {
    float quarter;
    float offense_score, defense_score;
    bool warning, quick;
  };
  const Case cases[] = {
      {1, 0, 0, false, false}, {2, 7, 0, true, true},  {3, 0, 0, false, false},
      {4, 0, 7, true, true},   {4, 7, 7, true, true},  {4, 10, 7, true, false},
      {5, 0, 0, true, false},  {6, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("quarter " + std::to_string(c.quarter) + " score " + std::to_string(c.offense_score) +
                 "-" + std::to_string(c.defense_score));
    screen::testing::Session session;
    MatchState m = NewMatch();
    FieldScreen(m);
    m.Quarter = c.quarter;
    m.TeamScore(1, 7) = c.offense_score;
    m.TeamScore(2, 7) = c.defense_score;
    m.ClockMinutes = 2.2f;
    float minutes = 0.3f;  // the play ends at 1:54
    ASSERT_EQ(session.Run([&] { RunClock(m, m.ClockMinutes, minutes); }), 0);
    EXPECT_FLOAT_EQ(m.ClockMinutes, 1.9f);  // a play is not given back
    EXPECT_EQ(m.TwoMinuteMode, c.warning ? 1 : 0);
    EXPECT_EQ(m.ClockStopped, c.warning ? 1 : 0);
    EXPECT_EQ(m.QuickMode, c.quick ? 1 : 0);
    const auto events = session.Events();
    if (c.warning) {
      EXPECT_THAT(events, Contains("PRINT\t7\t28\t12\t 2 Minutes "));
      EXPECT_THAT(events, Contains("PRINT\t7\t42\t12\t F10 QUICK "));
      EXPECT_THAT(events, Contains(HasSubstr("TONE\t3500")));
    } else {
      EXPECT_THAT(events, Not(Contains("PRINT\t7\t28\t12\t 2 Minutes ")));
    }
  }
}

TEST(HuddleClock, TakesItsTempoOfTimeOffTheClock) {
  struct Case {
    const char* what;
    float play, quick, slow, stopped;
    float seconds;
  };
  const Case cases[] = {
      {"normal huddle", 21, 0, 0, 0, 37},
      {"quick mode", 21, 1, 0, 0, 16},
      {"slow-down", 21, 0, 1, 0, 40},
      {"slow-down wins over quick mode", 21, 1, 1, 0, 40},
      {"spike", 38, 0, 0, 0, 1},
      {"quick mode wins over the spike", 38, 1, 0, 0, 16},
      {"a spike's clock is stopped", 38, 0, 0, 1, 0},
      {"clock stopped", 21, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen::testing::Session session;
    MatchState m = NewMatch();
    m.ClockMinutes = 10;
    m.OffensePlay = c.play;
    m.QuickMode = c.quick;
    m.SlowDown = c.slow;
    m.ClockStopped = c.stopped;
    m.WentOutOfBounds = 1;
    // GameOver is a step HuddleClock does not return, so a run that ended before the assignment
    // would show.
    Step next = Step::GameOver;
    ASSERT_EQ(session.Run([&] { next = HuddleClock(m); }), 0);
    EXPECT_EQ(next, Step::Resolve);
    EXPECT_NEAR(m.ClockMinutes, 10 - c.seconds / 60, 1e-5f);
    EXPECT_NEAR(Possession(m, 1), c.seconds / 60, 1e-5f);
    EXPECT_EQ(m.ClockStopped, 0);
    EXPECT_EQ(m.WentOutOfBounds, 0);
    EXPECT_NEAR(session.Now(), 1.0, 1e-6);  // five ticks of 0.2 s
  }
}

// The first tick takes 7.4 / 60, about 0.1233 minutes, and leaves 1.9267. RunClock then takes 2 -
// 1.9267 = 0.0733 back out of possession and drive time and sets the clock to 2, so 0.05 stays
// booked.
TEST(HuddleClock, TwoMinuteWarningInTheHuddleGoesBackToTwoAndCallsAgain) {
  screen::testing::Session session;
  MatchState m = NewMatch();
  FieldScreen(m);
  m.Quarter = 4;
  m.ClockMinutes = 2.05f;
  m.OffensePlay = 21;
  Step next = Step::GameOver;
  ASSERT_EQ(session.Run([&] { next = HuddleClock(m); }), 0);
  EXPECT_EQ(next, Step::DefenseCall);
  EXPECT_EQ(m.ClockMinutes, 2.0f);
  EXPECT_NEAR(Possession(m, 1), 0.05f, 1e-6f);  // only the time down to 2:00
  EXPECT_NEAR(m.DriveTime, 0.05f, 1e-6f);
  EXPECT_EQ(m.TwoMinuteMode, 1);
  EXPECT_EQ(m.ClockStopped, 1);
  EXPECT_EQ(m.HuddleClockPhase, 0);
  EXPECT_EQ(session.RowText(2).substr(38, 5), " 2:00");

  // Both sides call again; the clock stays stopped through the next huddle.
  ASSERT_EQ(session.Run([&] { next = HuddleClock(m); }), 0);
  EXPECT_EQ(next, Step::Resolve);
  // With ClockStopped at 1 the five ticks take 0 minutes. The end of that huddle clears the flag,
  // so the stop covers one full huddle.
  EXPECT_EQ(m.ClockMinutes, 2.0f);
  EXPECT_EQ(m.ClockStopped, 0);
}

// A tick is about 0.1233 minutes: the first leaves 0.0767, the second is cut to that remainder and
// reaches exactly 0. Delay comes before the test for 0, so the second tick is waited out too and
// the total is 0.4 seconds.
TEST(HuddleClock, PeriodEndsInTheHuddle) {
  screen::testing::Session session;
  MatchState m = NewMatch();
  m.ClockMinutes = 0.2f;
  m.OffensePlay = 21;
  Step next = Step::GameOver;
  ASSERT_EQ(session.Run([&] { next = HuddleClock(m); }), 0);
  EXPECT_EQ(next, Step::PeriodEnd);
  EXPECT_EQ(m.ClockMinutes, 0);
  EXPECT_FLOAT_EQ(Possession(m, 1), 0.2f);
  EXPECT_NEAR(session.Now(), 0.4, 1e-6);  // it ended after the second tick
}

// The offence is team 1 and holds offense_left time-outs; the defence is team 2 and has the 3 from
// NewMatch. The taker is the team the rules choose, which may have none left to take.
struct AutoCase {
  const char* what;
  float quarter, clock, offense_score, defense_score, offense_left, yards_to_goal, down;
  float taker;  // 0 none
};

// Many rows sit beside a row that differs in one figure, to pin a limit. With 3 minutes left, 7-7
// and one time-out, the offence is chosen first and dropped again because 3 is more than 1; at 60
// yards to goal nobody follows, at 40 the defence does, and at 7-15 the gap of 8 exceeds 7 and
// rules it out.
const AutoCase kAutoCases[] = {
    {"4th: the offence behind takes one", 4, 1.5f, 10, 14, 3, 60, 1, 1},
    {"4th: tied, the offence takes one", 4, 1.5f, 7, 7, 3, 60, 1, 1},
    {"4th: the defence behind takes one", 4, 1.5f, 14, 10, 3, 60, 1, 2},
    {"4th: the offence keeps its last before the last minute", 4, 3, 7, 7, 1, 60, 1, 0},
    {"4th: the defence close behind near its goal", 4, 3, 7, 7, 1, 40, 1, 2},
    {"4th: the defence leading by 8 does not", 4, 3, 7, 15, 1, 40, 1, 0},
    {"4th: the offence uses its last in the last minute", 4, 0.8f, 7, 7, 1, 60, 1, 1},
    {"2nd: the offence takes one", 2, 1, 0, 0, 3, 60, 2, 1},
    {"2nd: the offence keeps its last", 2, 1, 0, 0, 1, 60, 2, 0},
    {"2nd: the offence uses its last in the last half minute", 2, 0.4f, 0, 0, 1, 60, 2, 1},
    {"2nd: the defence when the offence is deep", 2, 1, 0, 0, 3, 85, 1, 2},
    {"2nd: the defence on a far fourth down", 2, 1, 0, 0, 3, 40, 4, 2},
    {"2nd: nobody above 1:30", 2, 2, 0, 0, 3, 85, 1, 0},
    {"1st: nobody", 1, 0.5f, 0, 7, 3, 60, 1, 0},
    {"3rd: nobody", 3, 0.5f, 0, 7, 3, 60, 1, 0},
    {"overtime: nobody", 5, 0.5f, 0, 0, 2, 60, 1, 0},
    {"4th: none left", 4, 1.5f, 10, 14, 0, 60, 1, 1},
};

TEST(TimeOutMenu, ComputerTeamsFollowTheAutomaticRules) {
  for (const AutoCase& c : kAutoCases) {
    SCOPED_TRACE(c.what);
    screen::testing::Session session;  // no keys: nothing may be asked
    MatchState m = NewMatch();
    m.Quarter = c.quarter;
    m.ClockMinutes = c.clock;
    m.TeamScore(1, 7) = c.offense_score;
    m.TeamScore(2, 7) = c.defense_score;
    m.TimeOuts1 = c.offense_left;
    m.YardsToGoal = c.yards_to_goal;
    m.Down = c.down;
    m.ClockStopped = 1;  // after an incompletion
    // TimeOutMenu takes this by reference, so it needs a variable. The counters passed beside it
    // are the match's own, which is how the deduction reaches them.
    float yards_to_goal = m.YardsToGoal;
    ASSERT_EQ(session.Run([&] { TimeOutMenu(m, yards_to_goal, m.TimeOuts1, m.TimeOuts2); }), 0);
    const auto events = session.Events();
    EXPECT_THAT(events, Contains("PRINT\t2\t64\t15\tTIME OUTS"));
    // A chosen team with no time-outs left takes none. The defence needs no such test, because it
    // starts each case with 3.
    const bool taken = c.taker != 0 && (c.taker == 2 || c.offense_left > 0);
    EXPECT_EQ(m.TimeOuts1, c.offense_left - (taken && c.taker == 1 ? 1 : 0));
    EXPECT_EQ(m.TimeOuts2, 3 - (taken && c.taker == 2 ? 1 : 0));
    EXPECT_EQ(m.ClockStopped, 1);  // taken or not, the clock stays stopped
    if (c.taker == 0) {
      EXPECT_THAT(events, Contains("PRINT\t4\t60\t14\tNO TO TAKEN    "));
    } else if (!taken) {
      EXPECT_THAT(events, Contains("PRINT\t4\t60\t14\tNO TOs LEFT "));
    } else {
      EXPECT_THAT(events, Contains(std::string("PRINT\t4\t60\t14\t") + (c.taker == 1 ? "VIS" : "HOM") +
                                   " TIMEOUT"));
      EXPECT_THAT(events, Contains(std::string("PRINT\t5\t") + (c.taker == 1 ? "38" : "45") + "\t14\t" +
                                   (c.taker == 1 ? screen::FormatUsing("#", {c.offense_left - 1})
                                                 : std::string("2"))));
    }
  }
}

TEST(TimeOutMenu, NoTimeOutLeavesARunningClockRunning) {
  screen::testing::Session session;
  MatchState m = NewMatch();
  m.ClockStopped = 0;
  float yards_to_goal = m.YardsToGoal;
  ASSERT_EQ(session.Run([&] { TimeOutMenu(m, yards_to_goal, m.TimeOuts1, m.TimeOuts2); }), 0);
  EXPECT_EQ(m.ClockStopped, 0);
}

// One session serves the seven calls, so each must read exactly its own keys or the later rows get
// the wrong ones. The match carries over too: "x0" repeats the none chosen by "r", and "z9"
// repeats the home team chosen by "h0".
TEST(TimeOutMenu, AtTheKeyboard) {
  struct Call {
    std::string keys;
    float to1, to2, clock_stopped, clock;
  };
  // One person plays: the menu is asked. The clock starts at 10:00.
  screen::testing::Session session("v3" "r" "x0" "h0" "z9" "a" "vq");
  MatchState m = NewMatch();
  m.Team2Computer = 0;
  m.Quarter = 1;
  m.ClockMinutes = 10;
  const Call calls[] = {
      {"v3", 2, 3, 1, 10 - 0.1f},          // the visitor; the referee's 3 take 6 seconds
      {"r", 2, 3, 0, 10 - 0.1f},           // none, asked no further
      {"x0", 2, 3, 0, 10 - 0.1f},          // an unknown key keeps the last choice: none
      {"h0", 2, 2, 1, 10 - 0.1f},          // the home team
      {"z9", 2, 1, 1, 10 - 0.1f - 0.3f},   // an unknown key: the home team again
      {"a", 2, 1, 0, 10 - 0.4f},           // the automatic rules: none in the 1st period
      {"vq", 1, 1, 1, 10 - 0.4f},          // a time off that is not a digit takes none
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.keys);
    m.ClockStopped = 0;
    float yards_to_goal = m.YardsToGoal;
    session.ClearTrace();
    ASSERT_EQ(session.Run([&] { TimeOutMenu(m, yards_to_goal, m.TimeOuts1, m.TimeOuts2); }), 0);
    EXPECT_EQ(m.TimeOuts1, c.to1);
    EXPECT_EQ(m.TimeOuts2, c.to2);
    EXPECT_EQ(m.ClockStopped, c.clock_stopped);
    EXPECT_NEAR(m.ClockMinutes, c.clock, 1e-5f);
    const auto events = session.Events();
    EXPECT_THAT(events, Contains("PRINT\t3\t64\t14\tHOM ("));
    EXPECT_THAT(events, Contains("PRINT\t4\t64\t14\tVIS ("));
    // R and A settle the matter with one key. A team letter or an unknown key is followed by the
    // question for the time off, so those rows type two; "x0" is asked for it although no team
    // takes a time-out.
    const bool asks_time_off = c.keys.size() == 2;
    EXPECT_EQ(std::count(events.begin(), events.end(), "PRINT\t6\t60\t14\tTIME OFF 0-9"), asks_time_off ? 1 : 0);
  }
}

TEST(TimeOutMenu, F3ShowsTheMenuForComputerTeams) {
  screen::testing::Session session("v0");
  MatchState m = NewMatch();
  m.TimeOutKey = 1;
  float yards_to_goal = m.YardsToGoal;
  ASSERT_EQ(session.Run([&] { TimeOutMenu(m, yards_to_goal, m.TimeOuts1, m.TimeOuts2); }), 0);
  EXPECT_EQ(m.TimeOutKey, 0);
  EXPECT_EQ(m.TimeOuts1, 2);
}

// A period end writes the saved game: run it in a directory of its own.
class PeriodEndTest : public ::testing::Test {
 protected:
  // gtest builds the fixture anew for each test, so a file saved by one test cannot satisfy the
  // check of another.
  testing_support::TempDir dir_{"period-end"};
};

// KickoffAnswer names the team that kicked off the game. With "V" that was the visitor, so team 2
// must get Possession, which at a kick-off means the kicking side; with "H" it must be team 1.
TEST_F(PeriodEndTest, HalfTimeGivesTheKickOffToTheOtherTeam) {
  for (const char* answer : {"V", "H"}) {
    SCOPED_TRACE(answer);
    screen::testing::Session session("x");  // the key of the statistics screen
    MatchState m = NewMatch();
    FieldScreen(m);
    m.Quarter = 2;
    m.ClockMinutes = 0;
    m.QuickMode = 1;
    m.TwoMinuteMode = 1;
    m.KickoffAnswer = answer;
    m.Possession = 1;
    m.Defense = 2;
    Step next = Step::GameOver;
    ASSERT_EQ(session.Run([&] { next = PeriodEnd(m); }), 0);
    EXPECT_EQ(next, Step::PeriodStart);
    EXPECT_EQ(m.Quarter, 3);
    EXPECT_EQ(m.ClockMinutes, 15);
    EXPECT_EQ(m.QuickMode, 0);
    EXPECT_EQ(m.TwoMinuteMode, 0);
    EXPECT_EQ(m.KickoffPending, 1);
    EXPECT_EQ(m.Possession, std::string(answer) == "V" ? 2 : 1);
    EXPECT_EQ(m.Defense, 3 - m.Possession);
    EXPECT_TRUE(std::filesystem::exists("GAM17.STS"));
    const auto events = session.Events();
    EXPECT_THAT(events, Contains(HasSubstr("GAME STATISTICS FOR QTR ")));
    EXPECT_THAT(events, Not(Contains("MODE\t0")));
    // The match screen is back, with the new period's clock.
    EXPECT_EQ(session.RowText(2).substr(38, 5), "15:00");
    EXPECT_EQ(session.RowText(4).substr(40, 1), "3");
    // The second half starts with three time-outs each and its kick-off.
    m.TimeOuts1 = 0;
    m.TimeOuts2 = 1;
    ASSERT_EQ(session.Run([&] { next = PeriodStart(m); }), 0);
    EXPECT_EQ(next, Step::Kickoff);
    EXPECT_EQ(m.TimeOuts1, 3);
    EXPECT_EQ(m.TimeOuts2, 3);
  }
}

// Going into the 2nd period PeriodEnd leaves the ball where it is, since it sets up a kick-off for
// periods 3 and 5 alone. Team 2 has the ball so that the leftover 0.25 minute cannot land on team
// 1 unnoticed.
TEST_F(PeriodEndTest, FirstQuarterGoesOnFromTheSpot) {
  screen::testing::Session session("x");
  MatchState m = NewMatch();
  FieldScreen(m);
  m.Quarter = 1;
  m.ClockMinutes = 0.25f;  // credited to the team with the ball
  m.Possession = 2;
  m.Defense = 1;
  ASSERT_EQ(session.Run([&] { PeriodEnd(m); }), 0);
  EXPECT_EQ(m.Quarter, 2);
  EXPECT_EQ(m.Possession, 2);
  EXPECT_EQ(m.KickoffPending, 0);
  EXPECT_FLOAT_EQ(Possession(m, 2), 0.25f);
}

// PeriodEnd adds 1 to Quarter before it looks at the score, so 4 becomes 5 and 5 becomes 6; both
// pass its test for more than 4, and 10-13 is not a tie.
TEST_F(PeriodEndTest, ADecidedGameEndsWithTheFinalStatisticsAndTheFarewell) {
  for (const float quarter : {4.0f, 5.0f}) {
    SCOPED_TRACE(quarter);
    screen::testing::Session session("x");
    MatchState m = NewMatch();
    FieldScreen(m);
    m.Quarter = quarter;
    m.ClockMinutes = 0;
    m.TeamScore(1, 7) = 10;
    m.TeamScore(2, 7) = 13;
    // EndProgram does not come back to its caller: the run ends with 0 and the line after
    // PeriodEnd is not reached. An ordinary return would give 0 as well, so this flag is what
    // tells the two apart.
    bool returned = false;
    EXPECT_EQ(session.Run([&] {
                PeriodEnd(m);
                returned = true;
              }),
              0);
    EXPECT_FALSE(returned);
    const auto events = session.Events();
    const auto text_screen = std::find(events.begin(), events.end(), "MODE\t0");
    const auto farewell = std::find(events.begin(), events.end(),
                                    "PRINT\t10\t10\t14\tGoodbye.  Hope you enjoyed the game.  See you next time");
    // Both must be found before they are compared: a missing farewell would be end(), and the
    // order test below would then pass.
    ASSERT_NE(text_screen, events.end());
    ASSERT_NE(farewell, events.end());
    EXPECT_LT(text_screen, farewell);
    EXPECT_TRUE(std::filesystem::exists("GAM17.STS"));
  }
}

TEST_F(PeriodEndTest, RegulationEndingTiedTossesTheCoinForOvertime) {
  // The statistics key, the visitor's call, then the visitor kicks off.
  screen::testing::Session session("xhV");
  MatchState m = NewMatch();
  FieldScreen(m);
  m.Quarter = 4;
  m.ClockMinutes = 0;
  m.TeamScore(1, 7) = 10;
  m.TeamScore(2, 7) = 10;
  // With "V" PeriodEnd first names team 2 as the side to kick off. The toss is then answered with
  // V as well, so the 1 expected below shows that the toss overrides the earlier choice.
  m.KickoffAnswer = "V";
  Step next = Step::GameOver;
  ASSERT_EQ(session.Run([&] { next = PeriodEnd(m); }), 0);
  EXPECT_EQ(next, Step::PeriodStart);
  EXPECT_EQ(m.Quarter, 5);
  EXPECT_EQ(m.KickoffPending, 1);
  // The toss decides: the team that did not kick off the game would have kicked off.
  EXPECT_EQ(m.Possession, 1);
  const auto events = session.Events();
  EXPECT_THAT(events, Contains(HasSubstr("Coin toss is ")));
  EXPECT_THAT(events, Not(Contains("MODE\t0")));
  // Overtime starts with two time-outs each and its kick-off.
  ASSERT_EQ(session.Run([&] { next = PeriodStart(m); }), 0);
  EXPECT_EQ(next, Step::Kickoff);
  EXPECT_EQ(m.TimeOuts1, 2);
  EXPECT_EQ(m.TimeOuts2, 2);
}

// Quarter becomes 6, 7 and 8 here, none of them 3 or 5, so no kick-off is set up and no coin is
// tossed; with the score level the game does not end either.
TEST_F(PeriodEndTest, ATiedOvertimePeriodIsFollowedByAnother) {
  // Overtime periods beyond the 6th start like the 6th: the drive goes on from the spot.
  for (const float quarter : {5.0f, 6.0f, 7.0f}) {
    SCOPED_TRACE(quarter);
    screen::testing::Session session("x");  // the statistics key only: no coin toss is asked
    MatchState m = NewMatch();
    screen::SetScreen(9);
    TeamFigures(m, m.Team1Code, 1);  // the drive goes on: the figures are drawn again
    TeamFigures(m, m.Team2Code, 2);
    FieldScreen(m);
    m.Quarter = quarter;
    m.ClockMinutes = 0;
    m.TeamScore(1, 7) = 17;
    m.TeamScore(2, 7) = 17;
    // Neither figure is what the other cases see handed out, 3 at half-time or 2 for the first
    // overtime, so finding them again shows that nothing was refilled.
    m.TimeOuts1 = 1;
    m.TimeOuts2 = 0;
    m.Possession = 2;
    m.Defense = 1;
    Step next = Step::GameOver;
    ASSERT_EQ(session.Run([&] {
                next = PeriodEnd(m);
                if (next == Step::PeriodStart) next = PeriodStart(m);
              }),
              0)
        << session.fatal_message();
    EXPECT_EQ(next, Step::SnapCheck);
    EXPECT_EQ(m.Quarter, quarter + 1);
    EXPECT_EQ(m.ClockMinutes, 15);
    EXPECT_EQ(m.KickoffPending, 0);
    EXPECT_EQ(m.Possession, 2);
    EXPECT_EQ(m.TimeOuts1, 1);  // overtime keeps its time-outs
    EXPECT_EQ(m.TimeOuts2, 0);
    const auto events = session.Events();
    EXPECT_THAT(events, Contains(HasSubstr("GAME STATISTICS FOR QTR ")));
    EXPECT_THAT(events, Not(Contains(HasSubstr("Coin toss is "))));
    EXPECT_THAT(events, Not(Contains(HasSubstr("Goodbye."))));
    EXPECT_THAT(events, Not(Contains("MODE\t0")));
  }
}

}  // namespace
}  // namespace match
