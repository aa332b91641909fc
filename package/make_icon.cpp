// Draws the program's icon from the title page: the page rendered headless, shown with the 4:3
// shape of the monitor it was made for, scaled down by area averaging into a square PNG with
// transparent bars above and below.
//   make_icon SIZE OUT.png
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/surface/surface.h"
#include "screen/testing.h"
#include "title/title.h"

namespace {

bool WriteRgba(const char* path, int size, const std::vector<unsigned char>& rgba) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) {
    png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "make_icon: size %s is not 16..1024\n", argv[1]);
    return 2;
  }
  screen::testing::Session session;
  if (session.Run(title::RunTitle) != screen::kStatusOk) {
    std::fprintf(stderr, "make_icon: the title did not draw\n");
    return 1;
  }
  std::vector<std::uint32_t> page(screen::kWidth * screen::kHeight);
  screen::Render(session.surface(), true, page.data());

  // The page fills the square's width and three quarters of its height.
  const int pw = size, ph = size * 3 / 4, top = (size - ph) / 2;
  std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  constexpr int kSamples = 8;  // per output pixel and axis
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw; ++x) {
      unsigned sum[3] = {0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        int py = ((y * kSamples + sy) * screen::kHeight + screen::kHeight / 2) / (ph * kSamples);
        for (int sx = 0; sx < kSamples; ++sx) {
          int px = ((x * kSamples + sx) * screen::kWidth + screen::kWidth / 2) / (pw * kSamples);
          std::uint32_t c = page[static_cast<std::size_t>(py * screen::kWidth + px)];
          sum[0] += (c >> 16) & 0xFF;
          sum[1] += (c >> 8) & 0xFF;
          sum[2] += c & 0xFF;
        }
      }
      unsigned char* out = &rgba[(static_cast<std::size_t>(top + y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
      for (int k = 0; k < 3; ++k) out[k] = static_cast<unsigned char>(sum[k] / (kSamples * kSamples));
      out[3] = 255;
    }
  }
  if (!WriteRgba(argv[2], size, rgba)) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
