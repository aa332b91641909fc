// The statistics screen: labels, values and formats in their places, the score grid, the OT
// mark, the key wait, the text screen for a decided game; and the points by period.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "match/field/field.h"
#include "match/state/ledger.h"
#include "match/rules/statistics.h"
#include "testing/support.h"
#include "screen/services.h"
#include "screen/testing.h"

namespace match {
namespace {

using ::testing::Contains;
using ::testing::Not;

MatchState NewMatch() {
  MatchState m = testing::TwoTeams();
  const float team1[26] = {0,  14, 28, 121, 15, 27, 2, 3, -19, 187, 4, 171, 5,
                           88, 6,  45, 1,   3,  1,  2, 2, 23,  41,  37, 31.5f, 1};
  const float team2[26] = {0, 9, 22, 87, 11, 24, 1, 1, -6, 143, 0, 0, 7,
                           132, 4, 30, 2, 2, 0, 1, 1, 18, 26, 52, 12.5f, 0};
  for (int k = 1; k <= 25; ++k) {
    m.TeamStats(1, k) = team1[k];
    m.TeamStats(2, k) = team2[k];
  }
  const float score1[] = {7, 3, 0, 7}, score2[] = {0, 10, 3, 0};
  for (int q = 1; q <= 4; ++q) {
    m.TeamScore(1, q) = score1[q - 1];
    m.TeamScore(2, q) = score2[q - 1];
  }
  m.TeamScore(1, 7) = 17;
  m.TeamScore(2, 7) = 13;
  return m;
}

std::string At(const screen::testing::Session& s, int row, int column, std::size_t n) {
  return s.RowText(row).substr(static_cast<std::size_t>(column - 1), n);
}

TEST(ShowGameStatistics, EveryLabelAndValueInItsPlace) {
  screen::testing::Session session("x");
  MatchState m = NewMatch();
  screen::SetScreen(9);
  // After the 3rd quarter: the score is 10 to 13 so far.
  m.TeamScore(1, 7) = 10;
  m.TeamScore(2, 7) = 13;
  ASSERT_EQ(session.Run([&] { ShowGameStatistics(m, 4); }), 0);

  EXPECT_EQ(At(session, 1, 37, 27), "GAME STATISTICS FOR QTR  3 ");
  EXPECT_EQ(At(session, 7, 12, 13), "SCORE BY QTRS");
  EXPECT_EQ(At(session, 9, 8, 19), " 1   2   3   4  TOT");
  // Quarters played so far, the 4th box empty, the total.
  EXPECT_EQ(At(session, 11, 2, 3), "VIS");
  EXPECT_EQ(At(session, 11, 9, 2), " 7");
  EXPECT_EQ(At(session, 11, 13, 2), " 3");
  EXPECT_EQ(At(session, 11, 17, 2), " 0");
  EXPECT_EQ(At(session, 11, 21, 2), "  ");
  EXPECT_EQ(At(session, 11, 25, 2), "10");
  EXPECT_EQ(At(session, 13, 2, 3), "HOM");
  EXPECT_EQ(At(session, 13, 13, 2), "10");
  EXPECT_EQ(At(session, 13, 25, 2), "13");
  EXPECT_EQ(At(session, 11, 29, 2), "  ");  // no overtime

  const char* labels[] = {"1/10s",   "Rushes",       "Passes",  "Pass Yards", "Sacks",
                          "Total Yds", "Punts",      "Returns", "FGM/FGA",    "Penalties",
                          "Fumbles/Lost", "Safties", "Long Run", "Long Pass", "Long Return",
                          "Time of Poss"};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(At(session, 3 + i, 33, 12).substr(0, std::string(labels[i]).size()), labels[i]);

  EXPECT_EQ(At(session, 2, 50, 3), "VIS");
  EXPECT_EQ(At(session, 2, 63, 3), "HOM");
  struct Value {
    int row;
    const char* team1;  // from column 46
    const char* team2;  // from column 59
  };
  const Value values[] = {
      {3, "     14", "      9"},         // first downs at B + 5
      {4, " 28 121", " 22  87"},         // rushes, yards
      {5, " 15  27  2", " 11  24  1"},   // completed, attempted, intercepted
      {6, "    187", "    143"},         // passing yards at B + 4
      {7, "  3  19", "  1   6"},         // sacked, yards lost as a positive number
      {8, "    289", "    224"},         // passing + rushing + sack yards
      {9, "  4  42.8", "  0  -0"},       // punts and the average; no punt shows -0
      {10, "  5  88", "  7 132"},        // returns, yards
      {11, "    1 2", "    0 1"},        // field goals made, attempted
      {12, "  6  45", "  4  30"},        // penalties, yards
      {13, "    3 1", "    2 2"},        // fumbles, lost
      {14, "      1", "      0"},        // safeties at B + 6
      {15, "     23", "     18"},        // long run
      {16, "     41", "     26"},        // long pass
      {17, "     37", "     52"},        // long return
      {18, "  31:30", "  12:30"},        // time of possession, m:ss
  };
  for (const Value& v : values) {
    SCOPED_TRACE(v.row);
    EXPECT_EQ(At(session, v.row, 46, std::string(v.team1).size()), v.team1);
    EXPECT_EQ(At(session, v.row, 59, std::string(v.team2).size()), v.team2);
  }
  EXPECT_EQ(At(session, 16, 5, 23), "HIT ANY KEY TO CONTINUE");

  const auto events = session.Events();
  EXPECT_THAT(events, Contains("PRINT\t3\t33\t13\t1/10s"));
  EXPECT_THAT(events, Contains("PRINT\t2\t50\t10\tVIS"));
  EXPECT_THAT(events, Contains("PRINT\t2\t63\t11\tHOM"));
  EXPECT_THAT(events, Contains("PRINT\t9\t8\t15\t 1 "));
  EXPECT_THAT(events, Contains("KEY\tx"));
  EXPECT_THAT(events, Not(Contains("MODE\t0")));
  // The field band is blue again for the caller's redraw; the drive chart below is kept.
  EXPECT_EQ(session.Pixel(300, 180), 1);
  EXPECT_EQ(session.Pixel(300, 300), 0);
}

TEST(ShowGameStatistics, ScoreGridInLineCharacters) {
  screen::testing::Session session("x");
  MatchState m = NewMatch();
  screen::SetScreen(9);
  ASSERT_EQ(session.Run([&] { ShowGameStatistics(m, 2); }), 0);
  auto row = [&](int r) { return At(session, r, 7, 21); };
  auto cp = [](std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
  };
  const std::string h(3, static_cast<char>(196));
  EXPECT_EQ(row(10), cp({218}) + h + cp({194}) + h + cp({194}) + h + cp({194}) + h + cp({210}) + h + cp({191}));
  EXPECT_EQ(row(12), cp({195}) + h + cp({197}) + h + cp({197}) + h + cp({197}) + h + cp({215}) + h + cp({180}));
  EXPECT_EQ(row(14), cp({192}) + h + cp({193}) + h + cp({193}) + h + cp({193}) + h + cp({208}) + h + cp({217}));
  // The wall rows carry the scores: only the 1st quarter is filled after it.
  EXPECT_EQ(row(11), cp({179}) + "  7" + cp({179}) + "   " + cp({179}) + "   " + cp({179}) + "   " + cp({186}) +
                         " 17" + cp({179}));
  EXPECT_EQ(static_cast<unsigned char>(session.RowText(13)[22]), 186);
}

TEST(ShowGameStatistics, DecidedGameUsesTheTextScreenAndMarksOvertime) {
  screen::testing::Session session("x");
  MatchState m = NewMatch();
  screen::SetScreen(9);
  m.TeamScore(2, 7) = 20;  // the home team won in overtime, 20 to 17
  m.Quarter = 5;
  ASSERT_EQ(session.Run([&] { ShowGameStatistics(m, 6); }), 0);
  const auto events = session.Events();
  const auto text = std::find(events.begin(), events.end(), "MODE\t0");
  const auto key = std::find(events.begin(), events.end(), "KEY\tx");
  ASSERT_NE(text, events.end());
  ASSERT_NE(key, events.end());
  EXPECT_LT(text, key);
  EXPECT_NE(std::find(key, events.end(), "MODE\t9"), events.end()) << "back to graphics after the key";
  EXPECT_THAT(events, Contains("PRINT\t1\t37\t14\tGAME STATISTICS FOR QTR "));
  EXPECT_THAT(events, Contains("PRINT\t13\t29\t11\tOT"));
  EXPECT_THAT(events, Not(Contains("PRINT\t11\t29\t10\tOT")));
  // Only the four quarters have boxes; the total holds the overtime points.
  EXPECT_THAT(events, Contains("PRINT\t13\t25\t11\t20"));
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.rfind("PRINT\t13\t25\t", 0) == 0; }),
            1);
}

TEST(AddPoints, OvertimeBeyondTheSixthPeriodCountsInTheTotalOnly) {
  struct Case {
    float quarter;
    float cell;  // 0: no period cell
  };
  for (const Case c : {Case{1, 1}, Case{4, 4}, Case{5, 5}, Case{6, 6}, Case{7, 0}, Case{9, 0}}) {
    SCOPED_TRACE(c.quarter);
    MatchState m;
    m.Quarter = c.quarter;
    AddPoints(m, 2, 6);
    AddPoints(m, 2, 1);
    EXPECT_EQ(m.TeamScore(2, 7), 7);
    float periods = 0;
    for (int q = 1; q <= 6; ++q) periods += m.TeamScore(2, q);
    EXPECT_EQ(periods, c.cell == 0 ? 0 : 7);
    if (c.cell != 0) {
      EXPECT_EQ(m.TeamScore(2, c.cell), 7);
    }
    EXPECT_EQ(m.TeamScore(1, 7), 0);
  }
}

}  // namespace
}  // namespace match
