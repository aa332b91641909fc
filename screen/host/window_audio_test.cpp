#include "screen/host/window_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace screen {
namespace {

constexpr int kRate = 48000;

std::vector<float> Play(ToneSynth& synth, std::size_t samples) {
  std::vector<float> out(samples, 1.0f);
  synth.Fill(out.data(), out.size());
  return out;
}

// Amplitude of the component at frequency hz (Goertzel over a Hann window).
double Amplitude(const std::vector<float>& x, std::size_t from, std::size_t n, double hz) {
  const double pi = 3.14159265358979323846;
  double w = 2.0 * pi * hz / kRate;
  double coeff = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0, window_sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double hann = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(n - 1));
    window_sum += hann;
    double s = static_cast<double>(x[from + i]) * hann + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2.0 * std::sqrt(std::max(power, 0.0)) / window_sum;
}

// A square wave holds only its odd harmonics. Everything else measured between them is
// aliasing (a naive square at 10000 Hz folds its third harmonic down to 18000 Hz and its fifth
// to 2000 Hz at a fifth of the fundamental's level).
TEST(ToneSynthTest, SquareWavesAreFreeOfAliasing) {
  for (float hz : {10000.0f, 7000.0f, 3500.0f, 1000.0f, 440.0f, 400.0f, 150.0f, 37.0f}) {
    SCOPED_TRACE(hz);
    ToneSynth synth(kRate);
    synth.Queue(hz, 0.5);
    std::vector<float> x = Play(synth, kRate / 2);
    std::size_t from = kRate / 8, n = kRate / 4;  // the steady middle of the tone
    double f = static_cast<double>(hz);
    double fundamental = Amplitude(x, from, n, f);
    // Moderate: the fundamental of a square of peak level v is 4v/pi.
    EXPECT_NEAR(fundamental, 4.0 / 3.14159265 * static_cast<double>(ToneSynth::kVolume), 0.01);
    double worst = 0.0, worst_hz = 0.0;
    for (double probe = 125.0; probe < 23900.0; probe += 125.0) {
      double k = probe / f;
      double nearest_odd = 2.0 * std::floor(k / 2.0) + 1.0;
      bool near_harmonic = false;
      for (double h : {nearest_odd - 2.0, nearest_odd, nearest_odd + 2.0}) {
        if (h >= 1.0 && std::abs(probe - h * f) < 60.0) near_harmonic = true;
      }
      if (near_harmonic) continue;
      double a = Amplitude(x, from, n, probe);
      if (a > worst) {
        worst = a;
        worst_hz = probe;
      }
    }
    // 46 dB below the fundamental anywhere in the audible band.
    EXPECT_LT(worst, fundamental * 0.005) << "strongest alias at " << worst_hz << " Hz";
  }
}

TEST(ToneSynthTest, SilenceWhenNothingIsQueued) {
  ToneSynth synth(kRate);
  std::vector<float> x = Play(synth, 256);
  EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](float v) { return v == 0.0f; }));
  EXPECT_TRUE(synth.Idle());
}

// Three clock ticks of 1/18.2 s are 2637.36 samples each: the fractions carry over, so the
// run lasts 7912 samples, not 3 x 2637.
TEST(ToneSynthTest, ToneLengthsKeepTheirFractions) {
  ToneSynth synth(kRate);
  for (int i = 0; i < 3; ++i) synth.Queue(440.0f, 1.0 / 18.2);
  Play(synth, 7911);
  EXPECT_FALSE(synth.Idle());
  std::vector<float> rest = Play(synth, 20);
  EXPECT_TRUE(synth.Idle());
  EXPECT_TRUE(std::all_of(rest.begin() + 1, rest.end(), [](float v) { return v == 0.0f; }));
}

TEST(ToneSynthTest, PhaseRestartsOnlyWhenTheFrequencyChanges) {
  const std::size_t tenth = kRate / 10;
  // A new frequency starts its wave afresh, exactly like a tone played alone.
  ToneSynth changed(kRate), alone(kRate);
  changed.Queue(440.0f, 0.1);
  changed.Queue(880.0f, 0.1);
  alone.Queue(880.0f, 0.1);
  std::vector<float> a = Play(changed, 2 * tenth);
  std::vector<float> b = Play(alone, tenth);
  EXPECT_TRUE(std::equal(b.begin(), b.end(), a.begin() + static_cast<std::ptrdiff_t>(tenth)));
  // Two tones of one frequency are one unbroken wave.
  ToneSynth split(kRate), whole(kRate);
  split.Queue(523.0f, 0.05);
  split.Queue(523.0f, 0.05);
  whole.Queue(523.0f, 0.1);
  EXPECT_EQ(Play(split, tenth), Play(whole, tenth));
  // After a gap of silence the same frequency starts afresh too.
  ToneSynth gap(kRate);
  gap.Queue(880.0f, 0.1);
  Play(gap, tenth + 500);
  gap.Queue(880.0f, 0.1);
  EXPECT_EQ(Play(gap, tenth), b);
}

}  // namespace
}  // namespace screen
