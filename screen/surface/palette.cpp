// The colours of the emulated EGA: sixteen colour numbers and the 64 palette values.
#include <array>
#include <cstdint>

#include "screen/surface/surface.h"

namespace screen {
namespace {

// number  name            RGB
constexpr std::array<std::uint32_t, 16> kColours = {
    0x000000,  //  0 black
    0x0000AA,  //  1 blue
    0x00AA00,  //  2 green
    0x00AAAA,  //  3 cyan
    0xAA0000,  //  4 red
    0xAA00AA,  //  5 magenta
    0xAA5500,  //  6 brown
    0xAAAAAA,  //  7 light grey
    0x555555,  //  8 dark grey
    0x5555FF,  //  9 light blue
    0x55FF55,  // 10 light green
    0x55FFFF,  // 11 light cyan
    0xFF5555,  // 12 light red
    0xFF55FF,  // 13 light magenta
    0xFFFF55,  // 14 yellow
    0xFFFFFF,  // 15 white
};

}  // namespace

std::uint32_t ColourRgb(int colour) { return kColours[static_cast<std::size_t>(colour & 15)]; }

// A 6-bit EGA palette value: bits 2,1,0 are red, green, blue at two thirds, bits 5,4,3 the same
// at one third (so 1 is dark blue, 20 brown, 63 white).
std::uint32_t PaletteRgb(int value) {
  value &= 63;
  auto channel = [value](int hi_bit, int lo_bit) -> std::uint32_t {
    return ((value >> hi_bit) & 1) * 0xAAu + ((value >> lo_bit) & 1) * 0x55u;
  };
  return (channel(2, 5) << 16) | (channel(1, 4) << 8) | channel(0, 3);
}

}  // namespace screen
