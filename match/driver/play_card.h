// The play card the window shows on F11: every play code with the name the match shows for it,
// grouped the way a caller thinks, the refused codes, and the function keys.
#pragma once

#include <string>
#include <vector>

#include "screen/aside.h"

namespace match {

// The card's lines, with the names taken from the match's own name tables.
std::vector<screen::AsideLine> PlayCardLines();

// The card as plain text, one line each (for tests and the terminal).
std::string PlainText(const std::vector<screen::AsideLine>& lines);

}  // namespace match
