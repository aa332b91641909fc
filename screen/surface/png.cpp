// Screenshots: the raw 640x350 picture as an 8-bit RGB PNG, blinking text in its visible phase.
// Written to a temporary name and renamed, so a reader never sees half a file.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/surface/surface.h"

namespace screen {
namespace {

bool WriteRows(std::FILE* f, const std::vector<std::uint8_t>& rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports an error by jumping back to this point, so it must be set before the writing
  // calls. The pixel vector belongs to the caller and png and info do not change afterwards, so
  // the jump skips no destructor and both pointers are still valid for the clean-up.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) {
    png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * kWidth * 3));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const Surface& surface, const char* path) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  Render(surface, true, pixels.data());
  std::vector<std::uint8_t> rgb(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Splits 0x00RRGGBB into the byte order PNG wants: 0xAA5500 becomes AA, 55, 00.
    rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
  }
  std::string temp = std::string(path) + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = WriteRows(f, rgb);
  // fclose stands first so that the file is closed even after a failed write; it can also report
  // an error from flushing the last buffered bytes.
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(temp.c_str(), path) != 0) ok = false;
  if (!ok) {
    // remove may overwrite errno, so the cause of the failure is kept for the caller.
    int saved = errno;
    std::remove(temp.c_str());
    errno = saved;
  }
  return ok;
}

}  // namespace screen
