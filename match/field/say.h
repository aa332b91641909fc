// The texts of the match screen at a row and column; the message line is row 7, its left half
// from column 28, its right half from column 42. Nothing to do when nobody sees the screen.
#pragma once

#include <string>
#include <string_view>

#include "screen/services.h"

namespace match {

// Sets the colour, moves the cursor to row, column and prints the text there.
inline void Say(int row, int column, int colour, std::string_view text) {
  if (screen::ScreenUnseen()) return;
  screen::SetColor(colour);
  screen::Locate(row, column);
  screen::PrintText(text);
}

// The same for a text of two parts (" DF:" and the play's name), joined only when it is shown.
inline void Say(int row, int column, int colour, std::string_view text, std::string_view more) {
  if (screen::ScreenUnseen()) return;
  std::string joined(text);
  joined += more;
  screen::SetColor(colour);
  screen::Locate(row, column);
  screen::PrintText(joined);
}

// The same in the colour last set.
inline void Say(int row, int column, std::string_view text) {
  if (screen::ScreenUnseen()) return;
  screen::Locate(row, column);
  screen::PrintText(text);
}

}  // namespace match
