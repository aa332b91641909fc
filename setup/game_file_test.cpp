/*
 * Checks the number text, the item splitter and the GAME.DAT reader and writer against each other
 * and against fixed texts. One valid GameDat is the base: its exact bytes are pinned, it goes
 * through a write and a read, and most of the damaged files are its bytes with a line swapped.
 * Faults in reading or writing GAME.DAT end the program, so those checks run in a child process
 * through EXPECT_EXIT, which expects exit code 1 and matches the error line. Tests that touch the
 * disk get their own directory and count its entries to catch leftover temporaries.
 */
#include "setup/game_file.h"
#include "testing/support.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace setup {
namespace {

namespace fs = std::filesystem;

// Copies the bytes with memcpy, as reading a float through an integer pointer is undefined.
// Comparing bits tells 0 from -0, which == does not.
std::uint32_t Bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

float FromBits(std::uint32_t b) {
  float v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Binary mode keeps CR LF as it stands. A file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces any old contents. The stream closes on return, so the bytes are out before a reader
// opens the file.
void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A fresh directory per test, removed afterwards.
class TempDir : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // directory_iterator also returns names that begin with a dot, so a leftover hidden temporary
  // raises the count.
  int FilesIn() const { return static_cast<int>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }
  // Must stay declared before dir_: members are initialised in declaration order, and dir_ refers
  // to the path this object holds.
  testing_support::TempDir temp_{"game-file", false};
  const fs::path& dir_ = temp_.path();
};

// A game the writer accepts, with values picked for their text: single-digit and two-digit
// records, a name with a blank inside, and floats that need eight and nine digits.
GameDat Fixture() {
  GameDat g;
  g.name1 = "BUF";
  g.name2 = "N Y";
  g.code1 = 1;
  g.code2 = 30;
  for (int k = 1; k <= kRatings; ++k) {
    // The ratings given 20, which a 0 to 1 scale would refuse; the others take 0.5.
    bool yards = k == 6 || k == 7 || k == 9 || k == 10 || k == 11 || k == 13 || k == 15 || k == 18;
    g.rating[0][k - 1] = yards ? 20.0f : 0.5f;
    // 9 is the lowest value rating 9 accepts, so the fixture also tests that its lower end is
    // included.
    g.rating[1][k - 1] = k == 9 ? 9.0f : 0.07f;
  }
  g.rating[0][0] = 1.0f / 3.0f;
  g.rating[1][5] = 4.0f / 1.03f;
  return g;
}

TEST(ShortestNumber, GivesTheShortestFixedTextThatReadsBack) {
  struct Case {
    float value;
    const char* text;
  };
  // Fixed notation spells out the whole integer a large float holds, so 1e30f is not 1 and thirty
  // zeros. The smallest subnormal needs just one digit, since 1e-45 already rounds to it.
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {0.07f, "0.07"},
      {27.7f, "27.7"},
      {-1.5f, "-1.5"},
      {100.0f, "100"},
      {1.0f / 3.0f, "0.33333334"},          // nine significant digits
      {123456.79f, "123456.79"},            // eight
      {1e-7f, "0.0000001"},
      {16777216.0f, "16777216"},
      {1e30f, "1000000015047466219876688855040"},
      {std::numeric_limits<float>::denorm_min(), "0.000000000000000000000000000000000000000000001"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortestNumber(c.value), c.text) << c.value;
}

// Starts at the smallest subnormal and stops below infinity (0x7F800000). The step gives about
// 28,700 patterns, over a hundred for each exponent; being odd, it also varies the lowest bits.
// Zero is left out because -0 is written as "0" and would lose its sign bit.
TEST(ShortestNumber, EveryTextReadsBackToTheSameFloat) {
  // A spread of bit patterns over every exponent, both signs.
  for (std::uint32_t b = 1; b < 0x7F800000u; b += 0x00012345u) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      float v = FromBits(b | sign);
      float back = -1.0f;
      std::string text = ShortestNumber(v);
      ASSERT_TRUE(ParseNumber(text, &back)) << text;
      ASSERT_EQ(Bits(back), Bits(v)) << text;
      // No text may begin with a bare point, with or without a minus sign.
      ASSERT_TRUE(text[0] != '.' && text.rfind("-.", 0) != 0) << text;
    }
  }
}

TEST(ParseNumber, AcceptsEveryWrittenForm) {
  struct Case {
    const char* text;
    float value;
  };
  // 1e-50 is too small for a float and is accepted as 0, while 3.4028235E+38 is the largest finite
  // float and must not count as overflow.
  const Case cases[] = {
      {"0", 0.0f},        {".5", 0.5f},          {"0.5", 0.5f},     {"5.", 5.0f},
      {"-.5", -0.5f},     {"+1", 1.0f},          {"1E+02", 100.0f}, {"2.5E-03", 0.0025f},
      {"1e2", 100.0f},    {"0.33333334", 1.0f / 3.0f}, {"1e-50", 0.0f}, {"3.4028235E+38", 3.4028235e38f},
      {"007", 7.0f},
  };
  for (const Case& c : cases) {
    // None of the cases expects -99, so a call that returned true without storing a value would
    // show.
    float v = -99.0f;
    EXPECT_TRUE(ParseNumber(c.text, &v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  float v = 1.0f;
  ASSERT_TRUE(ParseNumber("-0", &v));
  // -0 equals 0 in a comparison, so the sign has to be checked by itself.
  EXPECT_TRUE(std::signbit(v));
}

TEST(ParseNumber, RefusesEverythingElse) {
  for (const char* text : {"", " 1", "1 ", "abc", "0x10", "inf", "nan", "NaN", "1e", "1e+", ".", "-", "+-1",
                           "1.2.3", "1,2", "1e39", "-1e39", "1d2", "\"1\"", "1_000"}) {
    float v = 42.0f;
    EXPECT_FALSE(ParseNumber(text, &v)) << "'" << text << "'";
    // A refused text must leave the caller's value alone.
    EXPECT_EQ(v, 42.0f) << text;
  }
}

TEST(GameDat, BytesOfASmallFixture) {
  const std::string expected =
      "0,\"BUF\",1,\"N Y\",30\r\n"
      "0.33333334,0.07\r\n"
      "0.5,0.07\r\n0.5,0.07\r\n0.5,0.07\r\n0.5,0.07\r\n"
      "20,3.8834953\r\n"  // 4 / 1.03 needs eight digits
      "20,0.07\r\n0.5,0.07\r\n20,9\r\n20,0.07\r\n20,0.07\r\n0.5,0.07\r\n20,0.07\r\n"
      "0.5,0.07\r\n20,0.07\r\n0.5,0.07\r\n0.5,0.07\r\n20,0.07\r\n";
  // A round trip alone would not notice a change of line ending, since the reader takes LF as well
  // as CR LF.
  EXPECT_EQ(GameDatBytes(Fixture()), expected);
}

TEST_F(TempDir, WrittenFileReadsBackBitForBit) {
  GameDat g = Fixture();
  const float awkward[] = {0.0f, -0.0f, 1e-30f, 1.0f / 3.0f, 0.1f, 99.99999f, 2.0f / 3.0f, 1e-7f};
  for (int i = 0; i < kRatings; ++i) {
    float v = awkward[i % 8];
    // A value off a rating's scale is skipped and the fixture's stays, or the writer would refuse
    // the game. Rating 9 draws awkward[0], which is 0 and below its minimum of 9, so it keeps 20.
    if (RatingOnScale(i + 1, v)) g.rating[0][i] = v;
  }
  g.rating[1][8] = 100.0f;  // KickoffReturnAverage at its top
  WriteGameDat(Path("GAME.DAT"), g);
  GameDat back = ReadGameDat(Path("GAME.DAT"));
  EXPECT_EQ(back.name1, g.name1);
  EXPECT_EQ(back.name2, g.name2);
  EXPECT_EQ(back.code1, g.code1);
  EXPECT_EQ(back.code2, g.code2);
  for (int t = 0; t < 2; ++t) {
    // Compares by value: -0.0f is written as "0" and comes back as positive zero, which counts as
    // equal here.
    for (int k = 0; k < kRatings; ++k) EXPECT_EQ(back.rating[t][k], g.rating[t][k]) << t << " " << k;
  }
  // The temporary was renamed over the target, so one entry remains.
  EXPECT_EQ(FilesIn(), 1);
}

TEST_F(TempDir, ReaderAcceptsTheOtherForms) {
  // LF only, no last line end, no leading 0, exponents, plus signs, an end-of-file byte.
  std::string text = "0,\"ABC\",15,\"XYZ\",30\n";
  // Rating 9 needs at least 9, hence its own line. On the last line the 0x1A is dropped before
  // splitting; otherwise it would become part of the item "+5E-1".
  for (int k = 1; k <= kRatings; ++k) text += k == 9 ? "2E+01,9.5\n" : (k == 18 ? ".5,+5E-1\x1a" : ".07,7E-02\r\n");
  Spit(Path("GAME.DAT"), text);
  GameDat g = ReadGameDat(Path("GAME.DAT"));
  EXPECT_EQ(g.name1, "ABC");
  EXPECT_EQ(g.code2, 30.0f);
  EXPECT_EQ(g.rating[0][0], 0.07f);
  EXPECT_EQ(g.rating[1][0], 0.07f);
  EXPECT_EQ(g.rating[0][8], 20.0f);
  EXPECT_EQ(g.rating[1][17], 0.5f);
}

// Each damaged file stops the reader with one line naming the file, the line and the fault.
TEST_F(TempDir, ReaderRefusesDamagedFiles) {
  const std::string good = GameDatBytes(Fixture());
  // Rebuilds base with one line swapped. Each line of base must end in CR LF, as GameDatBytes
  // writes it, because the scan moves on by the position found plus 2.
  auto replace = [](const std::string& base, int line, const std::string& with) {
    std::string out;
    std::size_t start = 0;
    for (int n = 1; start < base.size(); ++n) {
      std::size_t end = base.find("\r\n", start);
      out += (n == line ? with : base.substr(start, end - start)) + "\r\n";
      start = end + 2;
    }
    return out;
  };
  auto replace_line = [&](int line, const std::string& with) { return replace(good, line, with); };
  struct Case {
    std::string bytes;
    std::string message;  // regular expression
  };
  // The first case cuts the file at its last line, leaving 18; in the second, a bare CR LF counts
  // as an empty 20th line. The two very long numbers at the end are expected as 24 characters and
  // three dots.
  const Case cases[] = {
      {good.substr(0, good.rfind("20,0.07")), "has 18 lines, expected 19"},
      {good + "\r\n", "has 20 lines, expected 19"},
      {replace_line(1, "0,\"BUF\",1,\"N Y\""), "line 1: has 4 items, expected 5"},
      {replace_line(3, "0.5"), "line 3: has 1 items, expected 2"},
      // Items moved across lines: every line count is right, two lines are not.
      {replace(replace_line(2, "0.33333334"), 3, "0.07,0.5,0.07"), "line 2: has 1 items, expected 2"},
      {replace_line(1, "0,\"BUF,1,\"N Y\",30"), "line 1 item 2: broken quoting"},
      {replace_line(1, "0,\"BUF\"X,1,\"N Y\",30"), "line 1 item 2: broken quoting"},
      {replace_line(1, "0,BU\"F,1,\"N Y\",30"), "line 1 item 2: broken quoting"},
      {replace_line(1, "0,\"BU\",1,\"N Y\",30"), "line 1 item 2: \"BU\" is not a name of 3 printable"},
      {replace_line(1, "0,\"BUF\",1,\"N\tY\",30"), "line 1 item 4: \"N\\\\x09Y\" is not a name"},
      {replace_line(1, "0,\"BUF\",0,\"N Y\",30"), "line 1 item 3: 0 is not a whole number from 1 to 30"},
      {replace_line(1, "0,\"BUF\",1.5,\"N Y\",30"), "line 1 item 3: 1.5 is not a whole number"},
      {replace_line(1, "0,\"BUF\",1,\"N Y\",31"), "line 1 item 5: 31 is not a whole number"},
      {replace_line(2, "nan,0.07"), "line 2 item 1: \"nan\" is not a number"},
      {replace_line(2, "0.5,1e39"), "line 2 item 2: \"1e39\" is not a number"},
      {replace_line(2, "0.5,\"0.07\""), "line 2 item 2: \"0.07\" is a quoted text"},
      {replace_line(2, "0.5,"), "line 2 item 2: empty"},
      {replace_line(2, "1.01,0.07"), "line 2 item 1: SackRate 1.01 is off its scale 0 to 1"},
      {replace_line(7, "-1,0.07"), "line 7 item 1: RushAverage -1 is off its scale 0 to 103"},
      {replace_line(10, "20,8.99"), "line 10 item 2: KickoffReturnAverage 8.99 is off its scale 9 to 100"},
      {replace_line(17, "0,0.5"), "line 17 item 1: FieldGoalRate 0 is off its scale above 0 to 1"},
      // The home-field factor raises IncompletionFactor and RushAverage by 3 %, no further.
      {replace_line(3, "1.0300001,0.07"), "line 3 item 1: IncompletionFactor 1.0300001 is off its scale 0 to 1.03"},
      {replace_line(7, "20,103.00001"), "line 7 item 2: RushAverage 103.00001 is off its scale 0 to 103"},
      {replace_line(3, "0.07,1.0300001"), "line 3 item 2: IncompletionFactor"},
      // The writer's name rule: no comma, even inside the quotes.
      {replace_line(1, "0,\"DA,\",1,\"N Y\",30"), "line 1 item 2: \"DA,\" is not a name of 3 printable characters without a quote or comma"},
      // A long number is cut in the message.
      {replace_line(2, "1." + std::string(100000, '5') + ",0.07"), "line 2 item 1: SackRate 1\\.5{22}\\.\\.\\. is off"},
      {replace_line(1, "0,\"BUF\",1" + std::string(5000, '0') + ",\"N Y\",30"), "line 1 item 3: \"10{23}\\.\\.\\.\" is not a number"},
  };
  for (const Case& c : cases) {
    Spit(Path("GAME.DAT"), c.bytes);
    // The child process does the exiting, so the loop goes on to the next case.
    EXPECT_EXIT(ReadGameDat(Path("GAME.DAT")), ::testing::ExitedWithCode(1), "GAME.DAT.*" + c.message)
        << c.message;
  }
  EXPECT_EXIT(ReadGameDat(Path("NONE.DAT")), ::testing::ExitedWithCode(1),
              "NONE.DAT not found: run teamsetup first");
}

TEST(ItemFile, SplitsLinesAndItems) {
  // Four lines: three items, one of them holding a comma; an empty line; a lone comma; and a
  // number with no line end.
  ItemFile f("X.STS", "1,\"a,b\",\"\"\r\n\r\n,\n-2.5e1");
  ASSERT_EQ(f.lines(), 4);
  EXPECT_EQ(f.items(1), 3);
  EXPECT_EQ(f.Text(1, 2), "a,b");
  // The quoted flag is what separates a written "" from an item left empty.
  EXPECT_TRUE(f.Quoted(1, 3));
  EXPECT_EQ(f.Text(1, 3), "");
  EXPECT_EQ(f.items(2), 0);
  EXPECT_EQ(f.items(3), 2);  // a comma alone separates two empty items
  EXPECT_EQ(f.Number(4, 1), -25.0f);
  EXPECT_EQ(f.WholeNumber(1, 1, 1, 30), 1.0f);
  EXPECT_EXIT(f.Number(3, 1), ::testing::ExitedWithCode(1), "X.STS line 3 item 1: empty, expected a number");
  EXPECT_EXIT(f.Number(1, 4), ::testing::ExitedWithCode(1), "X.STS line 1 item 4: missing \\(the line has 3 items\\)");
  EXPECT_EXIT(f.Name(1, 2, 2), ::testing::ExitedWithCode(1), "X.STS line 1 item 2: \"a,b\" is not a name of 2");
}

// Writes past the limit fail (EFBIG), even for root; the signal they raise is ignored. The
// limit also holds for the captured error line, so it lies between that line and the file.
void WriteWithFileSizeLimit(const std::string& path, rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  // Sets the hard limit too, which an unprivileged process cannot raise again. Call this only
  // inside EXPECT_EXIT, so that the limit ends with the child.
  rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
  WriteGameDat(path, Fixture());
}

TEST_F(TempDir, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const std::string old_bytes = "the old GAME.DAT, longer than the limit below";
  Spit(Path("GAME.DAT"), old_bytes);
  // If the new file fitted in 180 bytes the write would succeed and the test would prove nothing.
  ASSERT_GT(GameDatBytes(Fixture()).size(), 180u);
  EXPECT_EXIT(WriteWithFileSizeLimit(Path("GAME.DAT"), 180), ::testing::ExitedWithCode(1), "GAME.DAT: cannot write .*the old file, if any, is unchanged");
  EXPECT_EQ(Slurp(Path("GAME.DAT")), old_bytes);
  EXPECT_EQ(FilesIn(), 1);

  std::string error;
  // With no such directory the temporary cannot be created, and the call returns false with a
  // message instead of ending the program.
  EXPECT_FALSE(WriteFileAtomically(Path("no/such/dir/GAME.DAT"), "x", &error));
  EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
  EXPECT_EQ(FilesIn(), 1);
}

TEST_F(TempDir, WriterRefusesWhatTheReaderWouldRefuse) {
  const std::string old_bytes = "old";
  Spit(Path("GAME.DAT"), old_bytes);
  GameDat g = Fixture();
  // Just past the top the home-field factor can reach.
  g.rating[0][1] = std::nextafter(1.0f * kHomeField, 2.0f);
  EXPECT_EXIT(WriteGameDat(Path("GAME.DAT"), g), ::testing::ExitedWithCode(1),
              "GAME.DAT: not written: team 1 IncompletionFactor 1.0300001 is off its scale 0 to 1.03");
  // Starts again from a valid game, as the writer stops at the first fault and team 1 is checked
  // before team 2.
  g = Fixture();
  // Index 15 is rating 16, FieldGoalRate.
  g.rating[1][15] = std::nanf("");
  EXPECT_EXIT(WriteGameDat(Path("GAME.DAT"), g), ::testing::ExitedWithCode(1), "team 2 FieldGoalRate NaN");
  g = Fixture();
  // Written out, this quote would close the name early and the reader would find broken quoting.
  g.name1 = "A\"B";
  EXPECT_EXIT(WriteGameDat(Path("GAME.DAT"), g), ::testing::ExitedWithCode(1), "team 1 name");
  // The child processes share the directory, so this shows that no refused write touched the file:
  // the checks come before any writing.
  EXPECT_EQ(Slurp(Path("GAME.DAT")), old_bytes);
}

}  // namespace
}  // namespace setup
