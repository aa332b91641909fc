// The drive panel and the offence statistics panel: texts, formats and places.
#include <gtest/gtest.h>

#include <string>

#include "match/field/panels.h"
#include "screen/testing.h"

namespace match {
namespace {

// Columns count from 1 as in Locate, while substr counts from 0. A column beyond the end of the
// row text makes substr throw.
std::string At(const screen::testing::Session& s, int row, int column, std::size_t n) {
  return s.RowText(row).substr(static_cast<std::size_t>(column - 1), n);
}

TEST(DrivePanel, PlaysYardsTimeAndTheLastPlay) {
  screen::testing::Session session;
  MatchState m;
  m.DrivePlays = 7;
  m.DriveYards = 43.6f;
  m.DriveTime = 1.5f;
  m.PlayGain = -3.2f;
  m.TimeOuts1 = 2;
  m.TimeOuts2 = 1;
  screen::Locate(6, 8);
  // These 17 characters fill columns 8 to 24, one more than the panel blanks, so only the closing
  // "!" may survive.
  screen::PrintText("left from before!");
  DrivePanel(m);
  EXPECT_EQ(At(session, 2, 8, 16), " # Plays =    7 ");
  EXPECT_EQ(At(session, 3, 8, 16), " # Yards =   44 ");
  EXPECT_EQ(At(session, 4, 8, 16), " Time    = 1:30 ");
  EXPECT_EQ(At(session, 5, 8, 16), " Play Yds=   -3 ");
  EXPECT_EQ(At(session, 6, 8, 17), std::string(16, ' ') + "!");
  EXPECT_EQ(At(session, 5, 38, 1), "2");
  EXPECT_EQ(At(session, 5, 45, 1), "1");
  EXPECT_EQ(session.CellAt(2, 8).foreground, 14);
  EXPECT_EQ(session.CellAt(5, 38).foreground, 15);
}

TEST(OffenseStatsPanel, TheTeamWithTheBallAndSacksCountAsPasses) {
  screen::testing::Session session;
  MatchState m;
  m.Possession = 2;
  // Entry k goes to statistic k of team 2. Entry 0 only fills the place, since the loop starts at
  // 1, and the entries after the listed ones are zero.
  const float stats[26] = {0, 12, 21, 88.4f, 14, 24, 1, 3, -17, 166, 0, 0, 4, 61, 5, 40, 1, 2};
  for (int k = 1; k <= 25; ++k) m.TeamStats(2, k) = stats[k];
  m.TeamStats(1, 2) = 99;  // the other team's rushes are not shown
  OffenseStatsPanel(m);
  EXPECT_EQ(At(session, 2, 59, 14), "RUNS    21  88");
  // 14 of 24 attempts plus 3 sacks; 166 passing yards less 17 lost to sacks; 1 interception.
  EXPECT_EQ(At(session, 3, 59, 17), "PASS 14 27 149  1");
  EXPECT_EQ(At(session, 4, 59, 14), "1ST-TO  12   1");
  EXPECT_EQ(At(session, 5, 59, 14), "PENLT    5  40");
  EXPECT_EQ(At(session, 6, 59, 14), "RUNBK    4  61");
  EXPECT_EQ(session.CellAt(3, 59).foreground, 14);
}

TEST(ClearRightPanel, BlanksNineteenColumnsOfRowsTwoToSix) {
  screen::testing::Session session;
  MatchState m;
  // Fills columns 56 to 79, with one row above and one below the panel, so that blanking too much
  // shows as well as too little. In rows 2 to 6, two x must remain on the left and three on the
  // right.
  for (int row = 1; row <= 7; ++row) {
    screen::Locate(row, 56);
    screen::PrintText(std::string(24, 'x'));
  }
  ClearRightPanel(m);
  EXPECT_EQ(At(session, 1, 56, 24), std::string(24, 'x'));
  for (int row = 2; row <= 6; ++row) EXPECT_EQ(At(session, row, 56, 24), "xx" + std::string(19, ' ') + "xxx");
  EXPECT_EQ(At(session, 7, 56, 24), std::string(24, 'x'));
}

}  // namespace
}  // namespace match
