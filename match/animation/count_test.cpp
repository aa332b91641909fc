// LastCount is the c of CountTo's last call, for any limit and step.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "match/animation/figures.h"

namespace match {
namespace {

// NAN equals nothing, so a loop that never called its body would fail the comparison.
float LastByLoop(float limit, float step) {
  float last = NAN;
  CountTo(limit, step, [&](float c) { last = c; });
  return last;
}

TEST(LastCount, IsTheLastFrameOfTheLoop) {
  // Limits of 0, -5 and NAN give one frame at 0, steps of 0, -1 and NAN count as 1, and 1e9 and
  // INFINITY run into kMaxFrames.
  const float cases[][2] = {{36, 3}, {36, 2.5f}, {0, 1}, {-5, 1}, {NAN, 2}, {10, 0}, {10, -1}, {10, NAN},
                            {0.3f, 0.1f}, {1e9f, 1}, {INFINITY, 3}, {100, 7}, {4.2f, 4.2f}, {29.999998f, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(LastCount(c[0], c[1]), LastByLoop(c[0], c[1])) << c[0] << " by " << c[1];
  }
  // The fixed seed lets a failing pair come up again on the next run.
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> limit(-5, 400), step(0.05f, 9);
  for (int i = 0; i < 20000; ++i) {
    const float l = limit(gen), s = step(gen);
    ASSERT_EQ(LastCount(l, s), LastByLoop(l, s)) << l << " by " << s;
  }
}

}  // namespace
}  // namespace match
