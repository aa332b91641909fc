/*
 * Checks the league arithmetic against values worked out by hand: record bytes, league-number
 * lookup, combined ratings, averages and prediction. Records and tables are built in memory, so no
 * team-data file is read. Record and Even supply the simple inputs, and each test changes a few
 * entries of them to single out one rule.
 */
#include "setup/team_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "screen/shown_text.h"

namespace setup {
namespace {

TEST(TeamRecord, LayoutIsNameThenLittleEndianFloatsThenZeros) {
  TeamRecordData r;
  r.name = "BUF";
  // Halves are exact in binary, so the values can be compared for equality after the round trip.
  // The first and last items are then replaced by numbers with known bytes, which pins both ends
  // of the value block.
  for (int k = 0; k < kRatings; ++k) r.value[static_cast<std::size_t>(k)] = static_cast<float>(k) + 0.5f;
  r.value[0] = 1.0f;      // 00 00 80 3F
  r.value[17] = -2.0f;    // 00 00 00 C0
  RecordBytes b = EncodeRecord(r);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 3), "BUF");
  const std::uint8_t one[4] = {0x00, 0x00, 0x80, 0x3F};
  const std::uint8_t minus_two[4] = {0x00, 0x00, 0x00, 0xC0};
  EXPECT_EQ(std::memcmp(b.data() + 3, one, 4), 0);
  EXPECT_EQ(std::memcmp(b.data() + 3 + 4 * 17, minus_two, 4), 0);
  for (int i = kUnusedOffset; i < kRecordBytes; ++i) EXPECT_EQ(b[static_cast<std::size_t>(i)], 0) << i;

  // Decoded from an odd address: the values are copied, not read through a cast pointer.
  std::uint8_t shifted[kRecordBytes + 1] = {};
  std::memcpy(shifted + 1, b.data(), kRecordBytes);
  TeamRecordData back = DecodeRecord(shifted + 1);
  EXPECT_EQ(back.name, "BUF");
  for (int k = 0; k < kRatings; ++k) EXPECT_EQ(back.value[static_cast<std::size_t>(k)], r.value[static_cast<std::size_t>(k)]);
}

TEST(League, LookUpOfTypedValues) {
  struct Case {
    float typed;
    int record;  // 0: not a league number
    int row;
    int column;
  };
  // The halves go to the even place: 12.5 falls to place 2, while 13.5 rises to place 4. The
  // values 10.9 and 17.1 would round to valid places, so they show that the range is tested before
  // the rounding.
  const Case cases[] = {
      {11, 1, 3, 15},     {12, 10, 4, 15},   {13, 2, 5, 15},    {15, 9, 7, 15},    {17, 12, 9, 15},
      {11.5f, 10, 4, 15}, {12.5f, 10, 4, 15}, {13.5f, 3, 6, 15}, {11.4f, 1, 3, 15}, {16.6f, 12, 9, 15},
      {21, 4, 13, 15},    {26, 13, 18, 15},  {27, 14, 19, 15},  {31, 16, 3, 46},   {35.5f, 28, 8, 46},
      {37, 29, 9, 46},    {41, 18, 13, 46},  {46, 27, 18, 46},  {47, 26, 19, 46},  {29, 15, 21, 15},
      {49, 30, 21, 46},   {18, 0, 0, 0},     {19, 0, 0, 0},     {28, 0, 0, 0},     {38, 0, 0, 0},
      {39, 0, 0, 0},      {48, 0, 0, 0},     {10, 0, 0, 0},     {50, 0, 0, 0},     {0, 0, 0, 0},
      {-11, 0, 0, 0},     {10.9f, 0, 0, 0},  {17.1f, 0, 0, 0},  {29.5f, 0, 0, 0},  {28.9f, 0, 0, 0},
      {49.01f, 0, 0, 0},  {1e30f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::optional<Selection> s = LookUp(c.typed);
    // The cases to be refused leave the loop here, so the checks below read only a selection that
    // exists.
    if (c.record == 0) {
      EXPECT_FALSE(s.has_value()) << c.typed;
      continue;
    }
    ASSERT_TRUE(s.has_value()) << c.typed;
    EXPECT_EQ(s->record, c.record) << c.typed;
    EXPECT_EQ(s->mark_row, c.row) << c.typed;
    EXPECT_EQ(s->mark_column, c.column) << c.typed;
  }
  // NaN is unequal to 29 and 49 and fails both bounds of each group.
  EXPECT_FALSE(LookUp(std::nanf("")).has_value());
}

TEST(League, EveryClubIsFoundByItsNumberAndMarkedBesideItsText) {
  std::set<int> records;
  for (const LeagueClub& club : LeagueClubs()) {
    std::optional<Selection> s = LookUp(static_cast<float>(club.league_number));
    ASSERT_TRUE(s.has_value()) << club.text;
    EXPECT_EQ(s->record, club.record) << club.text;
    // atoi stops at the hyphen, so "11-BUFFALO" must begin with its own league number.
    EXPECT_EQ(std::atoi(club.text), club.league_number) << club.text;
    records.insert(club.record);
    // The text stands two columns right of the mark: column 17 or 48, on the mark's row.
    int group = club.league_number / 10;
    int place = club.league_number % 10;
    // Numbers ending in 9 stand on row 21. Otherwise odd groups count from row 2 and even ones
    // from row 12: Miami, 15, is on row 7.
    int text_row = club.league_number % 10 == 9 ? 21 : (group % 2 ? 2 : 12) + place;
    EXPECT_EQ(s->mark_row, text_row) << club.text;
    EXPECT_EQ(s->mark_column + 2, group <= 2 ? 17 : 48) << club.text;
  }
  // A set drops duplicates, so thirty entries from thirty clubs prove that no two clubs share a
  // record.
  EXPECT_EQ(records.size(), 30u);
  EXPECT_EQ(RecordTable(1, 3), 2);
  EXPECT_EQ(RecordTable(4, 7), 26);
}

// Item k holds base + k - 1, so a result shows both which record and which item it came from.
TeamRecordData Record(float base) {
  TeamRecordData r;
  r.name = "AAA";
  for (int k = 0; k < kRatings; ++k) r.value[static_cast<std::size_t>(k)] = base + static_cast<float>(k);
  return r;
}

TEST(Ratings, CombineOffenceWithTheOpponentsDefence) {
  TeamRecordData vo = Record(100), vd = Record(200), ho = Record(300), hd = Record(400);
  Ratings r = CombineRatings(vo, vd, ho, hd);
  for (int k = 1; k <= kRatings; ++k) {
    float kk = static_cast<float>(k - 1);
    // For item 1 the right pairing gives (400 + 100) / 2 = 250, whereas the visitor's offence with
    // its own defence would give 150. Item 5 is copied, so it must be 104 for the visitor and 304
    // for the home team.
    bool averaged = k <= 12 && k != 5;
    EXPECT_EQ(r.r[0][k - 1], averaged ? (400 + kk + 100 + kk) / 2 : 100 + kk) << k;
    EXPECT_EQ(r.r[1][k - 1], averaged ? (200 + kk + 300 + kk) / 2 : 300 + kk) << k;
  }
  Ratings adjusted = r;
  ApplyHomeField(adjusted);
  // The expected values repeat the same float operation, so they are compared exactly.
  EXPECT_EQ(adjusted.r[0][1], r.r[0][1] * 1.03f);
  EXPECT_EQ(adjusted.r[1][1], r.r[1][1] / 1.03f);
  EXPECT_EQ(adjusted.r[0][5], r.r[0][5] / 1.03f);
  EXPECT_EQ(adjusted.r[1][5], r.r[1][5] * 1.03f);
  for (int t = 0; t < 2; ++t) {
    for (int k = 0; k < kRatings; ++k) {
      // Indexes 1 and 5 are items 2 and 6; the rest must come through unchanged.
      if (k != 1 && k != 5) {
        EXPECT_EQ(adjusted.r[t][k], r.r[t][k]);
      }
    }
  }
}

TEST(Averages, DisplayRowsFromRatings) {
  Ratings r;
  // Both teams start at 0.25, and only the visitor's items are changed below. The home team's
  // fumbles therefore stay at 100 x 0.25 = 25.
  for (int k = 0; k < kRatings; ++k) r.r[0][k] = r.r[1][k] = 0.25f;
  r.r[0][1] = 0.2f;   // IncompletionFactor
  r.r[0][3] = 0.01f;  // InterceptionFactor
  r.r[0][14] = 28.0f; // PuntFactor
  DisplayTable d = MakeDisplayTable(r);
  EXPECT_FLOAT_EQ(d.d[0][0], 25.0f);                                       // passes
  EXPECT_FLOAT_EQ(d.d[0][1], 100.0f * (1.0f - (0.4642f + 0.0172f)));       // completions
  EXPECT_FLOAT_EQ(d.d[0][3], 100.0f * 0.01f * 1.7182817f);                 // interceptions
  EXPECT_FLOAT_EQ(d.d[0][14], 42.0f);                                      // punt average
  EXPECT_FLOAT_EQ(d.d[1][12], 25.0f);                                      // fumbles
}

// A small fixture of display values whose prediction is worked out by hand.
DisplayTable Even() {
  // The rows left at 0 cancel the sack, fumble and interception terms, so only the fixed -4 joins
  // the passing and rushing yards.
  DisplayTable t;
  for (int team = 0; team < 2; ++team) {
    float* d = t.d[team];
    for (int r = 0; r < kDisplayRows; ++r) d[r] = 0.0f;
    d[0] = 50;   // passes: P = 30 of 60 plays, R = 30
    d[1] = 60;   // completions
    d[2] = 10;   // pass average
    d[7] = 4;    // rushing
  }
  return t;
}

TEST(Averages, PredictionOfASmallFixture) {
  DisplayTable t = Even();
  // (0 - 4) + (60 x 30 x 10 / 100 + 4 x 30) - 0 - 0 = 296 for both.
  EXPECT_FLOAT_EQ(ExpectedYards(t, 1), 296.0f);
  EXPECT_EQ(PointSpread(t), 0.0f);
  t.d[1][7] = 5;  // the home team runs for 5: 326 yards, 0.07 x 30 = 2.1 -> 2
  EXPECT_FLOAT_EQ(ExpectedYards(t, 2), 326.0f);
  EXPECT_EQ(PointSpread(t), 2.0f);
  // Sacks, escapes and QB runs: 10 x 30 x 10 / 2 x 5 / 10000 = 0.75; fumbles 2 x 70 x (100 - 50)
  // x 40 / 10000 = 28; interceptions 3 x 30 / 100 x 40 = 36.
  DisplayTable u = Even();
  float* d = u.d[0];
  // Indexes are rows less one: d[4] to d[6] are sacks, escapes and quarterback runs, d[12] to
  // d[14] fumbles, recoveries and punts, and d[3] interceptions.
  d[4] = 10, d[5] = 10, d[6] = 5, d[12] = 2, d[13] = 50, d[14] = 40, d[3] = 3;
  EXPECT_FLOAT_EQ(ExpectedYards(u, 1), 296.0f + 0.75f - 28.0f - 36.0f);
  EXPECT_EQ(PointSpread(u), 4.0f);  // 0.07 x 63.25 = 4.43
  // A small visitor edge rounds to a negative zero; it still names the visitor.
  DisplayTable v = Even();
  // A tenth of a yard over 30 runs is 3 yards more for the visitor.
  v.d[0][7] = 4.1f;  // 0.07 x -3 = -0.21
  // Negative zero equals 0, so this check passes for either sign and the signbit check below is
  // needed to see the visitor's edge.
  EXPECT_EQ(PointSpread(v), 0.0f);
  EXPECT_TRUE(std::signbit(PointSpread(v)));
  EXPECT_FALSE(PointSpread(v) > 0);
}

TEST(Averages, MarksGoToTheBetterValueAndTiesToTheHomeTeam) {
  DisplayTable t = Even();
  // With equal tables each row is a tie, including those where lower is better, and none may go to
  // the visitor.
  for (int row = 1; row <= kDisplayRows; ++row) EXPECT_FALSE(VisitorBetter(t, row)) << "tie on row " << row;
  t.d[0][0] = 51;  // passes: higher is better
  t.d[0][3] = 2;   // interceptions: lower is better (home 0)
  t.d[1][4] = 8;   // sacks: lower is better, visitor 0
  t.d[0][16] = 4;  // penalties: visitor 4, home 0
  EXPECT_TRUE(VisitorBetter(t, 1));
  EXPECT_FALSE(VisitorBetter(t, 4));
  EXPECT_TRUE(VisitorBetter(t, 5));
  EXPECT_FALSE(VisitorBetter(t, 17));
  for (int row = 1; row <= kDisplayRows; ++row) {
    // Interceptions, sacks, fumbles and penalties are the four rows where less is better.
    bool expected = row == 4 || row == 5 || row == 13 || row == 17;
    EXPECT_EQ(LowerIsBetter(row), expected) << row;
  }
}

TEST(TeamNames, PrintableWithoutQuoteOrComma) {
  EXPECT_TRUE(ValidTeamName("BUF"));
  EXPECT_TRUE(ValidTeamName("N Y"));
  // The length 3 keeps the zero byte and the F after it in the string. The literals are split
  // after the hex escapes because the F would otherwise be read as another hex digit.
  for (std::string bad : {std::string("BU"), std::string("BUFF"), std::string("B\"F"), std::string("B,F"),
                          std::string("B\0F", 3), std::string("B\x7F" "F"), std::string("B\xC4" "F")}) {
    EXPECT_FALSE(ValidTeamName(bad)) << screen::Escaped(bad);
  }
  EXPECT_EQ(screen::Escaped(std::string("A\0\xFF", 3)), "A\\x00\\xFF");
}

}  // namespace
}  // namespace setup
