/*
 * Checks the emulated display from the glyph table up to the PNG on disk. The font tests read
 * glyph rows directly, and the render tests fill a Surface, call Render and look at chosen pixels
 * by their row-major index, y * 640 + x. The fast renderer is also compared with
 * detail::RenderPlain on pseudo-random content. The PNG tests write into a temporary directory,
 * decode one file again through libpng, and run a table of paths through ScreenshotTarget and
 * WritePng, which must agree on what is accepted and why.
 */
#include "screen/surface/surface.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "screen/host/trace.h"
#include "testing/support.h"

namespace screen {
namespace detail {
// Declared here because surface.h does not offer it; the signature must stay in step with the
// definition for the test to link.
void RenderPlain(const Surface& surface, bool blink_visible, std::uint32_t* rgb_out);
}
namespace {

// Counts the set pixels of a glyph: 0 for a blank one, at most 8 * 14 = 112 for a full block.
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
    // Column b of the left arrow moves to column 6 - b, so 0x80 becomes 0x02. Column 7 is not
    // copied: ink there in glyph 16 would make the comparison fail.
    for (int b = 0; b < 7; ++b)
      if (left & (0x80u >> b)) mirrored |= 0x80u >> (6 - b);
    EXPECT_EQ(right, mirrored) << "row " << r;
  }
  // Two identical symmetric glyphs would pass the mirror check, so the pair must also differ.
  EXPECT_NE(Glyph(16), Glyph(17));
  // Full and half blocks as the title draws them.
  EXPECT_EQ(Ink(219), 8 * 14);
  EXPECT_EQ(Glyph(220)[13], 0xFF);
  EXPECT_EQ(Glyph(220)[0], 0x00);
  EXPECT_EQ(Glyph(223)[0], 0xFF);
  EXPECT_EQ(Glyph(223)[13], 0x00);
}

// The box-drawing codes 179..218 end at the cell's edges with the strokes their names give:
// single lines in the middle (a vertical 0x18, a horizontal on row 7), double lines apart
// (verticals 0x36, horizontals on rows 5 and 7).
TEST(Font, BoxCharactersDrawSingleAndDoubleLines) {
  // The expected arms of one box character. The up and down counts double as indexes into the
  // table of vertical strokes below.
  struct Box {
    int code, up, down, left, right;  // 0 none, 1 single, 2 double
  };
  const Box boxes[] = {
      {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
      {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
      {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
      {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
      {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
      {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
      {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
      {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
  };
  const unsigned vertical[] = {0x00, 0x18, 0x36};
  for (const Box& b : boxes) {
    const auto& g = Glyph(b.code);
    EXPECT_EQ(g[0], vertical[b.up]) << b.code << " top";
    EXPECT_EQ(g[13], vertical[b.down]) << b.code << " bottom";
    // Rows 4 to 8 take in both rows of a double line, the gap between them and a row on either
    // side, so a stray or missing stroke shows up. Only the outermost bits, 0x80 and 0x01, are
    // looked at; the vertical strokes 0x18 and 0x36 touch neither, so they cannot pass for a
    // horizontal arm.
    for (int r = 4; r <= 8; ++r) {
      const bool single = r == 7, twice = r == 5 || r == 7;
      const bool left = (g[static_cast<std::size_t>(r)] & 0x80) != 0, right = (g[static_cast<std::size_t>(r)] & 0x01) != 0;
      EXPECT_EQ(left, b.left == 1 ? single : b.left == 2 ? twice : false) << b.code << " left edge, row " << r;
      EXPECT_EQ(right, b.right == 1 ? single : b.right == 2 ? twice : false) << b.code << " right edge, row " << r;
    }
  }
  // On the screen: a double wall is not a single one.
  auto s = std::make_unique<Surface>();
  s->mode = 0;
  s->At(1, 1).code = 186;
  s->At(1, 2).code = 179;
  // Both cells get the same colours, so a difference between them can come only from the glyph
  // shapes.
  s->At(1, 1).foreground = s->At(1, 2).foreground = 15;
  std::vector<std::uint32_t> rgb(kWidth * kHeight);
  Render(*s, true, rgb.data());
  bool differ = false;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 8; ++x) differ = differ || rgb[static_cast<std::size_t>(y * kWidth + x)] != rgb[static_cast<std::size_t>(y * kWidth + 8 + x)];
  EXPECT_TRUE(differ);
}

TEST(Font, Cp437ToUnicodeAndUtf8) {
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  EXPECT_EQ(Cp437ToUnicode(16), 0x25BAu);
  EXPECT_EQ(Cp437ToUnicode(201), 0x2554u);
  EXPECT_EQ(Cp437ToUnicode(251), 0x221Au);
  EXPECT_EQ(Trace::Utf8("\xC9\xCD\xBB \xDB\xDC\xDF \xFB"), "╔═╗ █▄▀ √");
  // Codes below 32 and code 127 must come out as their code page 437 symbols, not as control
  // characters.
  EXPECT_EQ(Trace::Utf8(std::string("\x01\x7F", 2)), "☺⌂");
}

TEST(Palette, ColoursAndEgaValues) {
  EXPECT_EQ(ColourRgb(0), 0x000000u);
  EXPECT_EQ(ColourRgb(1), 0x0000AAu);
  EXPECT_EQ(ColourRgb(6), 0xAA5500u);
  EXPECT_EQ(ColourRgb(14), 0xFFFF55u);
  // Each channel is 2/3 from the high bit and 1/3 from the low one.
  for (int v = 0; v < 64; ++v) {
    // The expected value is worked out bit by bit, apart from the code under test. For v = 20 (16
    // + 4), red is 0xAA, green 0x55 and blue 0, which gives 0xAA5500.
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
  // The second cell keeps its default space, so its first pixel, x = 8, shows nothing but the
  // background.
  s->At(1, 2).background = 1;
  std::vector<std::uint32_t> rgb(kWidth * kHeight);
  Render(*s, true, rgb.data());
  EXPECT_EQ(rgb[0], ColourRgb(14));
  // Row 13, column 7 is the last pixel of the first cell; with index 0 it shows that the block
  // fills the cell from corner to corner.
  EXPECT_EQ(rgb[13 * kWidth + 7], ColourRgb(14));
  EXPECT_EQ(rgb[8], ColourRgb(1));
  Render(*s, false, rgb.data());  // hidden phase: the background shows
  EXPECT_EQ(rgb[0], ColourRgb(4));
  // The same surface is switched to graphics, where the picture comes from the pixels and the
  // cells set above no longer matter.
  s->mode = 9;
  s->Pixel(639, 349) = 12;
  s->Pixel(638, 349) = 0;
  // Colour number 0 is shown through this palette value: 1 is dark blue, 0x0000AA, so the
  // neighbour of the last pixel must not be black.
  s->background_palette = 1;
  Render(*s, false, rgb.data());
  EXPECT_EQ(rgb[kWidth * kHeight - 1], ColourRgb(12));
  EXPECT_EQ(rgb[kWidth * kHeight - 2], 0x0000AAu);
}

TEST(Render, FastPathsGiveThePlainPicture) {
  auto s = std::make_unique<Surface>();
  // A fixed seed gives the same picture on every run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  // A linear congruential generator. The comma expression first advances the seed and then returns
  // its bits 16 to 23, as the lowest bits of such a generator repeat after short periods.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  for (auto& p : s->pixels) p = static_cast<std::uint8_t>(next() & 15);
  for (auto& c : s->cells) {
    c.code = static_cast<std::uint8_t>(next());
    c.foreground = static_cast<std::uint8_t>(next() & 15);
    c.background = static_cast<std::uint8_t>(next() & 7);
    // About one cell in four blinks, so both phases have blinking and steady text to draw.
    c.blink = (next() & 3) == 0;
  }
  // A value other than the default 0, so a fast path that draws colour number 0 as plain black is
  // caught.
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
  // The byte offset of pixel (3, 2) at three bytes a pixel: (1280 + 3) * 3 = 3849. It relies on
  // the row stride of 0 passed above, which makes libpng pack the rows without gaps. Colour 14 is
  // 0xFFFF55, stored as red, green, blue.
  std::size_t i = (2 * 640 + 3) * 3;
  EXPECT_EQ(data[i], 0xFF);
  EXPECT_EQ(data[i + 1], 0xFF);
  EXPECT_EQ(data[i + 2], 0x55);
  std::remove(path.c_str());
  // With no directory to hold the file, the path is refused before a temporary file is created.
  EXPECT_FALSE(WritePng(*s, "/nonexistent-dir/x.png"));
}

// The picture goes to a regular file or a free name; a link is followed to its target and
// stays a link; a device, a FIFO or a directory is refused and left as it is.
TEST(Png, ScreenshotPathIsFollowedOrRefused) {
  auto s = std::make_unique<Surface>();
  s->mode = 9;
  testing_support::TempDir dir("surface", false);
  const std::string d = dir.path().string() + "/";
  std::ofstream(d + "old.png") << "old";
  ASSERT_EQ(::mkfifo((d + "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(d + "dir");
  // The link texts are relative, so they resolve against the directory of the link and not the
  // working directory of the test.
  std::filesystem::create_symlink("old.png", d + "to-file");
  // Its target does not exist yet; the name is free in an existing directory, so the picture is
  // created there.
  std::filesystem::create_symlink("new.png", d + "dangling");
  std::filesystem::create_symlink("fifo", d + "to-fifo");
  std::filesystem::create_symlink("/dev/null", d + "to-null");
  struct Case {
    std::string path;
    std::string written;  // the file that gets the picture; empty: refused
    // A part of the expected error. For a link, the message names the target that was refused, not
    // the link.
    std::string says;
  };
  const Case cases[] = {
      {d + "free.png", d + "free.png", ""},
      {d + "to-file", d + "old.png", ""},
      {d + "dangling", d + "new.png", ""},
      {"/dev/null", "", "/dev/null: is a device"},
      {d + "to-null", "", "/dev/null: is a device"},
      {d + "fifo", "", "fifo: is a FIFO"},
      {d + "to-fifo", "", "fifo: is a FIFO"},
      {d + "dir", "", "dir: is a directory"},
      {d + "no-dir/x.png", "", "its directory does not exist"},
  };
  struct stat null_before {};
  ASSERT_EQ(::stat("/dev/null", &null_before), 0);
  for (const Case& c : cases) {
    std::string target, error;
    const bool ok = ScreenshotTarget(c.path, &target, &error);
    EXPECT_EQ(ok, !c.written.empty()) << c.path << ": " << error;
    std::string why;
    EXPECT_EQ(WritePng(*s, c.path.c_str(), &why), ok) << c.path;
    if (ok) {
      // canonical() fails on a missing file, so this has to come after WritePng, which creates the
      // new targets.
      EXPECT_EQ(std::filesystem::canonical(target), std::filesystem::canonical(c.written)) << c.path;
      // A PNG begins with the byte 0x89 followed by the letters "PNG", hence the offset of 1.
      EXPECT_EQ(testing_support::ReadFile(c.written).substr(1, 3), "PNG") << c.path;
    } else {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      // WritePng must hand on the reason ScreenshotTarget gave, unchanged.
      EXPECT_EQ(why, error);
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
  // Nothing but the targets changed: the links are links, the FIFO a FIFO, /dev/null a device.
  for (const char* link : {"to-file", "dangling", "to-fifo", "to-null"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(d + link)) << link;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(d + "fifo"));
  EXPECT_TRUE(std::filesystem::is_empty(d + "dir"));
  struct stat null_after {};
  ASSERT_EQ(::stat("/dev/null", &null_after), 0);
  EXPECT_TRUE(S_ISCHR(null_after.st_mode));
  EXPECT_EQ(null_after.st_rdev, null_before.st_rdev);
  // A file renamed over the device would bring another inode, even if the name still looked right.
  EXPECT_EQ(null_after.st_ino, null_before.st_ino);
  // No temporary file is left beside the targets.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    // Temporary names are the target plus a dot and six characters, so they contain ".png." while
    // finished pictures end in ".png".
    EXPECT_EQ(e.path().filename().string().find(".png."), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace screen
