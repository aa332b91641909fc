#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "screen/services.h"
#include "screen/testing.h"

namespace screen {
namespace {

using testing::Session;

TEST(Sound, QueueOf32WaitsOnlyWhenFull) {
  Session session;
  for (int i = 0; i < 32; ++i) Sound(440, 18.2f);  // 32 tones of a second each
  EXPECT_DOUBLE_EQ(session.Now(), 0.0);
  Sound(880, 18.2f);  // full: waits until the oldest tone has played
  EXPECT_NEAR(session.Now(), 1.0, 1e-6);  // 18.2f is a little above 18.2
  Sound(880, 18.2f);
  EXPECT_NEAR(session.Now(), 2.0, 1e-6);
  Delay(40.0f);  // all played: the queue is empty again
  double t = session.Now();
  for (int i = 0; i < 32; ++i) Sound(440, 1);
  EXPECT_DOUBLE_EQ(session.Now(), t);
}

TEST(Sound, DurationsAndTrace) {
  Session session;
  Sound(3500, 5);
  Sound(10000, 0);     // no tone, no wait
  Sound(37, 0.25f);    // too short to measure: one tick
  std::vector<std::string> expected = {"TONE\t3500\t5", "TONE\t37\t1"};
  EXPECT_EQ(session.Events(), expected);
  for (int i = 0; i < 40; ++i) Sound(1000, 0.1f);  // 42 one-tick tones: ten waits of a tick
  EXPECT_NEAR(session.Now(), (5.0 + 1.0 + 8.0) / 18.2, 1e-9);
}

TEST(Sound, BadArgumentsAreErrors) {
  Session session;
  EXPECT_EQ(session.Run([] { Sound(36.9f, 1); }), kStatusFatal);
  EXPECT_NE(session.fatal_message().find("frequency"), std::string::npos);
  EXPECT_EQ(session.Run([] { Sound(440, -1); }), kStatusFatal);
  EXPECT_EQ(session.Run([] { Sound(440, NAN); }), kStatusFatal);
  EXPECT_EQ(session.Run([] { Sound(INFINITY, 1); }), kStatusFatal);
}

TEST(Sound, TrapsAreServedWhileAFullQueueWaits) {
  Session session("{wait 0.5}{F9}");
  int fired = 0;
  OnKey(9, [&] { ++fired; });
  KeyOn(9);
  for (int i = 0; i < 33; ++i) Sound(440, 18.2f);
  EXPECT_EQ(fired, 1);
}

TEST(Rnd, OpenIntervalAndUniform) {
  Session session;
  Randomize(12345.0);
  int buckets[10] = {};
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 200000; ++i) {
    float v = Rnd();
    ASSERT_GT(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    ++buckets[static_cast<int>(v * 10.0f)];
    // Built from 24 bits: an exact multiple of 2^-24.
    float scaled = v * 16777216.0f;
    ASSERT_EQ(scaled, std::floor(scaled));
  }
  for (int b : buckets) EXPECT_NEAR(b, 20000, 800);
  EXPECT_LT(lo, 0.0001f);
  EXPECT_GT(hi, 0.9999f);
  EXPECT_TRUE(std::isfinite(std::log(lo)));
}

std::vector<float> Draws(int n) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(Rnd());
  return v;
}

TEST(Rnd, SeedingRepeatsAndTheSeedSettingWins) {
  Session session;
  Randomize(7.0);
  std::vector<float> a = Draws(5);
  Randomize(7.0);
  EXPECT_EQ(Draws(5), a);
  Randomize(8.0);
  EXPECT_NE(Draws(5), a);

  testing::Options o;
  o.seed = 42;
  Session seeded(std::move(o));
  std::vector<float> start = Draws(5);  // seeded at start from the setting
  Randomize(1.0);                       // the setting overrides the argument
  EXPECT_EQ(Draws(5), start);
  Randomize(99999.0);
  EXPECT_EQ(Draws(5), start);
}

TEST(Rnd, ScriptedSequenceForTests) {
  Session session;
  session.ScriptRnd({0.5f, 0.25f});
  EXPECT_EQ(Rnd(), 0.5f);
  EXPECT_EQ(Rnd(), 0.25f);
  EXPECT_EQ(session.RndUsed(), 2u);
  EXPECT_EQ(session.Run([] { Rnd(); }), kStatusFatal);
  EXPECT_NE(session.fatal_message().find("used up"), std::string::npos);
}

TEST(Time, DelayAndTimerOnTheVirtualClock) {
  Session session;
  float t0 = Timer();
  Delay(2.5f);
  EXPECT_DOUBLE_EQ(session.Now(), 2.5);
  float t1 = Timer();
  EXPECT_GE(t0, 0.0f);
  EXPECT_LT(t0, 86400.0f);
  if (t1 > t0) {
    EXPECT_NEAR(t1 - t0, 2.5f, 0.01f);  // (unless midnight passed)
  }
  Delay(-1.0f);  // a negative wait is no wait
  EXPECT_DOUBLE_EQ(session.Now(), 2.5);
  EXPECT_EQ(session.Run([] { Delay(NAN); }), kStatusFatal);
}

TEST(Drawing, EnabledUnlessHeadlessWithDrawingOff) {
  {
    Session session;
    EXPECT_TRUE(DrawingEnabled());
  }
  testing::Options o;
  o.draw = false;
  Session off(std::move(o));
  EXPECT_FALSE(DrawingEnabled());
}

}  // namespace
}  // namespace screen
