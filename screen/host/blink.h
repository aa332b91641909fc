// The blink of text characters (colours 16..31 on the text screen), shared by the hosts that
// show it: the EGA's 16 frames shown and 16 hidden at 60 frames a second (1.875 blinks a second).
#pragma once

#include <cmath>

#include "screen/surface/surface.h"

namespace screen {

constexpr double kBlinkHalfPeriodS = 16.0 / 60.0;

// Blinking characters show at real time s.
inline bool BlinkVisibleAt(double s) { return static_cast<long long>(std::floor(s / kBlinkHalfPeriodS)) % 2 == 0; }

// The next real time after s at which blinking characters change phase.
inline double NextBlinkChange(double s) { return (std::floor(s / kBlinkHalfPeriodS) + 1.0) * kBlinkHalfPeriodS; }

// True when anything on the surface blinks (only text-screen characters do).
inline bool AnythingBlinks(const Surface& surface) {
  if (surface.mode != 0) return false;
  for (const Cell& cell : surface.cells) {
    if (cell.blink) return true;
  }
  return false;
}

}  // namespace screen
