// Timed waits and the time of day.
#include <chrono>
#include <cmath>
#include <ctime>

#include "screen/services.h"
#include "screen/services/runtime.h"

namespace screen {

void Delay(float seconds) {
  detail::CheckPoint();
  if (!std::isfinite(seconds)) Fatal("Delay: " + std::to_string(seconds) + " seconds is not a number");
  if (seconds > 86400.0f) seconds = 86400.0f;
  detail::WaitServing(detail::Now() + static_cast<double>(seconds));
}

namespace {

double SecondsSinceMidnight() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  auto now = std::chrono::system_clock::now().time_since_epoch();
  double fraction = std::fmod(std::chrono::duration<double>(now).count(), 1.0);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace

float Timer() {
  detail::CheckPoint();
  detail::Runtime& r = detail::R();
  if (r.settings.virtual_clock) {
    // On the virtual clock the time of day moves with program time, from the time of day at
    // start-up, so a program timing itself with Timer sees the same time as its waits.
    static const double base = SecondsSinceMidnight();
    return static_cast<float>(std::fmod(base + detail::Now(), 86400.0));
  }
  return static_cast<float>(SecondsSinceMidnight());
}

}  // namespace screen
