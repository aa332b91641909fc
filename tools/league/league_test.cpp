// The league table: what the converter refuses, that the built files are the table's bytes, and
// that the figures make a plausible league.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "setup/team_data.h"
#include "tools/league/league_text.h"
#include "testing/support.h"

namespace league {
namespace {

namespace fs = std::filesystem;
using setup::kClubs;
using setup::kRatings;

// Reads in binary so that the bytes compare exactly. A file that can't be opened gives an empty
// string, which the callers' size or content checks then report.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path DataDir() { return fs::path(FIELDCALL_DATA_DIR); }
using testing_support::BinDir;

// A small valid table: every club on the medians, names from the league list.
std::string ValidText() {
  League l;
  for (int r = 1; r <= kClubs; ++r) {
    setup::TeamRecordData& o = l.offence[static_cast<std::size_t>(r - 1)];
    setup::TeamRecordData& d = l.defence[static_cast<std::size_t>(r - 1)];
    // The list's names start with a two-digit league number and a dash, so three characters from
    // offset 3 are the start of the club's name: "12-NEW ENGLAND" gives "NEW".
    std::string name = std::string(setup::ClubOfRecord(r).text).substr(3, 3);
    // Several clubs could begin with NEW, so the last digit of the record replaces the middle
    // letter: record 10 becomes "N0W".
    o.name = d.name = name == "NEW" ? "N" + std::to_string(r % 10) + "W" : name;
    for (int k = 1; k <= kRatings; ++k) {
      // Item 9, the kick-off return average, has a scale that starts at 9, so the 0.5 used for the
      // other items would be refused there.
      o.value[static_cast<std::size_t>(k - 1)] = k == 9 ? 20.0f : 0.5f;
      d.value[static_cast<std::size_t>(k - 1)] = setup::ItemUsed(setup::TeamFile::kDefence, k) ? o.value[static_cast<std::size_t>(k - 1)] : 0.0f;
    }
  }
  return FormatLeague(l, "test table");
}

// Replaces the first occurrence of `from` at or after the line that starts with `anchor`.
std::string Edit(const std::string& text, const std::string& anchor, const std::string& from, const std::string& to) {
  std::size_t at = text.find(anchor);
  // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
  EXPECT_NE(at, std::string::npos) << anchor;
  std::size_t hit = text.find(from, at);
  EXPECT_NE(hit, std::string::npos) << from;
  return text.substr(0, hit) + to + text.substr(hit + from.size());
}

int LineOf(const std::string& text, const std::string& anchor, std::size_t from = 0) {
  // Lines count from 1: the newlines before the anchor, plus one. The optional start offset lets a
  // caller reach the defence section, where the same row start occurs again.
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(text.find(anchor, from)), '\n'));
}

// "line L, column C" of the first `token` on the line that starts with `anchor`.
std::string Where(const std::string& text, const std::string& anchor, const std::string& token, std::size_t from = 0) {
  // The anchor has to begin its line, because the column is measured from the anchor's first
  // character. A token right at the start is in column 1.
  std::size_t line_start = text.find(anchor, from);
  std::size_t at = text.find(token, line_start);
  return "line " + std::to_string(LineOf(text, anchor, from)) + ", column " + std::to_string(at - line_start + 1);
}

TEST(LeagueText, ValidTableParsesAndFormatsBack) {
  std::string text = ValidText();
  League l;
  std::string error;
  ASSERT_TRUE(ParseLeague(text, "t.txt", &l, &error)) << error;
  // Index 1 is record 2.
  EXPECT_EQ(l.offence[1].name, "CIN");
  EXPECT_EQ(FormatLeague(l, "test table"), text);
}

TEST(LeagueText, RefusesFaultsNamingLineColumnAndValue) {
  const std::string good = ValidText();
  // Start of record 1's row: record, league number and name, with the padding FormatLeague writes.
  // The same text occurs in both sections, and a search from the top finds the offence row.
  const std::string buf = "     1     11  BUF";
  const std::size_t defence_at = good.find("[defence]");
  auto in_defence = [&](const std::string& from, const std::string& to) {
    // Searches from the defence section's row for record 1, so the offence row keeps its value and
    // the two sections disagree.
    std::size_t hit = good.find(from, good.find(buf, defence_at));
    return good.substr(0, hit) + to + good.substr(hit + from.size());
  };
  // Record 10's row becomes a second row for record 1. The replacement has the same width, so the
  // columns after it don't move. The expected message puts it on the line right after the first,
  // because league number 12 follows 11 in the text.
  std::string doubled = Edit(good, "    10     12  N0W", "    10     12  N0W", buf);
  std::string no_row = good;
  {
    std::size_t at = no_row.find("    10     12  N0W");
    // The + 1 takes the newline too; otherwise an empty line would stay behind and the case would
    // test something else.
    no_row.erase(at, no_row.find('\n', at) - at + 1);
  }
  const int buf_line = LineOf(good, buf);
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  // Each case is the valid table with one fault and a piece of the message it must produce.
  // Replacements such as "   0.5" by "   1.5" keep their width, so a position worked out from the
  // good text also holds in the faulty one. The short row loses one of its 21 fields, which are
  // record, league number, name and 18 figures.
  const Case cases[] = {
      {"wrong header", Edit(good, "record", "FumbleRate", "FumbleRatio"),
       Where(good, "record", "FumbleRate") + ": header has \"FumbleRatio\" where \"FumbleRate\" belongs"},
      {"short header", Edit(good, "record", " PassAverage", ""),
       "line " + std::to_string(LineOf(good, "record")) + ": header ends before column \"PassAverage\""},
      {"no section", Edit(good, "[offence]", "[offence]", "[offense]"),
       Where(good, "[offence]", "[") + ": expected \"[offence]\", found \"[offense]\""},
      {"doubled record", doubled,
       "line " + std::to_string(buf_line + 1) + ", column 6: (record) record 1 is given twice (also on line " +
           std::to_string(buf_line) + ")"},
      {"missing record", no_row, "offence section has no row for record 10 (12-NEW ENGLAND)"},
      {"league number", Edit(good, buf, "11", "12"),
       Where(good, buf, "11") + ": (league) league number 12 does not belong to record 1 (11-BUFFALO)"},
      {"name differs", in_defence("BUF", "BUX"),
       Where(good, buf, "BUF", defence_at) + ": (name) \"BUX\" differs from the offence section's \"BUF\""},
      {"name with a comma", Edit(good, buf, "BUF", "B,F"), "(name) \"B,F\" is not 3 printable"},
      {"rate off scale", Edit(good, buf, "   0.5", "   1.5"),
       Where(good, buf, "0.5") + ": (SackRate) value 1.5 is off its scale 0 to 1"},
      {"kick-off returns below 9", Edit(good, buf, "   20", "  8.9"),
       "(KickoffReturnAverage) value 8.9 is off its scale 9 to 100"},
      {"not a number", Edit(good, buf, "   0.5", "   abc"), "(SackRate) \"abc\" is not a number"},
      {"NaN", Edit(good, buf, "   0.5", "   nan"), "(SackRate) \"nan\" is not a number"},
      {"short row", Edit(good, buf, "   0.5", ""), "row has 20 fields, expected 21"},
      {"no defence", good.substr(0, defence_at), "the text ends before \"[defence]\""},
  };
  for (const Case& c : cases) {
    League l;
    std::string error;
    // EXPECT lets the loop go on after a failure, so one run shows all the cases that went wrong;
    // c.what tells them apart.
    EXPECT_FALSE(ParseLeague(c.text, "t.txt", &l, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << "\n  got: " << error << "\n  want: " << c.message;
  }
  // A value the game never reads is not held to a scale.
  League l;
  std::string error;
  std::string unused = good;
  std::size_t row = unused.find(buf, defence_at);
  // The pattern has nine spaces before its zero, so adding 9 lands on the zero itself, which is
  // item 5 of the defence row.
  std::size_t pass_share = row + good.substr(row).find("         0 ") + 9;  // the first 0 field
  // The minus sign goes over the space before the digit, so "-5" fills the field without shifting
  // the rest of the row.
  unused[pass_share - 1] = '-';
  unused[pass_share] = '5';
  EXPECT_TRUE(ParseLeague(unused, "t.txt", &l, &error)) << error;
  EXPECT_EQ(l.defence[0].value[4], -5.0f);
}

// Runs the real program and checks its exit status, its message and its files. The refused table
// has to come first: the test that no file exists would mean nothing after a good run had written
// both.
TEST(LeagueConvert, WritesBothFilesOrNothing) {
  testing_support::TempDir temp("league-convert", false);
  const fs::path& dir = temp.path();
  auto run = [&](const std::string& text) {
    // The stream is a temporary that is closed at the end of this statement, so the whole text is
    // on disk before the program starts.
    std::ofstream(dir / "league.txt", std::ios::binary) << text;
    std::string command = std::string(LEAGUE_CONVERT) + " " + (dir / "league.txt").string() + " " +
                          (dir / "TMDO.DAT").string() + " " + (dir / "TMDD.DAT").string() + " 2>" +
                          (dir / "err").string();
    int status = std::system(command.c_str());
    // A program ended by a signal has no exit status; -1 then matches none of the expected values.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string good = ValidText();
  // Record 2 belongs to league number 13, so 14 is a fault in the table's content while its layout
  // stays valid.
  std::string bad = Edit(good, "     2     13  CIN", "     2     13", "     2     14");
  EXPECT_EQ(run(bad), 1);
  EXPECT_NE(Slurp(dir / "err").find("league number 14 does not belong to record 2 (13-CINCINATT1)"), std::string::npos)
      << Slurp(dir / "err");
  EXPECT_FALSE(fs::exists(dir / "TMDO.DAT"));
  EXPECT_FALSE(fs::exists(dir / "TMDD.DAT"));
  ASSERT_EQ(run(good), 0) << Slurp(dir / "err");
  std::string first = Slurp(dir / "TMDO.DAT");
  League l;
  std::string error;
  ASSERT_TRUE(ParseLeague(good, "t", &l, &error));
  // The expected bytes come from the same parser and encoder called directly, so this checks that
  // the program passes them on unchanged, and not the encoding itself.
  EXPECT_EQ(first, FileBytes(l.offence));
  EXPECT_EQ(Slurp(dir / "TMDD.DAT"), FileBytes(l.defence));
  // A second run over existing files must replace them with the same bytes.
  ASSERT_EQ(run(good), 0);
  EXPECT_EQ(Slurp(dir / "TMDO.DAT"), first);
}

// The figures of the league as built.
class BuiltLeague : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string o = Slurp(BinDir() / "TMDO.DAT");
    std::string d = Slurp(BinDir() / "TMDD.DAT");
    // 30 records of 128 bytes are 3840. The pointer arithmetic below relies on this size, and a
    // fatal failure here keeps the test body from running on missing data.
    ASSERT_EQ(o.size(), 3840u) << BinDir();
    ASSERT_EQ(d.size(), 3840u);
    for (int r = 0; r < kClubs; ++r) {
      offence_[r] = setup::DecodeRecord(reinterpret_cast<const std::uint8_t*>(o.data()) + r * 128);
      defence_[r] = setup::DecodeRecord(reinterpret_cast<const std::uint8_t*>(d.data()) + r * 128);
    }
    offence_bytes_ = o;
    defence_bytes_ = d;
  }
  float Median(int k, bool defence, bool regular_only) const {
    std::vector<float> v;
    for (int r = 1; r <= kClubs; ++r) {
      // Records 15 and 30 are the all-star teams. Without them 28 values remain, and the median is
      // the mean of those at indices 13 and 14.
      if (regular_only && (r == 15 || r == 30)) continue;
      v.push_back((defence ? defence_ : offence_)[r - 1].value[static_cast<std::size_t>(k - 1)]);
    }
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  // A positive result favours the home club, a negative one the visitor. Clubs are passed as
  // record numbers from 1.
  float Spread(int visitor, int home, bool home_field) const {
    setup::Ratings r = setup::CombineRatings(offence_[visitor - 1], defence_[visitor - 1], offence_[home - 1],
                                             defence_[home - 1]);
    // Has to come before the display table is made, since the spread is read from that table.
    if (home_field) setup::ApplyHomeField(r);
    return setup::PointSpread(setup::MakeDisplayTable(r));
  }
  // Indexed by record minus 1, as decoded from the built files; the raw bytes are kept as well for
  // the exact comparison with the table.
  setup::TeamRecordData offence_[kClubs], defence_[kClubs];
  std::string offence_bytes_, defence_bytes_;
};

// Converts the league table again in memory and compares bytes, which fails if the built files no
// longer match the text in the data directory.
TEST_F(BuiltLeague, FilesAreTheTableConverted) {
  std::string text = Slurp(DataDir() / "league.txt");
  League l;
  std::string error;
  ASSERT_TRUE(ParseLeague(text, "league.txt", &l, &error)) << error;
  EXPECT_EQ(FileBytes(l.offence), offence_bytes_);
  EXPECT_EQ(FileBytes(l.defence), defence_bytes_);
}

TEST_F(BuiltLeague, ClubsAreNamedDistinctAndUseOnlyTheirItems) {
  std::set<std::string> names;
  // Holds each club's 18 offence and 18 defence figures as one list of 36. Equal lists collapse
  // into one entry, so a size of 30 below proves that no two clubs are alike.
  std::set<std::vector<float>> figures;
  for (int r = 0; r < kClubs; ++r) {
    EXPECT_TRUE(setup::ValidTeamName(offence_[r].name)) << r + 1;
    EXPECT_EQ(defence_[r].name, offence_[r].name) << r + 1;
    names.insert(offence_[r].name);
    std::vector<float> all(offence_[r].value.begin(), offence_[r].value.end());
    all.insert(all.end(), defence_[r].value.begin(), defence_[r].value.end());
    figures.insert(all);
    for (int k = 1; k <= kRatings; ++k) {
      EXPECT_TRUE(setup::RatingOnScale(k, offence_[r].value[static_cast<std::size_t>(k - 1)])) << r + 1 << " " << k;
      if (!setup::ItemUsed(setup::TeamFile::kDefence, k)) {
        // Exact comparison is right here because the zero is stored as a value and not calculated.
        EXPECT_EQ(defence_[r].value[static_cast<std::size_t>(k - 1)], 0.0f);
      }
    }
  }
  EXPECT_EQ(names.size(), 30u);
  EXPECT_EQ(figures.size(), 30u);
  EXPECT_EQ(offence_[0].name, "BUF");
}

TEST_F(BuiltLeague, MediansAndRangesOfARealLeague) {
  struct Band {
    int k;
    float median_lo, median_hi;  // median of the 28 regular clubs
    float lo, hi;                // every regular club
  };
  // PassShare sits below the real share of passes (about 0.53): the computer's calls and the
  // sacks make whole matches pass about 54 % of their snaps from it (data/CALIBRATION.md).
  const Band bands[] = {
      {1, 0.068f, 0.078f, 0.025f, 0.12f},   {2, 0.160f, 0.180f, 0.11f, 0.22f},  {3, 0.024f, 0.032f, 0.010f, 0.042f},
      {4, 0.021f, 0.026f, 0.009f, 0.036f},  {5, 0.45f, 0.51f, 0.38f, 0.62f},   {6, 3.8f, 4.1f, 2.8f, 5.2f},
      {8, 0.042f, 0.050f, 0.03f, 0.06f},    {9, 19.0f, 21.0f, 18.0f, 22.0f},   {10, 10.0f, 12.0f, 9.0f, 13.0f},
      {11, 8.0f, 9.0f, 6.0f, 12.0f},        {12, 0.47f, 0.53f, 0.40f, 0.60f},  {13, 4.2f, 4.8f, 3.5f, 5.5f},
      {14, 0.065f, 0.075f, 0.05f, 0.09f},   {15, 27.0f, 28.4f, 25.0f, 30.0f},  {16, 0.72f, 0.80f, 0.60f, 0.88f},
      {17, 0.52f, 0.56f, 0.45f, 0.62f},     {18, 12.5f, 13.3f, 10.0f, 16.5f},
  };
  for (const Band& b : bands) {
    float m = Median(b.k, false, true);
    EXPECT_GE(m, b.median_lo) << setup::RatingName(b.k);
    EXPECT_LE(m, b.median_hi) << setup::RatingName(b.k);
    for (int r = 1; r <= kClubs; ++r) {
      if (r == 15 || r == 30) continue;
      float v = offence_[r - 1].value[static_cast<std::size_t>(b.k - 1)];
      EXPECT_GE(v, b.lo) << setup::RatingName(b.k) << " record " << r;
      EXPECT_LE(v, b.hi) << setup::RatingName(b.k) << " record " << r;
    }
    if (setup::ItemUsed(setup::TeamFile::kDefence, b.k)) {
      // The defence is held to the same median band as the offence, but the limits for single
      // clubs are applied to the offence figures alone.
      float dm = Median(b.k, true, true);
      EXPECT_GE(dm, b.median_lo) << "defence " << setup::RatingName(b.k);
      EXPECT_LE(dm, b.median_hi) << "defence " << setup::RatingName(b.k);
    }
  }
  // DeepPassFactor goes with PassAverage: mid-depth completions average the pass average.
  for (int r = 0; r < kClubs; ++r) {
    // Undoes the generator's formula. A pass average of 12.9 gives (12.9 - 4.6) / 1.974, stored as
    // 4.205, and back again about 12.901. Rounding the factor to three decimals moves the result
    // by about 0.001 at most, well inside the 0.01 allowed.
    float implied = 1.974f * offence_[r].value[6] + 3.0f + 1.6f;
    EXPECT_NEAR(implied, offence_[r].value[17], 0.01f) << r + 1;
  }
}

// The largest point spreads of the real league of the period were about 20 points (here: an
// all-star team at home to the weakest club).
TEST_F(BuiltLeague, PredictionsStayWithinTwentyTwoAndTheAllStarsAreBest) {
  float largest = 0;
  for (int v = 1; v <= kClubs; ++v) {
    for (int h = 1; h <= kClubs; ++h) {
      // The absolute value counts a large lead for either side, with and without home field.
      for (bool home_field : {false, true}) largest = std::max(largest, std::fabs(Spread(v, h, home_field)));
    }
  }
  // Both ends matter: the upper limit catches clubs too far apart, the lower one a table whose
  // strengths hardly show.
  EXPECT_LE(largest, 22.0f);
  EXPECT_GE(largest, 12.0f) << "a league this even is not plausible";
  for (int star : {15, 30}) {
    for (int other = 1; other <= kClubs; ++other) {
      // The two all-star teams are not compared with each other; neither has to be the better one.
      if (other == 15 || other == 30) continue;
      // Tested at home and away without home field, so the lead has to come from the figures and
      // not from the venue. The sign turns because the spread is seen from the home side.
      EXPECT_GT(Spread(other, star, false), 0.0f) << star << " at home to " << other;
      EXPECT_LT(Spread(star, other, false), 0.0f) << star << " visiting " << other;
    }
  }
}

}  // namespace
}  // namespace league
