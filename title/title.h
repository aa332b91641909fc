// The title program `title`: paints the title page on the text screen and ends.
#pragma once

#include <array>
#include <string_view>

namespace title {

// The entry point: draws the page and returns at once (no key, no file).
void RunTitle();

// The block-letter title lines and the credit lines, as code page 437 text (for the tests).
const std::array<std::string_view, 3>& TitleLines();
const std::array<std::string_view, 3>& CreditLines();

}  // namespace title
