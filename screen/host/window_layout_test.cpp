#include "screen/host/window_layout.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace screen
