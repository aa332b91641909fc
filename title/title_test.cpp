#include "title/title.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen/services.h"
#include "screen/testing.h"
#include "testing/support.h"

namespace title {
namespace {

using screen::testing::Session;

std::string Repeat(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Frame {
  int top, bottom, left, width, colour;
};
// The three framed boxes of the page: rows, left column, inner width, colour.
constexpr Frame kFrames[] = {
    {2, 6, 6, 68, 14},    // title
    {9, 13, 14, 50, 11},  // credits
    {16, 23, 20, 40, 11}, // lower, empty
};

bool InFrame(int row, int column) {
  for (const Frame& f : kFrames) {
    if (row >= f.top && row <= f.bottom && column >= f.left && column <= f.left + f.width + 1) return true;
  }
  return false;
}

int RunPage(Session& session) { return session.Run(RunTitle); }

// Each frame is printed row by row at its place in its colour, the block letters and the
// credits over them; the trace writes the box characters as Unicode.
TEST(TitlePage, PrintsFramesLettersAndCreditsAtTheirPlaces) {
  Session session;
  ASSERT_EQ(RunPage(session), screen::kStatusOk);
  std::vector<std::string> events = session.Events();
  auto has = [&](const std::string& line) {
    return std::find(events.begin(), events.end(), line) != events.end();
  };
  for (const Frame& f : kFrames) {
    std::string at = "\t" + std::to_string(f.left) + "\t" + std::to_string(f.colour) + "\t";
    EXPECT_TRUE(has("PRINT\t" + std::to_string(f.top) + at + "╔" + Repeat(f.width, "═") + "╗")) << f.top;
    for (int row = f.top + 1; row < f.bottom; ++row) {
      EXPECT_TRUE(has("PRINT\t" + std::to_string(row) + at + "║" + std::string(static_cast<std::size_t>(f.width), ' ') + "║"))
          << row;
    }
    EXPECT_TRUE(has("PRINT\t" + std::to_string(f.bottom) + at + "╚" + Repeat(f.width, "═") + "╝")) << f.bottom;
  }
  const int credit_columns[] = {24, 21, 31};
  const std::size_t credit_lengths[] = {33, 39, 19};
  for (int i = 0; i < 3; ++i) {
    std::string_view credit = CreditLines()[static_cast<std::size_t>(i)];
    EXPECT_EQ(credit.size(), credit_lengths[i]);
    EXPECT_TRUE(std::all_of(credit.begin(), credit.end(), [](char c) { return c >= 32 && c <= 126; }));
    EXPECT_TRUE(has("PRINT\t" + std::to_string(10 + i) + "\t" + std::to_string(credit_columns[i]) + "\t14\t" +
                    std::string(credit)));
  }
  int letter_prints = 0;
  for (const std::string& e : events) {
    for (int row = 3; row <= 5; ++row) {
      if (e.rfind("PRINT\t" + std::to_string(row) + "\t7\t10\t", 0) == 0) ++letter_prints;
    }
  }
  EXPECT_EQ(letter_prints, 3);
  EXPECT_EQ(events.back(), "END\t0");
  // Nothing was read from the keyboard.
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const std::string& e) { return e.rfind("KEY", 0) == 0; }));
  // Each line ended with a line end: the cursor waits below the lower frame.
  EXPECT_EQ(session.CursorRow(), 24);
  EXPECT_EQ(session.CursorColumn(), 1);
}

// The screen itself: red outside the boxes, blue inside, the frames in their colours, the
// letters green, the credits yellow, nothing blinking.
TEST(TitlePage, RedPageWithBlueBoxes) {
  Session session;
  ASSERT_EQ(RunPage(session), screen::kStatusOk);
  for (int row = 1; row <= screen::kRows; ++row) {
    for (int column = 1; column <= screen::kColumns; ++column) {
      const screen::Cell& cell = session.CellAt(row, column);
      SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
      EXPECT_EQ(cell.background, InFrame(row, column) ? 1 : 4);
      EXPECT_FALSE(cell.blink);
      if (!InFrame(row, column)) {
        EXPECT_EQ(cell.code, ' ');
      }
    }
  }
  for (const Frame& f : kFrames) {
    EXPECT_EQ(session.CellAt(f.top, f.left).code, 201);
    EXPECT_EQ(session.CellAt(f.top, f.left).foreground, f.colour);
    EXPECT_EQ(session.CellAt(f.bottom, f.left + f.width + 1).code, 188);
    EXPECT_EQ(session.CellAt(f.bottom, f.left + f.width + 1).foreground, f.colour);
  }
  for (int row = 3; row <= 5; ++row) {
    for (int column = 7; column <= 73; ++column) {
      const screen::Cell& cell = session.CellAt(row, column);
      EXPECT_TRUE(cell.code == ' ' || cell.code == 219 || cell.code == 220 || cell.code == 223) << row << "," << column;
      EXPECT_EQ(cell.foreground, 10);
    }
    EXPECT_EQ(session.CellAt(row, 74).code, ' ');  // the frame's last inner column stays blank
  }
  std::string credits = session.RowText(11).substr(20, 39);
  EXPECT_EQ(credits, std::string(CreditLines()[1]));
  EXPECT_EQ(session.CellAt(11, 21).foreground, 14);
  // The lower frame is empty.
  for (int row = 17; row <= 22; ++row) EXPECT_EQ(session.RowText(row).substr(20, 40), std::string(40, ' '));
}

// The three rows of blocks read as six lines of half cells; the blank columns between the
// shapes part them into the nine letters of FIELDCALL, the three L's alike.
TEST(TitlePage, BlockLettersFormNineLetters) {
  std::vector<std::string> half(6);
  for (int row = 0; row < 3; ++row) {
    std::string_view line = TitleLines()[static_cast<std::size_t>(row)];
    ASSERT_EQ(line.size(), 67u);
    for (char c : line) {
      auto code = static_cast<unsigned char>(c);
      ASSERT_TRUE(code == ' ' || code == 219 || code == 220 || code == 223);
      half[static_cast<std::size_t>(2 * row)] += (code == 219 || code == 223) ? '#' : ' ';
      half[static_cast<std::size_t>(2 * row + 1)] += (code == 219 || code == 220) ? '#' : ' ';
    }
  }
  std::vector<std::vector<std::string>> letters;
  bool inside = false;
  for (std::size_t column = 0; column < 67; ++column) {
    std::string slice;
    for (const std::string& h : half) slice += h[column];
    bool blank = slice == std::string(6, ' ');
    if (!blank && !inside) letters.emplace_back();
    if (!blank) letters.back().push_back(slice);
    inside = !blank;
  }
  ASSERT_EQ(letters.size(), 9u);
  EXPECT_EQ(letters[3], letters[7]);  // L
  EXPECT_EQ(letters[7], letters[8]);  // L
  EXPECT_NE(letters[0], letters[2]);  // F and E differ
  EXPECT_NE(letters[4], letters[5]);  // D and C differ
  for (const auto& letter : letters) {
    EXPECT_GE(letter.size(), 4u);
    EXPECT_LE(letter.size(), 6u);
  }
}

// The picture, rendered as a window or a screenshot shows it, compared by hash with its golden
// entry (tests/golden.txt); a deliberate change of the page, the font or the palette records it
// again.
TEST(TitlePage, GoldenPicture) {
  Session session;
  ASSERT_EQ(RunPage(session), screen::kStatusOk);
  std::vector<std::uint32_t> rgb(screen::kWidth * screen::kHeight);
  screen::Render(session.surface(), true, rgb.data());
  std::string bytes;  // red, green, blue of each pixel
  for (std::uint32_t p : rgb) {
    for (int shift = 16; shift >= 0; shift -= 8) bytes += static_cast<char>((p >> shift) & 0xFFu);
  }
  std::vector<std::uint32_t> colours(rgb);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  // Red, blue, yellow, green and light cyan: the five colours of the page.
  std::vector<std::uint32_t> five = {screen::ColourRgb(1), screen::ColourRgb(4), screen::ColourRgb(10),
                                     screen::ColourRgb(11), screen::ColourRgb(14)};
  std::sort(five.begin(), five.end());
  EXPECT_EQ(colours, five);
  // The frames are double lines (codes 201, 205, 187, 186, 200, 188).
  EXPECT_TRUE(testing_support::MatchesGolden("picture/title-page", testing_support::Hash(bytes)));
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program itself, headless with an empty key script: it ends at once and normally (an
// empty script is not used up, since no key is read), and its screenshot is the page.
TEST(TitleProgram, EndsAtOnceHeadless) {
  namespace fs = std::filesystem;
  const fs::path bin = testing_support::BinDir();
  if (!fs::exists(bin / "title")) GTEST_SKIP() << "no title program in " << bin << " (set FIELDCALL_BIN)";
  testing_support::TempDir temp("title", false);
  const fs::path& dir = temp.path();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(100);
    setenv("FIELDCALL_VIDEO", "headless", 1);
    setenv("FIELDCALL_KEYS", "", 1);
    setenv("FIELDCALL_TRACE", "t.tsv", 1);
    setenv("FIELDCALL_SCREENSHOT", "t.png", 1);
    unsetenv("FIELDCALL_KEYS_FILE");
    std::string exe = (bin / "title").string();
    execl(exe.c_str(), "title", static_cast<char*>(nullptr));
    _exit(101);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string trace = ReadFile(dir / "t.tsv");
  EXPECT_EQ(trace.find("\tKEY\t"), std::string::npos);
  EXPECT_NE(trace.find("\tEND\t0\n"), std::string::npos);
  Session session;
  ASSERT_EQ(RunPage(session), screen::kStatusOk);
  ASSERT_TRUE(screen::WritePng(session.surface(), (dir / "expected.png").c_str()));
  EXPECT_EQ(ReadFile(dir / "t.png"), ReadFile(dir / "expected.png"));
}

}  // namespace
}  // namespace title
