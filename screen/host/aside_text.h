// Text a window host draws beside the emulated picture, never into the surface: runs of code
// page 437 text, each in one of the 16 colours of the palette.
#pragma once

#include <string>
#include <vector>

namespace screen {

struct AsideSpan {
  int colour = 7;
  std::string text;
};
using AsideLine = std::vector<AsideSpan>;

// The width of a line in characters.
inline int AsideWidth(const AsideLine& line) {
  std::size_t n = 0;
  for (const AsideSpan& span : line) n += span.text.size();
  return static_cast<int>(n);
}

}  // namespace screen
