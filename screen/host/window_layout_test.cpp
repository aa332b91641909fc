#include "screen/host/window_layout.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

// The picture keeps the 4:3 shape of the monitor in any window, centred between black bars,
// and is enlarged by the smallest whole factors that reach its shown size.
TEST(WindowLayout, FourByThreeCentredWithWholeFactors) {
  struct Case {
    int window_w, window_h;
    int x, y, w, h, fx, fy;
  };
  const Case cases[] = {
      {1024, 768, 0, 0, 1024, 768, 2, 3},      // the default window: no bars
      {1920, 1080, 240, 0, 1440, 1080, 3, 4},  // wide screen: bars left and right
      {900, 500, 117, 0, 666, 500, 2, 2},      // odd sizes round down
      {800, 1000, 0, 200, 800, 600, 2, 2},     // tall window: bars above and below
      {320, 240, 0, 0, 320, 240, 1, 1},        // smaller than the frame: only shrinking
      {640, 480, 0, 0, 640, 480, 1, 2},
      {2560, 1920, 0, 0, 2560, 1920, 4, 6},
      {0, 0, 0, 0, 0, 0, 1, 1},                // minimised: nothing to draw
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

}  // namespace
}  // namespace screen
