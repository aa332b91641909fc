// Renders the emulated screen to RGB: what the monitor shows. The window host calls it for
// every present, so both paths are vectorised where the machine allows: the graphics screen
// looks up sixteen pixels at once in per-channel tables of the sixteen colours (SSSE3 byte
// shuffles), the text screen expands a glyph row to eight pixels with masks (SSE2). The plain
// loops beside them give the same pictures (a test compares them).
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Guards the intrinsics and their callers; on other machines just the plain loops are compiled.
#define FIELDCALL_X86 1
#endif

#include "screen/surface/surface.h"

namespace screen {
namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// Only colour 0 follows the background palette; the other fifteen keep their fixed RGB. Building
// the table once per picture means a palette change recolours every 0 pixel without touching the
// surface.
std::array<std::uint32_t, 16> GraphicsColours(const Surface& s) {
  std::array<std::uint32_t, 16> rgb;
  for (int c = 0; c < 16; ++c) rgb[static_cast<std::size_t>(c)] = ColourRgb(c);
  rgb[0] = PaletteRgb(s.background_palette);
  return rgb;
}

void RenderGraphicsPlain(const std::uint8_t* in, const std::array<std::uint32_t, 16>& rgb, std::uint32_t* out) {
  for (std::size_t i = 0; i < kPixels; ++i) out[i] = rgb[in[i] & 15u];
}

#ifdef FIELDCALL_X86
// The target attribute allows SSSE3 instructions in this function alone, so the rest of the
// program still runs on processors without them. Call it only after HasSsse3 has returned true.
__attribute__((target("ssse3"))) void RenderGraphicsSsse3(const std::uint8_t* in,
                                                           const std::array<std::uint32_t, 16>& rgb,
                                                           std::uint32_t* out) {
  // One 16-byte table per channel, since a byte shuffle looks up single bytes. The alignment is
  // required by _mm_load_si128 below.
  alignas(16) std::uint8_t r[16], g[16], b[16];
  for (int c = 0; c < 16; ++c) {
    r[c] = static_cast<std::uint8_t>(rgb[static_cast<std::size_t>(c)] >> 16);
    g[c] = static_cast<std::uint8_t>(rgb[static_cast<std::size_t>(c)] >> 8);
    b[c] = static_cast<std::uint8_t>(rgb[static_cast<std::size_t>(c)]);
  }
  const __m128i tr = _mm_load_si128(reinterpret_cast<const __m128i*>(r));
  const __m128i tg = _mm_load_si128(reinterpret_cast<const __m128i*>(g));
  const __m128i tb = _mm_load_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i zero = _mm_setzero_si128();
  // The loop has no remainder step, so the picture must divide into whole groups of sixteen: 640 *
  // 350 = 224000 pixels make 14000 groups.
  static_assert(kPixels % 16 == 0);
  for (std::size_t i = 0; i < kPixels; i += 16) {
    // Keeps the low four bits, as the plain loop does. Without the mask, a byte with its top bit
    // set would make the shuffle return 0 instead of a table entry.
    __m128i idx = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), low);
    __m128i vr = _mm_shuffle_epi8(tr, idx);
    __m128i vg = _mm_shuffle_epi8(tg, idx);
    __m128i vb = _mm_shuffle_epi8(tb, idx);
    // Little-endian 0x00RRGGBB: bytes B, G, R, 0 per pixel.
    __m128i bg_lo = _mm_unpacklo_epi8(vb, vg), bg_hi = _mm_unpackhi_epi8(vb, vg);
    __m128i r0_lo = _mm_unpacklo_epi8(vr, zero), r0_hi = _mm_unpackhi_epi8(vr, zero);
    __m128i* o = reinterpret_cast<__m128i*>(out + i);
    // Joining the B,G pairs with the R,0 pairs gives whole pixels: the four stores write pixels
    // 0-3, 4-7, 8-11 and 12-15 of the group.
    _mm_storeu_si128(o, _mm_unpacklo_epi16(bg_lo, r0_lo));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bg_lo, r0_lo));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bg_hi, r0_hi));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bg_hi, r0_hi));
  }
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

void RenderGraphics(const Surface& s, std::uint32_t* out) {
  std::array<std::uint32_t, 16> rgb = GraphicsColours(s);
#ifdef FIELDCALL_X86
  if (HasSsse3()) return RenderGraphicsSsse3(s.pixels.data(), rgb, out);
#endif
  RenderGraphicsPlain(s.pixels.data(), rgb, out);
}

// Calls row_fn once for each pixel row of each cell, with the index of its leftmost output pixel,
// the glyph bits and the two colours. Rows and columns count from 1 here, as At expects.
template <typename RowFn>
void ForEachCellRow(const Surface& s, bool blink_visible, RowFn row_fn) {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      const Cell& cell = s.At(row, col);
      std::uint32_t fg = ColourRgb(cell.foreground);
      std::uint32_t bg = ColourRgb(cell.background & 7);
      bool show = !cell.blink || blink_visible;
      const auto& glyph = Glyph(cell.code);
      // For row 2, column 3 this is 14 * 640 + 16 = 8976, the pixel at x = 16, y = 14.
      std::size_t base = static_cast<std::size_t>((row - 1) * kCellHeight) * kWidth +
                         static_cast<std::size_t>((col - 1) * kCellWidth);
      for (int y = 0; y < kCellHeight; ++y) {
        // A blinking character in its hidden phase has no bits set, so the whole cell takes the
        // background colour.
        std::uint8_t bits = show ? glyph[static_cast<std::size_t>(y)] : 0;
        row_fn(base + static_cast<std::size_t>(y) * kWidth, bits, fg, bg);
      }
    }
  }
}

void RenderTextPlain(const Surface& s, bool blink_visible, std::uint32_t* out) {
  ForEachCellRow(s, blink_visible, [out](std::size_t at, std::uint8_t bits, std::uint32_t fg, std::uint32_t bg) {
    // The highest bit is the leftmost pixel, so the test bit moves right from 0x80 as x grows.
    for (int x = 0; x < kCellWidth; ++x) out[at + static_cast<std::size_t>(x)] = (bits & (0x80u >> x)) ? fg : bg;
  });
}

#ifdef FIELDCALL_X86
// For each glyph row byte, the lane masks of its eight pixels (left four, right four).
struct RowMasks {
  __m128i left, right;
};

// Built on the first call and kept for the life of the program, so the drawing loop needs no test
// per pixel. For the byte 0xC0 the first two lanes of left are all ones and the other six lanes
// are zero.
const RowMasks* TextMasks() {
  static const auto* masks = [] {
    auto* m = new RowMasks[256];
    for (int bits = 0; bits < 256; ++bits) {
      auto lane = [bits](int x) { return (bits & (0x80 >> x)) ? -1 : 0; };
      m[bits].left = _mm_setr_epi32(lane(0), lane(1), lane(2), lane(3));
      m[bits].right = _mm_setr_epi32(lane(4), lane(5), lane(6), lane(7));
    }
    return m;
  }();
  return masks;
}

void RenderTextSse2(const Surface& s, bool blink_visible, std::uint32_t* out) {
  const RowMasks* masks = TextMasks();
  // Fourteen empty rows stand in for the glyph during the hidden phase, so the inner loop needs no
  // blink test.
  static const std::uint8_t kHidden[kCellHeight] = {};
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      // Row and column count from 0 here, unlike in ForEachCellRow, because the cell array is
      // indexed directly.
      const Cell& cell = s.cells[static_cast<std::size_t>(row * kColumns + col)];
      const __m128i vfg = _mm_set1_epi32(static_cast<int>(ColourRgb(cell.foreground)));
      const __m128i vbg = _mm_set1_epi32(static_cast<int>(ColourRgb(cell.background & 7)));
      const std::uint8_t* glyph = (!cell.blink || blink_visible) ? Glyph(cell.code).data() : kHidden;
      std::uint32_t* base = out + static_cast<std::size_t>(row * kCellHeight) * kWidth +
                            static_cast<std::size_t>(col * kCellWidth);
      for (int y = 0; y < kCellHeight; ++y) {
        const RowMasks& m = masks[glyph[y]];
        __m128i* o = reinterpret_cast<__m128i*>(base + static_cast<std::size_t>(y) * kWidth);
        // Selects without branching: the foreground where the mask is ones, the background where
        // it is zeros. The two stores cover the eight pixels of the glyph row.
        _mm_storeu_si128(o, _mm_or_si128(_mm_and_si128(m.left, vfg), _mm_andnot_si128(m.left, vbg)));
        _mm_storeu_si128(o + 1, _mm_or_si128(_mm_and_si128(m.right, vfg), _mm_andnot_si128(m.right, vbg)));
      }
    }
  }
}
#endif

}  // namespace

// rgb_out must have room for kWidth * kHeight values, and each one is overwritten. Any mode but 9
// is drawn from the text cells; blink_visible has no effect in mode 9.
void Render(const Surface& surface, bool blink_visible, std::uint32_t* rgb_out) {
  if (surface.mode == 9) {
    RenderGraphics(surface, rgb_out);
  } else {
#ifdef FIELDCALL_X86
    RenderTextSse2(surface, blink_visible, rgb_out);
#else
    RenderTextPlain(surface, blink_visible, rgb_out);
#endif
  }
}

namespace detail {

// The plain loops, for the test that compares them with the vectorised ones.
void RenderPlain(const Surface& surface, bool blink_visible, std::uint32_t* rgb_out) {
  // The choice by mode must stay the same as in Render, or the comparison would set different
  // pictures against each other.
  if (surface.mode == 9) {
    RenderGraphicsPlain(surface.pixels.data(), GraphicsColours(surface), rgb_out);
  } else {
    RenderTextPlain(surface, blink_visible, rgb_out);
  }
}

}  // namespace detail
}  // namespace screen
