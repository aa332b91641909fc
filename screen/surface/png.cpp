// Screenshots: the raw 640x350 picture as an 8-bit RGB PNG, blinking text in its visible phase.
// Written to a temporary name and renamed, so a reader never sees half a file.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "screen/surface/surface.h"

namespace screen {
namespace {

bool WriteRows(std::FILE* f, const std::vector<std::uint8_t>& rgb, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The directory part of a path ("." for a bare name).
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool ScreenshotTarget(const std::string& path, std::string* target, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Fix: the rename that puts the picture in place would replace whatever stands at the name
  // (a device node, a FIFO, the link itself); a link is followed to its target, and only a
  // regular file or a free name is written.
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) return fail(at + ": " + std::strerror(errno));
      struct stat dir {};
      const std::string d = DirectoryOf(at);
      if (::stat(d.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return fail(at + ": its directory does not exist");
      break;
    }
    if (S_ISREG(st.st_mode)) break;
    if (S_ISLNK(st.st_mode)) {
      if (links >= 40) return fail(path + ": too many symbolic links");
      std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
      const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
      if (n < 0) return fail(at + ": " + std::strerror(errno));
      std::string link(buf.data(), static_cast<std::size_t>(n));
      at = link[0] == '/' ? link : DirectoryOf(at) + "/" + link;
      continue;
    }
    return fail(at + (S_ISDIR(st.st_mode)                          ? ": is a directory"
                      : S_ISFIFO(st.st_mode)                       ? ": is a FIFO"
                      : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? ": is a device"
                                                                   : ": is not a regular file"));
  }
  if (target) *target = at;
  return true;
}

bool WritePng(const Surface& surface, const char* path, std::string* error) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  Render(surface, true, pixels.data());
  return WriteRgbPng(pixels, kWidth, kHeight, path, error);
}

bool WriteRgbPng(const std::vector<std::uint32_t>& pixels, int width, int height, const char* path, std::string* error) {
  std::string target, why;
  if (!ScreenshotTarget(path, &target, &why)) {
    if (error) *error = why;
    errno = EINVAL;
    return false;
  }
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    if (error) *error = "the picture is " + std::to_string(pixels.size()) + " pixels, not " + std::to_string(width) + "x" + std::to_string(height);
    errno = EINVAL;
    return false;
  }
  std::vector<std::uint8_t> rgb(pixels.size() * 3);  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
  }
  // A temporary name of its own beside the target, so two programs never share one.
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = "cannot create a temporary file beside " + target + ": " + std::strerror(errno);
    return false;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    const int saved = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = saved;
    if (error) *error = "cannot write " + temp + ": " + std::strerror(saved);
    return false;
  }
  errno = 0;
  bool ok = WriteRows(f, rgb, width, height) && std::fflush(f) == 0;
  int saved = errno;
  ok = (std::fclose(f) == 0) && ok;
  if (saved == 0) saved = errno;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    std::remove(temp.c_str());
    if (error) *error = "cannot write " + target + ": " + std::strerror(saved != 0 ? saved : EIO);
    errno = saved;
  }
  return ok;
}

}  // namespace screen
