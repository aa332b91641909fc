#include "screen/host/window_layout.h"

#include <algorithm>

#include "screen/surface/surface.h"

namespace screen {

PictureLayout LayoutPicture(int width, int height) {
  PictureLayout p;
  if (width <= 0 || height <= 0) return p;
  if (static_cast<long long>(width) * 3 > static_cast<long long>(height) * 4) {
    p.height = height;
    p.width = static_cast<int>(static_cast<long long>(height) * 4 / 3);
  } else {
    p.width = width;
    p.height = static_cast<int>(static_cast<long long>(width) * 3 / 4);
  }
  p.x = (width - p.width) / 2;
  p.y = (height - p.height) / 2;
  // Just above the shown size, so the bilinear step only ever shrinks, and by half at most.
  p.factor_x = std::max(1, (p.width + kWidth - 1) / kWidth);
  p.factor_y = std::max(1, (p.height + kHeight - 1) / kHeight);
  return p;
}

}  // namespace screen
