// The emulated display: what the monitor shows, independent of any host. Graphics mode keeps
// 640x350 colour numbers; text mode keeps 80x25 cells. Both render to the same 640x350 picture
// (a text cell is 8x14 pixels).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace screen {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;

struct Cell {
  std::uint8_t code = ' ';       // code page 437
  std::uint8_t foreground = 7;   // 0..15
  std::uint8_t background = 0;   // 0..7
  bool blink = false;
};

struct Surface {
  int mode = 0;                    // 0 text, 9 graphics
  // Graphics: colour numbers 0..15, row-major.
  std::array<std::uint8_t, kWidth * kHeight> pixels{};
  // Text: the cell grid, row-major (row 1 is index 0).
  std::array<Cell, kRows * kColumns> cells{};
  // Graphics: the 6-bit palette value colour number 0 shows (SetColor's background).
  std::uint8_t background_palette = 0;
  std::uint8_t border = 0;         // text mode border colour 0..15
  // Incremented on every change; hosts compare it to decide whether to present.
  std::uint64_t version = 0;

  std::uint8_t& Pixel(int x, int y) { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
  std::uint8_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
  Cell& At(int row, int column) { return cells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))]; }
  const Cell& At(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }
};

// RGB (0xRRGGBB) of the 16 colour numbers and of the 64 EGA palette values.
std::uint32_t ColourRgb(int colour);
std::uint32_t PaletteRgb(int value);

// Renders the picture as 0xRRGGBB pixels (640x350). blink_visible chooses the phase of
// blinking text characters (screenshots use the visible phase).
void Render(const Surface& surface, bool blink_visible, std::uint32_t* rgb_out);

// The 8x14 glyph of a code page 437 character: 14 rows, bit 7 the leftmost pixel.
const std::array<std::uint8_t, 14>& Glyph(int code);
// The Unicode code point of a code page 437 character (for the trace).
char32_t Cp437ToUnicode(int code);

// Writes the picture as a PNG file; false (and errno) when the file cannot be written.
// *error, when given, gets the reason (path problems included).
bool WritePng(const Surface& surface, const char* path, std::string* error = nullptr);
// The same for a picture of width x height 0xRRGGBB pixels (the window's composition).
bool WriteRgbPng(const std::vector<std::uint32_t>& pixels, int width, int height, const char* path,
                 std::string* error = nullptr);
// Where a screenshot named `path` goes: the path itself, or the final target when it is a
// symbolic link. Only a regular file or an absent name in an existing directory will do; false
// with *error saying why otherwise (a directory, a device, a FIFO, a missing directory).
bool ScreenshotTarget(const std::string& path, std::string* target, std::string* error);

}  // namespace screen
