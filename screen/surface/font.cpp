// The 8x14 glyphs of code page 437, generated at build time from the VGA console font
// (see make_font.cpp and screen/CMakeLists.txt).
#include <array>
#include <cstdint>

#include "screen/surface/cp437.h"
#include "screen/surface/surface.h"

namespace screen {
namespace {

const std::array<std::array<std::uint8_t, 14>, 256> kGlyphs = {{
#include "font_data.inc"
}};

}  // namespace

const std::array<std::uint8_t, 14>& Glyph(int code) {
  return kGlyphs[static_cast<std::size_t>(code & 0xFF)];
}

char32_t Cp437ToUnicode(int code) { return kCp437ToUnicode[static_cast<std::size_t>(code & 0xFF)]; }

}  // namespace screen
