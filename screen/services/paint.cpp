// Flood fill: 4-connected, bounded by the border colour, with an explicit stack of row spans
// (no recursion, so any region size is safe).
#include <vector>

#include "screen/services.h"
#include "screen/services/runtime.h"

namespace screen {

void Paint(float x, float y, int paint_colour, int border_colour) {
  detail::CheckPoint();
  detail::RequireGraphics("Paint");
  int paint = detail::GraphicsColour(paint_colour, "Paint");
  int border = detail::GraphicsColour(border_colour, "Paint");
  int sx = detail::Px(x, "Paint"), sy = detail::Px(y, "Paint");
  detail::Runtime& r = detail::R();
  r.pen_x = x;
  r.pen_y = y;
  Surface& s = *r.surface;
  if (r.blind || !detail::OnScreen(sx, sy) || s.Pixel(sx, sy) == border) return;
  // Visited marks: the paint colour may equal the colour already there.
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(kWidth) * kHeight, 0);
  auto fillable = [&](int px, int py) {
    std::size_t i = static_cast<std::size_t>(py) * kWidth + static_cast<std::size_t>(px);
    return !seen[i] && s.pixels[i] != border;
  };
  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack{{sx, sy}};
  while (!stack.empty()) {
    Seed p = stack.back();
    stack.pop_back();
    if (!fillable(p.x, p.y)) continue;
    int left = p.x, right = p.x;
    while (left > 0 && fillable(left - 1, p.y)) --left;
    while (right < kWidth - 1 && fillable(right + 1, p.y)) ++right;
    for (int px = left; px <= right; ++px) {
      std::size_t i = static_cast<std::size_t>(p.y) * kWidth + static_cast<std::size_t>(px);
      seen[i] = 1;
      s.pixels[i] = static_cast<std::uint8_t>(paint);
    }
    // One seed per fillable run in the rows above and below.
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < 0 || ny >= kHeight) continue;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        bool f = fillable(px, ny);
        if (f && !in_run) stack.push_back({px, ny});
        in_run = f;
      }
    }
  }
  detail::Touch();
}

}  // namespace screen
