#include "title/title.h"

#include <string>

#include "screen/services.h"

namespace title {
namespace {

// The title drawn on a grid of half cells: every two lines below make one text row, a '#'
// filling the upper or lower half of its cell. Letters are six columns wide with one column
// between them, three columns of margin on the left and two on the right.
constexpr std::string_view kLetterRows[6] = {
    "   ###### ###### ###### ##     #####   #####  ####  ##     ##      ",
    "   ##       ##   ##     ##     ##  ## ##     ##  ## ##     ##      ",
    "   ##       ##   ##     ##     ##  ## ##     ##  ## ##     ##      ",
    "   #####    ##   #####  ##     ##  ## ##     ###### ##     ##      ",
    "   ##       ##   ##     ##     ##  ## ##     ##  ## ##     ##      ",
    "   ##     ###### ###### ###### #####   ##### ##  ## ###### ######  ",
};

constexpr int kTitleWidth = 67;
static_assert([] {
  for (std::string_view row : kLetterRows) {
    if (row.size() != kTitleWidth) return false;
  }
  return true;
}());

constexpr char kFull = static_cast<char>(219);
constexpr char kLower = static_cast<char>(220);
constexpr char kUpper = static_cast<char>(223);

// Two half-cell lines as one row of block characters.
std::string BlockRow(std::string_view upper, std::string_view lower) {
  std::string row;
  for (int i = 0; i < kTitleWidth; ++i) {
    bool top = upper[static_cast<std::size_t>(i)] == '#';
    bool bottom = lower[static_cast<std::size_t>(i)] == '#';
    row += top && bottom ? kFull : top ? kUpper : bottom ? kLower : ' ';
  }
  return row;
}

// One double-line frame: top row, inner rows of blanks, bottom row, all in the current colour.
void DrawFrame(int top_row, int bottom_row, int left_column, int inner_width) {
  using screen::Chr;
  using screen::StringOf;
  const char horizontal = static_cast<char>(205);
  screen::Locate(top_row, left_column);
  screen::PrintText(Chr(201) + StringOf(inner_width, horizontal) + Chr(187), true);
  for (int row = top_row + 1; row < bottom_row; ++row) {
    screen::Locate(row, left_column);
    screen::PrintText(Chr(186) + StringOf(inner_width, ' ') + Chr(186), true);
  }
  screen::Locate(bottom_row, left_column);
  screen::PrintText(Chr(200) + StringOf(inner_width, horizontal) + Chr(188), true);
}

}  // namespace

const std::array<std::string_view, 3>& TitleLines() {
  static const std::array<std::string, 3> rows = {
      BlockRow(kLetterRows[0], kLetterRows[1]),
      BlockRow(kLetterRows[2], kLetterRows[3]),
      BlockRow(kLetterRows[4], kLetterRows[5]),
  };
  static const std::array<std::string_view, 3> views = {rows[0], rows[1], rows[2]};
  return views;
}

const std::array<std::string_view, 3>& CreditLines() {
  static const std::array<std::string_view, 3> lines = {
      "A football game of calls and odds",
      "Written and built by the FIELDCALL team",
      "Release 1.0 of 2026",
  };
  return lines;
}

void RunTitle() {
  screen::SetScreen(0);
  screen::SetWidth(80);
  // The page: cleared, then cleared again in red.
  screen::ClearScreen();
  screen::SetColor(0, 4);
  screen::ClearScreen();
  // Everything from here on stands on blue.
  screen::SetColor(0, 1);

  screen::SetColor(14);
  DrawFrame(2, 6, 6, 68);
  screen::SetColor(10);
  for (int i = 0; i < 3; ++i) {
    screen::Locate(3 + i, 7);
    screen::PrintText(TitleLines()[static_cast<std::size_t>(i)], true);
  }

  screen::SetColor(11);
  DrawFrame(9, 13, 14, 50);
  screen::SetColor(14);
  const int credit_columns[3] = {24, 21, 31};
  for (int i = 0; i < 3; ++i) {
    screen::Locate(10 + i, credit_columns[i]);
    screen::PrintText(CreditLines()[static_cast<std::size_t>(i)], true);
  }

  screen::SetColor(11, 1);
  DrawFrame(16, 23, 20, 40);
}

}  // namespace title
