// The field band and the drive chart below it.
#include "match/field/field.h"

#include <string>
#include <vector>

#include "match/field/paint.h"
#include "match/field/say.h"
#include "match/state/geometry.h"
#include "screen/services.h"

namespace match {

namespace {

using namespace paint;

// A stroke digit 3 pixels wide and 8 high with its bottom row on `baseline`.
void StrokeDigit(int x, int baseline, int digit, int colour) {
  const int top = baseline - 7, mid = baseline - 4;
  // Segments: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle.
  static constexpr const char* kSegments[10] = {"abcdef", "bc",     "abged", "abgcd", "fgbc",
                                                "afgcd",  "afgedc", "abc",   "abcdefg", "abfgcd"};
  for (const char* s = kSegments[digit]; *s; ++s) {
    switch (*s) {
      case 'a': Line(x, top, x + 2, top, colour); break;
      case 'b': Line(x + 2, top, x + 2, mid, colour); break;
      case 'c': Line(x + 2, mid, x + 2, baseline, colour); break;
      case 'd': Line(x, baseline, x + 2, baseline, colour); break;
      case 'e': Line(x, mid, x, baseline, colour); break;
      case 'f': Line(x, top, x, mid, colour); break;
      case 'g': Line(x, mid, x + 2, mid, colour); break;
      default: break;
    }
  }
}

// "10" ... "50" ... "10": the tens digit left of the yard line, the zero right of it.
void YardNumbers(int baseline) {
  static constexpr int kTens[9] = {1, 2, 3, 4, 5, 4, 3, 2, 1};
  for (int i = 0; i < 9; ++i) {
    int x = 155 + 40 * i;
    StrokeDigit(x, baseline, kTens[i], 15);
    StrokeDigit(x + 6, baseline, 0, 15);
  }
}
}  // namespace

void DrawField(MatchState& m) {
  ForgetBand(m.Ledger, m.Images, kFieldTop, kFieldBottom);
  if (screen::ScreenUnseen()) return;
  Box(0, 100, 639, 259, 2);
  Box(73, 100, 562, 259, 2);
  Box(74, 101, 563, 259, 15);
  Box(kLeftEndLine, kUpperSideline, kRightEndLine, kLowerSideline, 2);
  for (int x = kLeftGoalLine; x <= kRightGoalLine; x += 40) Line(x, kUpperSideline, x, kLowerSideline, 15);
  Line(318, 106, 318, 254, 12);
  Line(320, 106, 320, 254, 1);
  Line(200, 106, 200, 254, 12);
  Line(438, 106, 438, 254, 12);
  for (int x : {259, 379, 131, 507}) Line(x, 177, x, 183, 15);
  for (int y = kUpperSideline; y <= 240; y += 15) {
    Line(kLeftGoalLine, y, kLeftEndLine, y + 15, 15);
    Line(kRightEndLine, y, kRightGoalLine, y + 15, 15);
  }
  Line(kLeftGoalLine, 106, kLeftGoalLine, 254, 12);
  Line(kRightGoalLine, 106, kRightGoalLine, 254, 12);
  for (int x = 123; x <= 515; x += 4) {
    Line(x, 165, x, 168, 15);
    Line(x, 195, x, 192, 15);
  }
  Line(64, 170, 64, 190, 14);
  Line(574, 170, 574, 190, 14);
  YardNumbers(235);
  YardNumbers(133);
  screen::Draw("C4 BM82,181 L4D14L30U1R29U28L29U1R30D14R4D1L4");
  screen::Draw("BM555,181 R4D14R30U1L29U28R29U1L30D14L4D1R4");
  Say(7, 28, screen::StringOf(12, ' '));
  Say(7, 42, screen::StringOf(12, ' '));
}

void DrawDriveChart(MatchState& m, float& drive_chart_y) {
  drive_chart_y = 265;
  // What the ledger shows is the same afterwards: nothing to do when nobody sees the screen.
  if (screen::ScreenUnseen()) return;
  // Fix: images reaching into the band are taken off before it is painted over and put back
  // afterwards, so no part of them is left behind or lost.
  std::vector<std::pair<int, LedgerEntry>> lifted;
  for (int i = 0; i < kLedgerItemCount; ++i) {
    const LedgerEntry& e = m.Ledger.entries[static_cast<std::size_t>(i)];
    if (e.image == 0) continue;
    const screen::Image& img = m.Images.Get(static_cast<ImageId>(e.image));
    if (e.y + img.height() - 1 >= kChartTop && e.y <= kChartBottom) {
      lifted.emplace_back(i, e);
      Hide(m, i);
    }
  }
  Box(0, 260, 639, 349, 3);
  Box(74, 260, 563, 349, 15);
  Box(kLeftEndLine, 260, kRightEndLine, 345, 3);
  for (int x = kLeftGoalLine; x <= kRightGoalLine; x += 40) Line(x, 260, x, 345, 15);
  for (int y = 260; y <= 349; y += 15) {
    Line(kLeftGoalLine, y, kLeftEndLine, y + 15, 15);
    Line(kRightEndLine, y, kRightGoalLine, y + 15, 15);
  }
  for (const auto& [item, e] : lifted) {
    Show(m, item, static_cast<ImageId>(e.image), static_cast<float>(e.x), static_cast<float>(e.y));
  }
}

}  // namespace match
