#include "screen/host/window_audio.h"

#include <algorithm>
#include <cmath>

namespace screen {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Harmonics above this are left out: nobody hears them, and near the Nyquist limit they would
// only fold back as noise.
constexpr double kTopHz = 20000.0;
// Up to this many odd harmonics the square is summed from sines (exactly band-limited: 10000 Hz
// at 48 kHz is a pure fundamental). Lower tones have so many harmonics that a step corrected by
// PolyBLEP is as clean and far cheaper.
constexpr int kMaxSummedHarmonics = 24;

// The PolyBLEP residual: smooths a unit step at phase 0 over one sample either side.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

ToneSynth::ToneSynth(int sample_rate) : sample_rate_(sample_rate) {}

void ToneSynth::Queue(float frequency_hz, double duration_s) {
  if (!(duration_s > 0.0) || !std::isfinite(duration_s) || !(frequency_hz > 0.0f)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  double exact = duration_s * sample_rate_ + carry_samples_;
  double whole = std::floor(exact);
  carry_samples_ = exact - whole;
  if (whole < 1.0) return;
  if (queue_.size() >= kMaxQueued) return;
  queue_.push_back({frequency_hz, static_cast<std::int64_t>(whole)});
}

void ToneSynth::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
  playing_left_ = 0;
  playing_hz_ = 0.0f;
  carry_samples_ = 0.0;
}

bool ToneSynth::Idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.empty() && playing_left_ == 0;
}

std::int64_t ToneSynth::PendingSamples() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::int64_t n = playing_left_;
  for (const Tone& t : queue_) n += t.samples;
  return n;
}

float ToneSynth::Sample() {
  double value = 0.0;
  if (harmonics_ > 0) {
    // sin(k x) for odd k by rotation: (sin, cos) of (k + 2) x from those of k x.
    double x = 2.0 * kPi * phase_;
    double s = std::sin(x), c = std::cos(x);
    double s2 = std::sin(2.0 * x), c2 = std::cos(2.0 * x);
    for (int i = 0; i < harmonics_; ++i) {
      value += s / (2 * i + 1);
      double ns = s * c2 + c * s2;
      c = c * c2 - s * s2;
      s = ns;
    }
    value *= 4.0 / kPi;
  } else if (phase_step_ > 0.0) {
    value = phase_ < 0.5 ? 1.0 : -1.0;
    value += PolyBlep(phase_, phase_step_);
    value -= PolyBlep(std::fmod(phase_ + 0.5, 1.0), phase_step_);
  }
  phase_ += phase_step_;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return static_cast<float>(value) * kVolume;
}

void ToneSynth::Fill(float* out, std::size_t samples) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t i = 0;
  while (i < samples) {
    if (playing_left_ == 0) {
      if (queue_.empty()) {
        std::fill(out + i, out + samples, 0.0f);
        playing_hz_ = 0.0f;  // after silence the next tone starts its wave afresh
        return;
      }
      Tone next = queue_.front();
      queue_.pop_front();
      if (next.frequency_hz != playing_hz_) {
        playing_hz_ = next.frequency_hz;
        phase_ = 0.0;
        double f = static_cast<double>(next.frequency_hz);
        phase_step_ = f / sample_rate_;
        double top = std::min(kTopHz, 0.45 * sample_rate_);
        int odd = f < top ? static_cast<int>((top / f - 1.0) / 2.0) + 1 : 0;
        if (odd == 0 && f < 0.49 * sample_rate_) odd = 1;  // just the fundamental
        if (odd == 0) phase_step_ = 0.0;                  // beyond hearing: silence
        harmonics_ = odd <= kMaxSummedHarmonics ? odd : 0;
      }
      playing_left_ = next.samples;
    }
    std::int64_t n = std::min<std::int64_t>(playing_left_, static_cast<std::int64_t>(samples - i));
    for (std::int64_t k = 0; k < n; ++k) out[i++] = Sample();
    playing_left_ -= n;
  }
}

}  // namespace screen
