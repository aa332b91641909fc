// Screenshots in the browser build: there is no libpng there, and the page saves its screenshots
// itself (F12, a PNG made by the browser from the canvas), so a screenshot file is refused.
#include <cerrno>
#include <string>
#include <vector>

#include "screen/surface/surface.h"

namespace screen {
namespace {

const char kNoFiles[] = "the browser build writes no screenshot files (F12 saves one from the page)";

}  // namespace

bool WritePng(const Surface&, const char*, std::string* error) {
  errno = ENOSYS;
  if (error) *error = kNoFiles;
  return false;
}

bool WriteRgbPng(const std::vector<std::uint32_t>&, int, int, const char*, std::string* error) {
  errno = ENOSYS;
  if (error) *error = kNoFiles;
  return false;
}

bool ScreenshotTarget(const std::string&, std::string*, std::string* error) {
  if (error) *error = kNoFiles;
  return false;
}

}  // namespace screen
