// Where the window host puts things: the picture is the largest 4:3 rectangle of the window
// above a thin hint strip, centred (black bars fill the rest), with the whole factors of the
// nearest-neighbour enlargement that comes before the final bilinear step; the help drawn beside
// the picture (hint, play card, question) is painted here from the VGA font. No SDL here, so the
// arithmetic can be tested alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/host/aside_text.h"
#include "screen/host/host.h"
#include "screen/surface/surface.h"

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

// The coach's place: a panel beside the picture when the window is wider than 4:3 by at least
// kCoachMinWidth (the picture then stands at the left edge), else a strip of kCoachStripHeight
// under the hint strip (the picture shrinks to make room).
constexpr int kCoachMinWidth = 30 * 8;
constexpr int kCoachStripHeight = 3 * 14 + 4;
struct WindowLayout {
  PictureLayout picture;
  AsideRect coach;
  bool beside = false;
};
WindowLayout LayoutWindow(int width, int height);
// The coach's text is drawn this many times the font's size (twice in a panel wide enough).
int CoachFactor(const WindowLayout& layout);

// The coach's words for an area of columns x rows text cells, wrapped at blanks: in a panel the
// question, the latest news, the running account and the codes; in a strip the question and the
// news only. Lines past rows are dropped (the account's oldest first).
std::vector<AsideLine> CoachText(const CoachView& view, int columns, int rows, bool panel);

// The strip under the picture, as wide as the window, where hints and the room stand.
AsideRect HintStrip(const PictureLayout& picture, int window_width);

// The room of a match on two machines for a strip of columns text cells: the whole line, its
// code picked out, when it fits; else "room CODE"; else the code alone (cut to the columns).
AsideLine RoomLine(const std::string& code, const std::string& line, int columns);

// Where the play card may stand on the picture: the field and drive-chart bands under the
// message row (row 7), so the scoreboard, the message row and the side panels stay in sight.
AsideRect CardArea(const PictureLayout& picture);

// The window's composition without a display, as 0xRRGGBB pixels of width x height: the picture
// (nearest-neighbour), the coach, and the play card over the field band when card is given.
std::vector<std::uint32_t> ComposeWindow(const Surface& surface, const CoachView& coach,
                                         const std::vector<AsideLine>* card, int width, int height);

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
