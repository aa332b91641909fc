// Where the window host puts things: the picture is the largest 4:3 rectangle of the window
// above a thin hint strip, centred (black bars fill the rest), with the whole factors of the
// nearest-neighbour enlargement that comes before the final bilinear step; the help drawn beside
// the picture (hint, play card, question) is painted here from the VGA font. No SDL here, so the
// arithmetic can be tested alone.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/host/aside_text.h"

namespace screen {

// Window pixels kept under the picture for the hint strip: one 14-pixel text row and a margin.
constexpr int kHintStripHeight = 18;

struct PictureLayout {
  int x = 0, y = 0, width = 0, height = 0;  // the picture's rectangle in window pixels
  int factor_x = 1, factor_y = 1;           // enlargement of the 640x350 frame before scaling
};

// The layout for a window whose drawable area is width x height pixels. The hint strip lies
// directly under the picture, as wide as the window.
PictureLayout LayoutPicture(int width, int height);

struct AsideRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where a block of width x height pixels is shown in an area: centred, enlarged by the largest
// whole factor that fits (at most max_factor), or shrunk to fit when even one is too large.
AsideRect PlaceAside(const AsideRect& area, int width, int height, int max_factor);

// Lines of text in the 8x14 VGA font as 0xAARRGGBB pixels, (columns + 2) x (rows + 1) cells: a
// margin of one column left and right and half a row above and below. Glyph pixels take their
// span's colour, the rest the background colour at the given opacity; a frame colour >= 0
// draws a one-pixel frame round the block.
struct AsidePicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
};
AsidePicture PaintAside(const std::vector<AsideLine>& lines, int background, int opacity, int frame);

}  // namespace screen
