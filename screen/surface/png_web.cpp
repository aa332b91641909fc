// Screenshots in the browser build: there is no libpng there, and the page saves its screenshots
// itself (F12, a PNG made by the browser from the canvas), so a screenshot file is refused.
#include <cerrno>

#include "screen/surface/surface.h"

namespace screen {

bool WritePng(const Surface&, const char*) {
  errno = ENOSYS;
  return false;
}

}  // namespace screen
