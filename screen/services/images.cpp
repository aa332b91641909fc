// Captured blocks of pixels, put back by exclusive-or.
#include <algorithm>
#include <cstdio>

#include "screen/services.h"
#include "screen/services/runtime.h"

namespace screen {

// A negative size counts as 0. Even a 1x1 capture needs 4 words, so GetImage refuses to capture
// into such an image.
Image::Image(int words) : capacity_words_(words < 0 ? 0 : words) {}

// Two words, plus four bytes for each started group of 8 pixels in a row, at two bytes to a word:
// 10x3 gives 4 * 2 * 3 = 24 bytes, so 2 + 12 = 14 words. An empty size still counts 2. The long
// long lets a count too big for an int be capped instead of wrapping.
int Image::WordsFor(int width, int height) {
  if (width <= 0 || height <= 0) return 2;
  long long bytes = 4LL * ((width + 7) / 8) * height;
  long long words = 2 + (bytes + 1) / 2;
  return words > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(words);
}

void GetImage(float x1, float y1, float x2, float y2, Image& image) {
  detail::CheckPoint();
  detail::RequireGraphics("GetImage");
  int a = detail::Px(x1, "GetImage"), b = detail::Px(y1, "GetImage");
  int p = detail::Px(x2, "GetImage"), q = detail::Px(y2, "GetImage");
  // The corners may come in either order. Both are inclusive, so columns 3 to 7 give w = 5.
  if (a > p) std::swap(a, p);
  if (b > q) std::swap(b, q);
  if (a < 0 || b < 0 || p >= kWidth || q >= kHeight) {
    Fatal("GetImage: the rectangle (" + std::to_string(a) + ", " + std::to_string(b) + ")-(" + std::to_string(p) +
          ", " + std::to_string(q) + ") is not inside the screen");
  }
  int w = p - a + 1, h = q - b + 1;
  int need = Image::WordsFor(w, h);
  // The capacity is only a limit: pixels_ holds one byte per pixel and is sized by w * h. Checking
  // before any field is written keeps an earlier capture intact when Fatal throws.
  if (need > image.capacity_words_) {
    Fatal("GetImage: a " + std::to_string(w) + "x" + std::to_string(h) + " capture needs " + std::to_string(need) +
          " words; the image holds " + std::to_string(image.capacity_words_));
  }
  const Surface& s = *detail::R().surface;
  image.width_ = w;
  image.height_ = h;
  const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (detail::R().blind) {
    image.pixels_.assign(size, 0);  // nobody sees a put: the image's size is what counts
  } else {
    image.pixels_.resize(size);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        image.pixels_[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(s.Pixel(a + x, b + y) & 15);
  }
  image.captured_ = true;
  detail::R().pen_x = x2;
  detail::R().pen_y = y2;
}

void PutImage(float x, float y, const Image& image) {
  detail::CheckPoint();
  detail::RequireGraphics("PutImage");
  if (!image.captured_) Fatal("PutImage: the image was never captured");
  int left = detail::Px(x, "PutImage"), top = detail::Px(y, "PutImage");
  int w = image.width_, h = image.height_;
  // A blind run still moves the pen, but returns before the clipping warning and before the
  // pixels, which GetImage filled with zeros.
  if (detail::R().blind) {
    detail::R().pen_x = x;
    detail::R().pen_y = y;
    return;
  }
  int x0 = std::max(left, 0), y0 = std::max(top, 0);
  // x1 and y1 are exclusive. A 10-wide image at left = -3 gives x0 = 0 and x1 = 7, and src then
  // starts 3 bytes into each row.
  int x1 = std::min(left + w, kWidth), y1 = std::min(top + h, kHeight);
  if (x0 != left || y0 != top || x1 != left + w || y1 != top + h) {
    // Fix: an image reaching past an edge is clipped (exclusive-or of the part on the screen,
    // still undone by a second put) instead of stopping the program; the trace records it.
    Warn("PutImage: a " + std::to_string(w) + "x" + std::to_string(h) + " image at (" + std::to_string(left) +
         ", " + std::to_string(top) + ") reaches past the edge of the screen; clipped");
  }
  Surface& s = *detail::R().surface;
  for (int yy = y0; yy < y1; ++yy) {
    const std::uint8_t* src = image.pixels_.data() + static_cast<std::size_t>((yy - top) * w + (x0 - left));
    std::uint8_t* dst = &s.Pixel(0, yy);
    // Exclusive-or undoes itself: 3 put over 5 gives 6, and 3 put again gives 5 back.
    for (int xx = x0; xx < x1; ++xx) dst[xx] ^= *src++;
  }
  detail::R().pen_x = x;
  detail::R().pen_y = y;
  detail::Touch();
}

}  // namespace screen
