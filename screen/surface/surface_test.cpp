#include "screen/surface/surface.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "screen/host/trace.h"
#include "testing/support.h"

namespace screen {
namespace detail {
void RenderPlain(const Surface& surface, bool blink_visible, std::uint32_t* rgb_out);
}
namespace {

int Ink(int code) {
  int n = 0;
  for (std::uint8_t row : Glyph(code)) n += __builtin_popcount(row);
  return n;
}

TEST(Font, EveryCodeHasAGlyph) {
  for (int code = 0; code <= 255; ++code) {
    bool blank = code == 0 || code == 32 || code == 255;
    if (blank) {
      EXPECT_EQ(Ink(code), 0) << code;
    } else {
      EXPECT_GT(Ink(code), 3) << code;
    }
  }
  // The codes the console font lacks have glyphs of their own, not a copy of "?".
  for (int code : {158, 169, 236, 239, 240, 252}) EXPECT_NE(Glyph(code), Glyph('?')) << code;
  EXPECT_NE(Glyph(169), Glyph(170));  // reversed not sign
  // 16 and 17 point right and left: the one is the other mirrored (within the 7 columns the
  // font's symbols use).
  for (int r = 0; r < 14; ++r) {
    unsigned right = Glyph(16)[static_cast<std::size_t>(r)], left = Glyph(17)[static_cast<std::size_t>(r)];
    unsigned mirrored = 0;
    for (int b = 0; b < 7; ++b)
      if (left & (0x80u >> b)) mirrored |= 0x80u >> (6 - b);
    EXPECT_EQ(right, mirrored) << "row " << r;
  }
  EXPECT_NE(Glyph(16), Glyph(17));
  // Full and half blocks as the title draws them.
  EXPECT_EQ(Ink(219), 8 * 14);
  EXPECT_EQ(Glyph(220)[13], 0xFF);
  EXPECT_EQ(Glyph(220)[0], 0x00);
  EXPECT_EQ(Glyph(223)[0], 0xFF);
  EXPECT_EQ(Glyph(223)[13], 0x00);
}

TEST(Font, Cp437ToUnicodeAndUtf8) {
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  EXPECT_EQ(Cp437ToUnicode(16), 0x25BAu);
  EXPECT_EQ(Cp437ToUnicode(201), 0x2554u);
  EXPECT_EQ(Cp437ToUnicode(251), 0x221Au);
  EXPECT_EQ(Trace::Utf8("\xC9\xCD\xBB \xDB\xDC\xDF \xFB"), "╔═╗ █▄▀ √");
  EXPECT_EQ(Trace::Utf8(std::string("\x01\x7F", 2)), "☺⌂");
}

TEST(Palette, ColoursAndEgaValues) {
  EXPECT_EQ(ColourRgb(0), 0x000000u);
  EXPECT_EQ(ColourRgb(1), 0x0000AAu);
  EXPECT_EQ(ColourRgb(6), 0xAA5500u);
  EXPECT_EQ(ColourRgb(14), 0xFFFF55u);
  // Each channel is 2/3 from the high bit and 1/3 from the low one.
  for (int v = 0; v < 64; ++v) {
    std::uint32_t rgb = PaletteRgb(v);
    std::uint32_t r = (v & 4 ? 0xAA : 0) + (v & 32 ? 0x55 : 0);
    std::uint32_t g = (v & 2 ? 0xAA : 0) + (v & 16 ? 0x55 : 0);
    std::uint32_t b = (v & 1 ? 0xAA : 0) + (v & 8 ? 0x55 : 0);
    EXPECT_EQ(rgb, (r << 16) | (g << 8) | b) << v;
  }
  EXPECT_EQ(PaletteRgb(20), ColourRgb(6));  // the EGA's brown
}

TEST(Render, TextCellsAndBlinkPhases) {
  auto s = std::make_unique<Surface>();
  s->mode = 0;
  Cell& c = s->At(1, 1);
  c.code = 219;
  c.foreground = 14;
  c.background = 4;
  c.blink = true;
  s->At(1, 2).background = 1;
  std::vector<std::uint32_t> rgb(kWidth * kHeight);
  Render(*s, true, rgb.data());
  EXPECT_EQ(rgb[0], ColourRgb(14));
  EXPECT_EQ(rgb[13 * kWidth + 7], ColourRgb(14));
  EXPECT_EQ(rgb[8], ColourRgb(1));
  Render(*s, false, rgb.data());  // hidden phase: the background shows
  EXPECT_EQ(rgb[0], ColourRgb(4));
  s->mode = 9;
  s->Pixel(639, 349) = 12;
  s->Pixel(638, 349) = 0;
  s->background_palette = 1;
  Render(*s, false, rgb.data());
  EXPECT_EQ(rgb[kWidth * kHeight - 1], ColourRgb(12));
  EXPECT_EQ(rgb[kWidth * kHeight - 2], 0x0000AAu);
}

TEST(Render, FastPathsGiveThePlainPicture) {
  auto s = std::make_unique<Surface>();
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  for (auto& p : s->pixels) p = static_cast<std::uint8_t>(next() & 15);
  for (auto& c : s->cells) {
    c.code = static_cast<std::uint8_t>(next());
    c.foreground = static_cast<std::uint8_t>(next() & 15);
    c.background = static_cast<std::uint8_t>(next() & 7);
    c.blink = (next() & 3) == 0;
  }
  s->background_palette = 20;
  std::vector<std::uint32_t> fast(kWidth * kHeight), plain(kWidth * kHeight);
  for (int mode : {0, 9})
    for (bool phase : {true, false}) {
      s->mode = mode;
      Render(*s, phase, fast.data());
      detail::RenderPlain(*s, phase, plain.data());
      EXPECT_TRUE(fast == plain) << "mode " << mode << " blink " << phase;
    }
}

TEST(Png, WritesTheRawPicture) {
  auto s = std::make_unique<Surface>();
  s->mode = 9;
  s->Pixel(3, 2) = 14;
  testing_support::TempDir dir("surface", false);
  std::string path = (dir / "picture.png").string();
  ASSERT_TRUE(WritePng(*s, path.c_str()));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 350u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> data(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, data.data(), 0, nullptr));
  std::size_t i = (2 * 640 + 3) * 3;
  EXPECT_EQ(data[i], 0xFF);
  EXPECT_EQ(data[i + 1], 0xFF);
  EXPECT_EQ(data[i + 2], 0x55);
  std::remove(path.c_str());
  EXPECT_FALSE(WritePng(*s, "/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace screen
