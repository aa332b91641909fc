// The tone generator model: a queue of 32 tones played back to back; a request waits only when
// the queue is full, until its oldest tone has played. The host sounds each tone.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "screen/services.h"
#include "screen/services/runtime.h"

namespace screen {
namespace {

constexpr double kTicksPerSecond = 18.2;

std::string TraceNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

}  // namespace

void Sound(float frequency_hz, float duration_ticks) {
  detail::CheckPoint();
  if (!std::isfinite(frequency_hz) || frequency_hz < 37.0f || frequency_hz > 32767.0f) {
    Fatal("Sound: frequency " + std::to_string(frequency_hz) + " out of range 37..32767");
  }
  if (!std::isfinite(duration_ticks) || duration_ticks < 0.0f || duration_ticks > 65535.0f) {
    Fatal("Sound: duration " + std::to_string(duration_ticks) + " out of range 0..65535 ticks");
  }
  if (duration_ticks == 0.0f) return;
  // The shortest tone is one clock tick.
  double ticks = std::max(static_cast<double>(duration_ticks), 1.0);
  double seconds = ticks / kTicksPerSecond;
  detail::Runtime& r = detail::R();
  double now = detail::Now();
  auto expire = [&r, &now] {
    while (!r.tone_ends.empty() && r.tone_ends.front() <= now) r.tone_ends.pop_front();
  };
  expire();
  while (r.tone_ends.full()) {
    detail::WaitServing(r.tone_ends.front());
    now = detail::Now();
    expire();
  }
  double start = std::max(now, r.tone_ends.empty() ? 0.0 : r.tone_ends.back());
  r.tone_ends.push_back(start + seconds);
  if (r.trace->active()) r.trace->Write(detail::Now(), "TONE", {TraceNumber(static_cast<double>(frequency_hz)), TraceNumber(ticks)});
  r.host->QueueTone(frequency_hz, seconds);
}

}  // namespace screen
