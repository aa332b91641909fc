// The tone generator of the window host: a queue of square-wave tones played back to back,
// turned into samples on the audio thread. No SDL here, so the arithmetic can be tested alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace screen {

class ToneSynth {
 public:
  // Peak level of a tone (full scale is 1): loud enough to hear, quiet next to other programs.
  static constexpr float kVolume = 0.12f;
  // Tones waiting beyond this many are dropped: the services never queue more than a few, but
  // a virtual clock in a window could otherwise pile up minutes of sound.
  static constexpr std::size_t kMaxQueued = 256;

  explicit ToneSynth(int sample_rate);

  // Appends a tone (any thread). Lengths are kept in whole samples; the fractions carry over to
  // the next tone so that a long run of tones keeps its total length.
  void Queue(float frequency_hz, double duration_s);
  // Fills the buffer with the next samples (the audio thread): the queued tones in order, then
  // silence. The phase restarts whenever the frequency changes, as the timer of a PC speaker
  // does when it is reprogrammed; back-to-back tones of one frequency continue the wave.
  void Fill(float* out, std::size_t samples);
  // Drops every waiting tone.
  void Clear();
  bool Idle();
  // Samples still to play: the tone being played and those waiting.
  std::int64_t PendingSamples();
  int sample_rate() const { return sample_rate_; }

 private:
  struct Tone {
    float frequency_hz;
    std::int64_t samples;
  };
  float Sample();

  const int sample_rate_;
  std::mutex mutex_;
  std::deque<Tone> queue_;
  double carry_samples_ = 0.0;
  // The tone being played: its frequency, samples left, and phase in cycles (0..1).
  float playing_hz_ = 0.0f;
  std::int64_t playing_left_ = 0;
  double phase_ = 0.0;
  double phase_step_ = 0.0;
  int harmonics_ = 0;  // odd harmonics summed directly; 0: band-limited step square
};

}  // namespace screen
