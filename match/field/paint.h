// Pixel-level drawing shared by the field, the scoreboard and the image making: whole-pixel
// boxes and lines, and the screen bands of the match screen.
#pragma once

#include "screen/services.h"

namespace match::paint {

inline void Box(int x1, int y1, int x2, int y2, int colour) {
  screen::FillBox(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                  colour);
}

inline void Line(int x1, int y1, int x2, int y2, int colour) {
  screen::DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                   colour);
}

// The bands of the match screen: scoreboard, field, drive chart.
constexpr int kScoreboardTop = 0, kScoreboardBottom = 99;
constexpr int kFieldTop = 100, kFieldBottom = 259;
constexpr int kChartTop = 260, kChartBottom = 349;

}  // namespace match::paint
