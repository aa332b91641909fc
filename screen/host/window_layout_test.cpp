#include "screen/host/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "screen/surface/surface.h"

namespace screen {
namespace {

// The picture keeps the 4:3 shape of the monitor in any window, centred between black bars,
// and is enlarged by the smallest whole factors that reach its shown size.
TEST(WindowLayout, FourByThreeCentredWithWholeFactors) {
  struct Case {
    int window_w, window_h;
    int x, y, w, h, fx, fy;
  };
  // The hint strip takes kHintStripHeight (18) pixels under the picture.
  const Case cases[] = {
      {1024, 786, 0, 0, 1024, 768, 2, 3},      // a default window: no bars
      {1920, 1080, 252, 0, 1416, 1062, 3, 4},  // wide screen: bars left and right
      {900, 518, 117, 0, 666, 500, 2, 2},      // odd sizes round down
      {800, 1018, 0, 200, 800, 600, 2, 2},     // tall window: bars above and below
      {320, 258, 0, 0, 320, 240, 1, 1},        // smaller than the frame: only shrinking
      {640, 480, 12, 0, 616, 462, 1, 2},       // 4:3 windows keep the strip too
      {2560, 1938, 0, 0, 2560, 1920, 4, 6},
      {0, 0, 0, 0, 0, 0, 1, 1},                // minimised: nothing to draw
      {100, 10, 0, 0, 0, 0, 1, 1},             // no room beside the strip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window_w) + "x" + std::to_string(c.window_h));
    PictureLayout p = LayoutPicture(c.window_w, c.window_h);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
    EXPECT_EQ(p.factor_x, c.fx);
    EXPECT_EQ(p.factor_y, c.fy);
    // The enlargement is never smaller than the picture shown, nor twice as large.
    EXPECT_GE(640 * p.factor_x, p.width);
    EXPECT_GE(350 * p.factor_y, p.height);
    if (p.factor_x > 1) {
      EXPECT_LT(640 * (p.factor_x - 1), p.width);
    }
    if (p.factor_y > 1) {
      EXPECT_LT(350 * (p.factor_y - 1), p.height);
    }
  }
}

// Help beside the picture is centred in its area at the largest whole factor that fits, and
// shrunk to fit when even the natural size does not.
TEST(WindowLayout, AsideBlocksCentredAtWholeFactors) {
  struct Case {
    AsideRect area;
    int w, h, max;
    AsideRect want;
  };
  const Case cases[] = {
      {{0, 0, 960, 738}, 624, 448, 4, {168, 145, 624, 448}},  // the card at the default size
      {{0, 0, 640, 480}, 624, 448, 4, {8, 16, 624, 448}},     // ... and at 640x480: still 1:1
      {{0, 0, 1600, 1218}, 624, 448, 4, {176, 161, 1248, 896}},
      {{0, 0, 4000, 3000}, 624, 448, 4, {752, 604, 2496, 1792}},  // never beyond the cap
      {{0, 0, 320, 258}, 624, 448, 4, {0, 14, 320, 229}},     // too small: shrunk, shape kept
      {{10, 700, 940, 18}, 176, 14, 1, {392, 702, 176, 14}},  // a hint in the strip
      {{0, 0, 0, 0}, 624, 448, 4, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    AsideRect r = PlaceAside(c.area, c.w, c.h, c.max);
    SCOPED_TRACE(std::to_string(c.area.width) + "x" + std::to_string(c.area.height));
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.width, c.want.width);
    EXPECT_EQ(r.height, c.want.height);
  }
}

// Text is painted from the VGA font in its span's colour over the background, with the margins
// and the frame; opacity 0 leaves everything but the glyphs see-through.
TEST(WindowLayout, AsideTextPaintedFromTheFont) {
  AsidePicture p = PaintAside({{{14, "A"}, {12, "-"}}, {}}, 1, 255, 15);
  ASSERT_EQ(p.width, 4 * 8);
  ASSERT_EQ(p.height, 3 * 14);
  auto at = [&](int x, int y) { return p.argb[static_cast<std::size_t>(y * p.width + x)]; };
  EXPECT_EQ(at(0, 0), 0xFF000000u | ColourRgb(15));  // frame
  EXPECT_EQ(at(3, 3), 0xFF000000u | ColourRgb(1));   // margin: background
  // Every lit pixel of the glyphs, and nothing else, in the span's colour.
  for (int code : {'A', '-'}) {
    int x0 = code == 'A' ? 8 : 16;
    std::uint32_t ink = 0xFF000000u | ColourRgb(code == 'A' ? 14 : 12);
    for (int gy = 0; gy < 14; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        bool lit = (Glyph(code)[static_cast<std::size_t>(gy)] & (0x80 >> gx)) != 0;
        EXPECT_EQ(at(x0 + gx, 7 + gy), lit ? ink : 0xFF000000u | ColourRgb(1)) << char(code) << gx << "," << gy;
      }
    }
  }
  AsidePicture clear = PaintAside({{{7, "-"}}}, 0, 0, -1);
  EXPECT_EQ(clear.argb[0] >> 24, 0u);
}

// The coach stands beside the picture when the window is wide enough for its panel, else in a
// strip under the hint strip; the picture never overlaps it, and the card's area is the picture
// under row 7.
TEST(WindowLayout, CoachBesideOrUnderThePicture) {
  struct Case {
    int window_w, window_h;
    bool beside;
    int picture_w, picture_h;
  };
  const Case cases[] = {
      {1066, 618, true, 800, 600},     // the default under a 1280x1024 desktop
      {1000, 500, true, 642, 482},
      {1024, 786, false, 962, 722},    // 4:3 with its strip: the picture shrinks for the coach
      {640, 480, false, 554, 416},
      {1280, 1024, false, 1280, 960},  // full screen on a 5:4 display
      {0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window_w) + "x" + std::to_string(c.window_h));
    WindowLayout w = LayoutWindow(c.window_w, c.window_h);
    EXPECT_EQ(w.beside, c.beside);
    EXPECT_EQ(w.picture.width, c.picture_w);
    EXPECT_EQ(w.picture.height, c.picture_h);
    if (c.picture_w == 0) continue;
    const PictureLayout& p = w.picture;
    if (c.beside) {
      EXPECT_EQ(p.x, 0);
      EXPECT_EQ(w.coach.x, p.width);
      EXPECT_GE(w.coach.width, kCoachMinWidth);
    } else {
      EXPECT_EQ(w.coach.y, p.y + p.height + kHintStripHeight);
      EXPECT_LE(w.coach.y + w.coach.height, c.window_h);
    }
    AsideRect card = CardArea(p);
    EXPECT_EQ(card.y - p.y, p.height * 98 / 350);
    EXPECT_EQ(card.y + card.height, p.y + p.height);
  }
}

// The coach's words wrap at blanks within the columns; a strip keeps the question and the news,
// a panel adds the account, newest first, and the codes; nothing runs past the rows.
TEST(WindowLayout, CoachTextWrapsAndFits) {
  CoachView v;
  v.asked = "BUF (visitor, you) is on defence and calls first: type two digits, 10 to 19.";
  v.said = "gain of 4 yards. Ball at the BUF 30.";
  v.account = {"incomplete.", "gain of 4 yards. Ball at the BUF 30."};
  v.codes = {{{15, "10 "}, {11, "3-4"}}};
  auto text = [](const AsideLine& line) {
    std::string s;
    for (const AsideSpan& span : line) s += span.text;
    return s;
  };
  std::vector<AsideLine> strip = CoachText(v, 30, 3, false);
  ASSERT_EQ(strip.size(), 3u);
  EXPECT_EQ(text(strip[0]), "BUF (visitor, you) is on");
  for (const AsideLine& line : strip) EXPECT_LE(AsideWidth(line), 30);
  std::vector<AsideLine> panel = CoachText(v, 30, 40, true);
  std::vector<std::string> lines;
  for (const AsideLine& line : panel) lines.push_back(text(line));
  const std::vector<std::string> expected = {
      "BUF (visitor, you) is on", "defence and calls first: type", "two digits, 10 to 19.", "",
      "Last plays, newest first:", "gain of 4 yards. Ball at the", "  BUF 30.", "incomplete.", "", "10 3-4"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(CoachText(v, 30, 5, true).size(), 5u);
  EXPECT_TRUE(CoachText(v, 0, 5, true).empty());
}

// The room in the strip: the whole line with its code picked out where the strip holds it, else
// the code with its word, else as much of the code as fits.
TEST(WindowLayout, RoomLineFitsTheStrip) {
  const std::string code = "abcdefghijkmnpqr";
  const std::string line = "room " + code + ": your friend joins with --room " + code;
  auto text = [](const AsideLine& l) {
    std::string s;
    for (const AsideSpan& span : l) s += span.text;
    return s;
  };
  const struct {
    int columns;
    std::string shown;
  } cases[] = {
      {static_cast<int>(line.size()), line},
      {static_cast<int>(line.size()) - 1, "room " + code},
      {21, "room " + code},
      {20, code},
      {8, "abcdefgh"},
      {0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    const AsideLine shown = RoomLine(code, line, c.columns);
    EXPECT_EQ(text(shown), c.shown);
    // The code (its first letters) stands out in yellow.
    if (!shown.empty()) {
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                              [&](const AsideSpan& s) { return s.colour == 14 && code.rfind(s.text, 0) == 0; }));
    }
  }
  EXPECT_TRUE(RoomLine("", line, 80).empty());
}

}  // namespace
}  // namespace screen
