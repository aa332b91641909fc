#include "screen/host/window_layout.h"

#include <algorithm>

#include "screen/surface/surface.h"

namespace screen {

PictureLayout LayoutPicture(int width, int height) {
  PictureLayout p;
  int room = height - kHintStripHeight;
  if (width <= 0 || room <= 0) return p;
  if (static_cast<long long>(width) * 3 > static_cast<long long>(room) * 4) {
    p.height = room;
    p.width = static_cast<int>(static_cast<long long>(room) * 4 / 3);
  } else {
    p.width = width;
    p.height = static_cast<int>(static_cast<long long>(width) * 3 / 4);
  }
  p.x = (width - p.width) / 2;
  p.y = (room - p.height) / 2;
  // Just above the shown size, so the bilinear step only ever shrinks, and by half at most.
  p.factor_x = std::max(1, (p.width + kWidth - 1) / kWidth);
  p.factor_y = std::max(1, (p.height + kHeight - 1) / kHeight);
  return p;
}

AsideRect PlaceAside(const AsideRect& area, int width, int height, int max_factor) {
  AsideRect r;
  if (width <= 0 || height <= 0 || area.width <= 0 || area.height <= 0) return r;
  int factor = std::min({max_factor, area.width / width, area.height / height});
  if (factor >= 1) {
    r.width = width * factor;
    r.height = height * factor;
  } else if (static_cast<long long>(area.width) * height < static_cast<long long>(area.height) * width) {
    r.width = area.width;
    r.height = static_cast<int>(static_cast<long long>(height) * area.width / width);
  } else {
    r.height = area.height;
    r.width = static_cast<int>(static_cast<long long>(width) * area.height / height);
  }
  r.x = area.x + (area.width - r.width) / 2;
  r.y = area.y + (area.height - r.height) / 2;
  return r;
}

AsidePicture PaintAside(const std::vector<AsideLine>& lines, int background, int opacity, int frame) {
  int columns = 0;
  for (const AsideLine& line : lines) columns = std::max(columns, AsideWidth(line));
  AsidePicture pic;
  pic.width = (columns + 2) * kCellWidth;
  pic.height = (static_cast<int>(lines.size()) + 1) * kCellHeight;
  const std::uint32_t alpha = static_cast<std::uint32_t>(std::clamp(opacity, 0, 255)) << 24;
  pic.argb.assign(static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height),
                  alpha | ColourRgb(background & 15));
  for (std::size_t row = 0; row < lines.size(); ++row) {
    int x0 = kCellWidth;
    int y0 = kCellHeight / 2 + static_cast<int>(row) * kCellHeight;
    for (const AsideSpan& span : lines[row]) {
      const std::uint32_t ink = 0xFF000000u | ColourRgb(span.colour & 15);
      for (unsigned char c : span.text) {
        const auto& glyph = Glyph(c);
        for (int gy = 0; gy < kCellHeight; ++gy) {
          for (int gx = 0; gx < kCellWidth; ++gx) {
            if (glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx)) {
              pic.argb[static_cast<std::size_t>((y0 + gy) * pic.width + x0 + gx)] = ink;
            }
          }
        }
        x0 += kCellWidth;
      }
    }
  }
  if (frame >= 0) {
    const std::uint32_t ink = 0xFF000000u | ColourRgb(frame & 15);
    for (int x = 0; x < pic.width; ++x) {
      pic.argb[static_cast<std::size_t>(x)] = ink;
      pic.argb[static_cast<std::size_t>((pic.height - 1) * pic.width + x)] = ink;
    }
    for (int y = 0; y < pic.height; ++y) {
      pic.argb[static_cast<std::size_t>(y * pic.width)] = ink;
      pic.argb[static_cast<std::size_t>(y * pic.width + pic.width - 1)] = ink;
    }
  }
  return pic;
}

}  // namespace screen
