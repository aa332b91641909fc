// Renders the emulated screen to RGB: what the monitor shows. Called for every present, so
// the graphics path converts two pixels per table look-up.
#include <array>
#include <cstdint>
#include <cstring>

#include "screen/surface/surface.h"

namespace screen {
namespace {

void RenderGraphics(const Surface& s, std::uint32_t* out) {
  std::array<std::uint32_t, 16> rgb;
  for (int c = 0; c < 16; ++c) rgb[static_cast<std::size_t>(c)] = ColourRgb(c);
  rgb[0] = PaletteRgb(s.background_palette);
  // Pairs of colour numbers to pairs of RGB values.
  std::array<std::uint64_t, 256> pair;
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b)
      pair[static_cast<std::size_t>(a | (b << 4))] =
          static_cast<std::uint64_t>(rgb[static_cast<std::size_t>(a)]) |
          (static_cast<std::uint64_t>(rgb[static_cast<std::size_t>(b)]) << 32);
  const std::uint8_t* in = s.pixels.data();
  constexpr std::size_t n = static_cast<std::size_t>(kWidth) * kHeight;
  for (std::size_t i = 0; i < n; i += 2) {
    std::uint64_t v = pair[static_cast<std::size_t>((in[i] & 15) | ((in[i + 1] & 15) << 4))];
    std::memcpy(out + i, &v, sizeof v);  // little-endian: the first pixel in the low half
  }
}

void RenderText(const Surface& s, bool blink_visible, std::uint32_t* out) {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      const Cell& cell = s.At(row, col);
      std::uint32_t fg = ColourRgb(cell.foreground);
      std::uint32_t bg = ColourRgb(cell.background & 7);
      bool show = !cell.blink || blink_visible;
      const auto& glyph = Glyph(cell.code);
      std::uint32_t* base = out + static_cast<std::size_t>((row - 1) * kCellHeight) * kWidth +
                            static_cast<std::size_t>((col - 1) * kCellWidth);
      for (int y = 0; y < kCellHeight; ++y) {
        std::uint8_t bits = show ? glyph[static_cast<std::size_t>(y)] : 0;
        std::uint32_t* p = base + static_cast<std::size_t>(y) * kWidth;
        for (int x = 0; x < kCellWidth; ++x) p[x] = (bits & (0x80u >> x)) ? fg : bg;
      }
    }
  }
}

}  // namespace

void Render(const Surface& surface, bool blink_visible, std::uint32_t* rgb_out) {
  if (surface.mode == 9) {
    RenderGraphics(surface, rgb_out);
  } else {
    RenderText(surface, blink_visible, rgb_out);
  }
}

}  // namespace screen
