// Where the window host puts the picture: the largest 4:3 rectangle of the window, centred
// (black bars fill the rest), and the whole factors of the nearest-neighbour enlargement that
// comes before the final bilinear step. No SDL here, so the arithmetic can be tested alone.
#pragma once

namespace screen {

struct PictureLayout {
  int x = 0, y = 0, width = 0, height = 0;  // the picture's rectangle in window pixels
  int factor_x = 1, factor_y = 1;           // enlargement of the 640x350 frame before scaling
};

// The layout for a window whose drawable area is width x height pixels.
PictureLayout LayoutPicture(int width, int height);

}  // namespace screen
