// The host of a replay in a window: program time is the inner host's time scaled by the
// viewer's speed (1 or 2) and stopped while paused. Space pauses and goes on; F6 switches the
// speed. Waits sleep on the inner host's events, so a paused replay uses no CPU.
#include <memory>

#include "screen/host/host.h"

namespace screen {
namespace {

class PacedHost final : public Host {
 public:
  explicit PacedHost(std::unique_ptr<Host> inner) : inner_(std::move(inner)), base_inner_(inner_->Now()) {}

  double Now() override {
    if (paused_) return base_program_;
    return base_program_ + (inner_->Now() - base_inner_) * speed_;
  }
  void Present(const Surface& surface) override { inner_->Present(surface); }
  void WaitUntil(double until_s, bool wake_on_key) override {
    // The viewer's keys wake every wait, so a pause or a change of speed acts at once.
    (void)wake_on_key;
    if (paused_) {
      inner_->WaitUntil(inner_->Now() + 0.5, true);
      Poll();
      return;
    }
    double program_now = Now();
    if (until_s <= program_now) return;
    inner_->WaitUntil(inner_->Now() + (until_s - program_now) / speed_, true);
    Poll();
  }
  std::optional<KeyEvent> PollKey() override {
    Poll();
    if (waiting_.empty()) return std::nullopt;
    KeyEvent ev = waiting_.front();
    waiting_.erase(waiting_.begin());
    return ev;
  }
  bool HasLiveKeyboard() const override { return inner_->HasLiveKeyboard(); }
  void QueueTone(float frequency_hz, double duration_s) override {
    inner_->QueueTone(frequency_hz, duration_s / speed_);
  }
  void SetLockKeys(bool on) override { inner_->SetLockKeys(on); }
  void HoldFinalPicture(const Surface& surface) override { inner_->HoldFinalPicture(surface); }
  void SetPlayCard(const std::vector<AsideLine>& lines) override { inner_->SetPlayCard(lines); }
  void ShowHint(const std::string& text) override { inner_->ShowHint(text); }
  void ShowRoom(const std::string& code, const std::string& line) override { inner_->ShowRoom(code, line); }
  void ShowQuestion(const std::string& text) override { inner_->ShowQuestion(text); }
  void SetCoach(const CoachView& view) override { inner_->SetCoach(view); }

 private:
  // Takes the inner host's keys: the viewer's two are served here, the others kept in order.
  void Poll() {
    while (std::optional<KeyEvent> ev = inner_->PollKey()) {
      if (ev->kind == KeyEvent::Kind::Char && ev->ch == ' ') {
        Rebase();
        paused_ = !paused_;
        inner_->ShowHint(paused_ ? "replay paused: space goes on" : "replay: space pauses, F6 faster");
      } else if (ev->kind == KeyEvent::Kind::Function && ev->function == 6) {
        Rebase();
        speed_ = speed_ == 1.0 ? 2.0 : 1.0;
        inner_->ShowHint(speed_ == 1.0 ? "replay at its own pace" : "replay twice as fast");
      } else if (waiting_.size() < 64 || ev->kind == KeyEvent::Kind::Quit) {
        waiting_.push_back(*ev);
      }
    }
  }
  // Program time so far becomes the new base, so a change of pace never moves it.
  void Rebase() {
    base_program_ = Now();
    base_inner_ = inner_->Now();
  }

  std::unique_ptr<Host> inner_;
  double base_inner_ = 0.0;
  double base_program_ = 0.0;
  double speed_ = 1.0;
  bool paused_ = false;
  std::vector<KeyEvent> waiting_;
};

}  // namespace

std::unique_ptr<Host> MakePacedHost(std::unique_ptr<Host> inner) {
  return std::make_unique<PacedHost>(std::move(inner));
}

}  // namespace screen
