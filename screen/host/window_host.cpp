// The SDL2 window host (being built).
#include <memory>
#include <string>

#include "screen/host/host.h"

namespace screen {

std::unique_ptr<Host> MakeWindowHost(bool /*virtual_clock*/, std::string& error) {
  error = "the window host is not available in this build";
  return nullptr;
}

}  // namespace screen
