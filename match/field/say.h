// A text of the match screen at a row and column in a colour.
#pragma once

#include <string_view>

#include "screen/services.h"

namespace match {

// Sets the colour, moves the cursor to row, column and prints the text there.
inline void Say(int row, int column, int colour, std::string_view text) {
  screen::SetColor(colour);
  screen::Locate(row, column);
  screen::PrintText(text);
}

}  // namespace match
