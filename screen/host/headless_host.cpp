// The headless host: no window, no audio device, no live keyboard. Its clock is virtual (time
// moves only when the program waits, and at once) or real (monotonic; waits sleep).
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "screen/host/host.h"

namespace screen {
namespace {

class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(bool virtual_clock)
      : virtual_clock_(virtual_clock), start_(std::chrono::steady_clock::now()) {}

  double Now() override {
    if (virtual_clock_) return now_s_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void Present(const Surface&) override {}
  void WaitUntil(double until_s, bool) override {
    if (virtual_clock_) {
      // Fix: any finite time is reached at once. A cap here left a script's longest waits
      // (twelve digits of seconds, past the cap once any time has gone by) unreachable, and
      // the services then waited for them for ever on a spinning CPU.
      if (until_s > now_s_ && std::isfinite(until_s)) now_s_ = until_s;
      return;
    }
    double wait = until_s - Now();
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait < 3600.0 ? wait : 3600.0));
  }
  std::optional<KeyEvent> PollKey() override { return std::nullopt; }
  bool HasLiveKeyboard() const override { return false; }
  void QueueTone(float, double) override {}
  void SetLockKeys(bool) override {}
  void HoldFinalPicture(const Surface&) override {}

 private:
  const bool virtual_clock_;
  std::chrono::steady_clock::time_point start_;
  double now_s_ = 0.0;
};

}  // namespace

std::unique_ptr<Host> MakeHeadlessHost(bool virtual_clock) { return std::make_unique<HeadlessHost>(virtual_clock); }

}  // namespace screen
