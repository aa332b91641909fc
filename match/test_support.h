// Small set-ups shared by the match unit tests: a headless session, the two teams of a test
// match, a first and ten, and the match screen with its images. Header-only; each test adds
// the values its case needs on top.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "match/field/field.h"
#include "match/state/state.h"
#include "screen/host/host.h"
#include "screen/services.h"
#include "screen/testing.h"
#include "match/field/make_images.h"

namespace match::testing {

// A headless host that calls on_present whenever a frame is shown, so a test can look at the
// field or the ledger in the middle of an animation (pass it in screen::testing::Options::host).
class WatchingHost : public screen::Host {
 public:
  std::function<void()> on_present;
  double Now() override { return inner_->Now(); }
  void Present(const screen::Surface& s) override {
    if (on_present) on_present();
    inner_->Present(s);
  }
  void WaitUntil(double until_s, bool wake_on_key) override { inner_->WaitUntil(until_s, wake_on_key); }
  std::optional<screen::KeyEvent> PollKey() override { return inner_->PollKey(); }
  bool HasLiveKeyboard() const override { return false; }
  void QueueTone(float f, double d) override { inner_->QueueTone(f, d); }
  void SetLockKeys(bool on) override { inner_->SetLockKeys(on); }
  void HoldFinalPicture(const screen::Surface& s) override { inner_->HoldFinalPicture(s); }

 private:
  std::unique_ptr<screen::Host> inner_ = screen::MakeHeadlessHost(true);
};


// A headless session; draw = false skips the drawing and waiting of the animations.
inline std::unique_ptr<screen::testing::Session> MakeSession(bool draw) {
  screen::testing::Options o;
  o.draw = draw;
  return std::make_unique<screen::testing::Session>(std::move(o));
}

// Team 1 "VIS" against team 2 "HOM", `offense` (1 or 2) on offence; nothing else is set.
inline MatchState TwoTeams(float offense = 1) {
  MatchState m;
  m.TeamName(1) = "VIS";
  m.TeamName(2) = "HOM";
  m.Possession = offense;
  m.Defense = 3 - offense;
  return m;
}

// TwoTeams at first and ten (YardsToGo as the game keeps it) in the first quarter with
// `minutes` on the clock. The ball's place is left to the test.
inline MatchState FirstAndTen(float minutes) {
  MatchState m = TwoTeams();
  m.Quarter = 1;
  m.ClockMinutes = minutes;
  m.Down = 1;
  m.YardsToGo = 9.998999f;
  return m;
}

// The match screen with its images made and the field drawn, for the calls that put markers,
// flags and figures.
inline void FieldScreen(MatchState& m) {
  screen::SetScreen(9);
  MakeImages(m);
  DrawField(m);
}

}  // namespace match::testing
