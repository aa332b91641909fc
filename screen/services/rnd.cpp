// Random numbers: uniform in the open interval (0, 1) from 24 random bits.
#include <cmath>
#include <cstring>

#include "screen/services.h"
#include "screen/services/runtime.h"

namespace screen {

float Rnd() {
  detail::CheckPoint();
  detail::Runtime& r = detail::R();
  if (r.rnd_scripted) {
    if (r.scripted_pos >= r.scripted_rnd.size()) {
      Fatal("Rnd: the scripted sequence of " + std::to_string(r.scripted_rnd.size()) + " values is used up");
    }
    return r.scripted_rnd[r.scripted_pos++];
  }
  // k / 2^24 with k in 1..2^24-1 is exact in a float: never 0, never 1.
  std::uint32_t k;
  do {
    k = r.random.Bits24();
  } while (k == 0);
  return static_cast<float>(k) * (1.0f / 16777216.0f);
}

void Randomize(double seed) {
  detail::CheckPoint();
  detail::Runtime& r = detail::R();
  if (r.settings.seed) {
    r.random.Seed(static_cast<std::uint64_t>(*r.settings.seed));
    return;
  }
  if (!std::isfinite(seed)) seed = 0.0;
  std::uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  r.random.Seed(bits);
}

}  // namespace screen
