// Screen modes, colours, the cursor and text output.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "screen/services.h"
#include "screen/services/runtime.h"

namespace screen {
namespace detail {
namespace {

// Keeps two pictures of the text screen in step: a grid of character cells and, in mode 9, the
// pixels drawn from it. Output passes from the public calls to Put, which draws one character at a
// time with PutChar, wraps with NewLine and scrolls on the last row. Cursor, colours and pen sit
// in the shared Runtime, so each call starts where the last one stopped. The column may rest one
// past the right edge, and the wrap then waits for the next character.
void Scroll(Runtime& r) {
  Surface& s = *r.surface;
  std::memmove(s.cells.data(), s.cells.data() + kColumns, sizeof(Cell) * kColumns * (kRows - 1));
  Cell blank;
  if (s.mode == 9) {
    blank.foreground = static_cast<std::uint8_t>(r.foreground & 15);
    blank.background = 0;
    std::size_t row_bytes = static_cast<std::size_t>(kWidth) * kCellHeight;
    std::memmove(s.pixels.data(), s.pixels.data() + row_bytes, s.pixels.size() - row_bytes);
    std::fill(s.pixels.end() - static_cast<std::ptrdiff_t>(row_bytes), s.pixels.end(), std::uint8_t{0});
  } else {
    blank.foreground = static_cast<std::uint8_t>(r.foreground & 15);
    blank.background = static_cast<std::uint8_t>(r.background & 7);
  }
  for (int c = 1; c <= kColumns; ++c) s.At(kRows, c) = blank;
}

void NewLine(Runtime& r) {
  r.column = 1;
  if (r.row == kRows) {
    Scroll(r);
  } else {
    ++r.row;
  }
}

void PutChar(Runtime& r, std::uint8_t code) {
  Surface& s = *r.surface;
  Cell& cell = s.At(r.row, r.column);
  cell.code = code;
  if (s.mode == 9) {
    std::uint8_t fg = static_cast<std::uint8_t>(r.foreground & 15);
    cell.foreground = fg;
    cell.background = 0;
    cell.blink = false;
    const auto& glyph = Glyph(code);
    // Cursor positions count from 1 and pixels from 0, hence the subtraction; row 1, column 1
    // starts at pixel (0, 0).
    int x0 = (r.column - 1) * kCellWidth;
    int y0 = (r.row - 1) * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y) {
      std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
      std::uint8_t* p = &s.Pixel(x0, y0 + y);
      // The top bit is the leftmost pixel. Clear bits are written as 0 too, so a character fully
      // replaces what was under it, graphics included.
      for (int x = 0; x < kCellWidth; ++x) p[x] = (bits & (0x80u >> x)) ? fg : std::uint8_t{0};
    }
  } else {
    cell.foreground = static_cast<std::uint8_t>(r.foreground & 15);
    // Only eight backgrounds can be shown: SetColor accepts up to 15, but 9 is stored in the cell
    // as 1.
    cell.background = static_cast<std::uint8_t>(r.background & 7);
    // Foregrounds 16 to 31 are the blinking forms of 0 to 15: 20 gives colour 4 with blink set.
    cell.blink = r.foreground >= 16;
  }
}

int TraceColour(const Runtime& r) { return r.surface->mode == 9 ? (r.foreground & 15) : r.foreground; }

void TracePrint(Runtime& r, int row, int column, const std::string& text) {
  if (text.empty() || !r.trace->active()) return;
  r.trace->Write(Now(), "PRINT",
                 {std::to_string(row), std::to_string(column), std::to_string(TraceColour(r)), Trace::Utf8(text)});
}

}  // namespace

// The cursor moves as Put moves it, without the characters (nobody sees them).
void MoveOnly(Runtime& r, std::size_t count, bool line_end) {
  // Characters fit up to column 80; the next wraps to column 1 of the next row (the last row
  // stays the last: it scrolls).
  const std::size_t room = static_cast<std::size_t>(kColumns + 1 - r.column);
  // Exactly filling the row leaves the column at 81, the same waiting wrap that Put leaves.
  if (count <= room) {
    r.column += static_cast<int>(count);
  } else {
    const std::size_t rest = count - room;
    // Rounds up, and rest is at least 1 here, so wraps is too. From column 79, five characters
    // give room 2, rest 3, one wrap and column 4; 82 characters give rest 80, still one wrap, and
    // column 81.
    const std::size_t wraps = (rest + kColumns - 1) / kColumns;
    r.row = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(r.row) + wraps, kRows));
    r.column = 1 + static_cast<int>(rest - (wraps - 1) * kColumns);
  }
  if (line_end) {
    r.column = 1;
    if (r.row < kRows) ++r.row;
  }
}

void Put(std::string_view text, bool line_end) {
  Runtime& r = R();
  // Told before the blind test, so the watcher gets the text even when nothing is drawn. The
  // position is the one before any waiting wrap, so the column can be 81.
  if (r.watcher != nullptr && !text.empty()) r.watcher->Printed(r.row, r.column, TraceColour(r), text);
  if (r.blind) {
    MoveOnly(r, text.size(), line_end);
    return;
  }
  // One trace line per row the text covers.
  const bool tracing = r.trace->active();
  std::string run;
  int run_row = r.row, run_col = r.column;
  for (char ch : text) {
    // Wrapping before a character rather than after the 80th lets a full last row stay put until
    // more text comes. It also means a line end after exactly 80 characters moves down one row,
    // not two.
    if (r.column > kColumns) {
      TracePrint(r, run_row, run_col, run);
      run.clear();
      NewLine(r);
    }
    // The run's start is taken after the wrap above, so its trace line names the row where the
    // characters really land.
    if (run.empty() && tracing) {
      run_row = r.row;
      run_col = r.column;
    }
    PutChar(r, static_cast<std::uint8_t>(ch));
    if (tracing) run += ch;
    ++r.column;
  }
  TracePrint(r, run_row, run_col, run);
  if (line_end) NewLine(r);
  if (!text.empty() || line_end) Touch();
}

}  // namespace detail

using detail::R;
using detail::Runtime;

void SetScreen(int mode) {
  detail::CheckPoint();
  if (mode != 0 && mode != 9) Fatal("SetScreen: mode " + std::to_string(mode) + " is not supported (0 or 9)");
  Runtime& r = R();
  Surface& s = *r.surface;
  s.mode = mode;
  // A mode change resets the colours and the palette, as the adapter does.
  r.foreground = mode == 9 ? 15 : 7;
  r.background = 0;
  s.background_palette = 0;
  s.border = 0;
  r.trace->Write(detail::Now(), "MODE", {std::to_string(mode)});
  detail::Tell([](DialogueWatcher& w) { w.Cleared(); });
  if (!r.blind) s.pixels.fill(0);
  Cell blank;
  blank.foreground = static_cast<std::uint8_t>(r.foreground & 15);
  s.cells.fill(blank);
  r.row = 1;
  r.column = 1;
  r.pen_x = 320.0f;
  r.pen_y = 175.0f;
  detail::Touch();
}

void SetWidth(int columns) {
  detail::CheckPoint();
  if (columns != 80) Fatal("SetWidth: width " + std::to_string(columns) + " is not supported (80)");
}

void SetColor(std::optional<int> foreground, std::optional<int> background, std::optional<int> border) {
  detail::CheckPoint();
  Runtime& r = R();
  Surface& s = *r.surface;
  auto bad = [](const char* what, int v, const char* range) {
    Fatal(std::string("SetColor: ") + what + " " + std::to_string(v) + " out of range " + range);
  };
  // Ranges are checked before anything is stored. An absent argument leaves its setting alone.
  if (s.mode == 9) {
    if (foreground && (*foreground < 0 || *foreground > 255)) bad("foreground", *foreground, "0..255");
    if (background && (*background < 0 || *background > 63)) bad("background", *background, "0..63");
    if (border && (*border < 0 || *border > 15)) bad("border", *border, "0..15");
    if (foreground) r.foreground = *foreground;
    // In mode 9 the background is a palette setting of the whole surface, so changing it affects
    // the picture at once. A new foreground only affects later drawing, so it needs no Touch.
    if (background && s.background_palette != *background) {
      s.background_palette = static_cast<std::uint8_t>(*background);
      detail::Touch();
    }
  } else {
    if (foreground && (*foreground < 0 || *foreground > 31)) bad("foreground", *foreground, "0..31");
    if (background && (*background < 0 || *background > 15)) bad("background", *background, "0..15");
    if (border && (*border < 0 || *border > 15)) bad("border", *border, "0..15");
    if (foreground) r.foreground = *foreground;
    if (background) r.background = *background;
    if (border && s.border != *border) {
      s.border = static_cast<std::uint8_t>(*border);
      detail::Touch();
    }
  }
}

void ClearScreen() {
  detail::CheckPoint();
  Runtime& r = R();
  Surface& s = *r.surface;
  Cell blank;
  // Unlike SetScreen, clearing keeps the current colours and fills the cells with them.
  blank.foreground = static_cast<std::uint8_t>(r.foreground & 15);
  if (s.mode == 9) {
    if (!r.blind) s.pixels.fill(0);
    r.pen_x = 320.0f;
    r.pen_y = 175.0f;
  } else {
    blank.background = static_cast<std::uint8_t>(r.background & 7);
  }
  s.cells.fill(blank);
  r.row = 1;
  r.column = 1;
  r.trace->Write(detail::Now(), "CLS", {});
  detail::Tell([](DialogueWatcher& w) { w.Cleared(); });
  detail::Touch();
}

void Locate(int row, int column) {
  detail::CheckPoint();
  // Column 81 is refused here; only printing can leave the cursor there.
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    Fatal("Locate: row " + std::to_string(row) + ", column " + std::to_string(column) +
          " is outside the screen (1..25, 1..80)");
  }
  R().row = row;
  R().column = column;
}

void PrintText(std::string_view text, bool line_end) {
  detail::CheckPoint();
  detail::Put(text, line_end);
}

// Gives a sign position (a minus or a space), up to seven significant digits and a trailing space.
// 1234567 becomes " 1234567 ", while 12345678 needs an exponent and becomes " 1.234568E+07 ".
std::string FormatNumber(float value) {
  if (std::isnan(value)) Fatal("PrintNumber: the value is not a number");
  if (std::isinf(value)) return value < 0 ? "-Inf " : " Inf ";
  // Negative zero compares equal to zero, so it also prints without a minus.
  if (value == 0.0f) return " 0 ";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(std::fabs(value)));
  std::string digits = buf;
  std::size_t e = digits.find('E');
  // The exponent is split off so that trimming zeros cannot reach it: 1.5E+10 must not lose its
  // last digit.
  std::string mantissa = digits.substr(0, e);
  std::string exponent = e == std::string::npos ? "" : digits.substr(e);
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  return std::string(value < 0 ? "-" : " ") + mantissa + exponent + " ";
}

void PrintNumber(float value) {
  detail::CheckPoint();
  detail::Put(FormatNumber(value), false);
}

void Spaces(int n) {
  detail::CheckPoint();
  if (n < 0) Fatal("Spaces: count " + std::to_string(n) + " is negative");
  // The count is taken modulo 80, so 85 prints 5 spaces and 80 prints none.
  detail::Put(std::string(static_cast<std::size_t>(n % 80), ' '), false);
}

std::string StringOf(int n, char c) {
  if (n < 0) Fatal("StringOf: count " + std::to_string(n) + " is negative");
  if (n > 32767) Fatal("StringOf: count " + std::to_string(n) + " is too large");
  return std::string(static_cast<std::size_t>(n), c);
}

std::string Chr(int code) {
  if (code < 0 || code > 255) Fatal("Chr: code " + std::to_string(code) + " out of range 0..255");
  // The count-and-character constructor gives a string of length 1 even for code 0, which a C
  // string would turn into an empty one.
  return std::string(1, static_cast<char>(code));
}

int CursorRow() { return R().row; }
// While a wrap is waiting the stored column is 81; callers are told 80.
int CursorColumn() { return std::min(R().column, kColumns); }

}  // namespace screen
