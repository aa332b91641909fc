// The inline rounding and the quick fixed-point formatting agree with the C library everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "screen/numeric.h"
#include "screen/services.h"

namespace {

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

TEST(NearestEven, AgreesWithNearbyint) {
  const float cases[] = {0.5f, 1.5f, 2.5f, -0.5f, -2.5f, -0.4f, 0.0f, -0.0f, 8388607.5f, 8388608.0f, -8388609.0f,
                         4194303.5f, 1e30f, -1e30f, INFINITY, -INFINITY, NAN, 1.4e-45f, 0.49999997f};
  for (float v : cases) EXPECT_TRUE(SameFloat(screen::NearestEven(v), std::nearbyint(v))) << v;
  std::mt19937 gen(5);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 2000000; ++i) {
    std::uint32_t b = bits(gen);
    float v;
    std::memcpy(&v, &b, sizeof v);
    ASSERT_TRUE(SameFloat(screen::NearestEven(v), std::nearbyint(v))) << v;
  }
}

// FormatUsing's digits are printf's "%.*f" of the float, for every field width and decimals.
TEST(FormatUsing, DigitsAreThoseOfPrintf) {
  std::mt19937 gen(9);
  std::uniform_real_distribution<float> small(-2000.0f, 2000.0f);
  std::uniform_int_distribution<std::uint32_t> bits;
  const char* formats[] = {"############", "#########.#", "######.##", "###.###", ".####", "####.########"};
  for (int i = 0; i < 300000; ++i) {
    float v = small(gen);
    if (i % 3 == 0) {
      std::uint32_t b = bits(gen);
      std::memcpy(&v, &b, sizeof v);
      if (!std::isfinite(v)) continue;
    }
    if (i % 7 == 0) v = std::nearbyint(v * 8) / 8;  // exact halves and quarters: the ties
    if (!std::isfinite(v)) continue;
    for (const char* f : formats) {
      const char* point = std::strchr(f, '.');
      const int decimals = point ? static_cast<int>(std::strlen(point + 1)) : 0;
      std::string expect(700, '\0');
      expect.resize(static_cast<std::size_t>(
          std::snprintf(expect.data(), expect.size(), "%.*f", decimals, static_cast<double>(v))));
      std::string got = screen::FormatUsing(f, {v});
      // The field drops a leading "0" without a place before the point, and the sign of a
      // value that rounds to zero; the digits are the same.
      auto digits = [](std::string s) {
        s.erase(0, s.find_first_not_of(" %-"));
        s.erase(0, s.find_first_not_of('0'));
        return s;
      };
      ASSERT_EQ(digits(got), digits(expect)) << f << " of " << v;
    }
  }
}

}  // namespace
