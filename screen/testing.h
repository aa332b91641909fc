// Running the services inside a test, without a program around them.
//
//   #include "screen/testing.h"
//
//   TEST(Scoreboard, ShowsTheScore) {
//     screen::testing::Session session;            // headless, virtual clock, no keys
//     screen::SetScreen(9);
//     DrawScoreboard(m);                            // code under test calls the services
//     EXPECT_EQ(session.RowText(2).substr(10, 5), "VISIT");
//     EXPECT_EQ(session.Pixel(119, 180), 15);
//     EXPECT_THAT(session.Events(), testing::Contains("PRINT\t2\t11\t14\tVISIT"));
//   }
//
//   TEST(PlayCall, ReadsTwoDigits) {
//     screen::testing::Session session("2{F2}3{Enter}");  // a key script (host/key_script.h)
//     int status = session.Run([&] { code = ReadPlayCode(m); });
//     EXPECT_EQ(status, screen::kStatusOk);           // 1: Fatal (see fatal_message()),
//   }                                                 // 3: the script ran out at a key wait
//
//   session.ScriptRnd({0.5f, 0.01f, 0.99f});          // Rnd() returns these in turn, then a
//                                                     // fatal error "scripted sequence used up"
//
//   screen::testing::Options o;                       // more choices: seed (as FIELDCALL_SEED),
//   o.keys = "{wait 2}{F9}";                          // draw (false: DrawingEnabled() false),
//   o.seed = 7;                                       // playlog_path, virtual_clock, or a host
//   screen::testing::Session session(std::move(o));   // of the test's own
//
// A Session makes its own emulated screen (text mode, as at power-on), a headless host and an
// in-memory trace, and makes them current until it is destroyed (sessions nest: the previous one
// is current again afterwards). Service calls outside Run() work the same, but a call that ends
// the program (Fatal, EndProgram, a used-up key script) throws an exception only Run() catches:
// wrap such code in Run(). Outside any session the services run on a default headless screen
// and Fatal ends the process with status 1 (usable in death tests).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/host/host.h"
#include "screen/program.h"
#include "screen/surface/surface.h"

namespace screen::testing {

struct Options {
  std::string keys;                    // key script text
  bool virtual_clock = true;           // false: the real clock (waits sleep)
  std::optional<long long> seed;       // as FIELDCALL_SEED: Randomize uses it
  bool draw = true;                    // false: DrawingEnabled() is false, as FIELDCALL_DRAW=off
  std::string playlog_path;            // CurrentSettings().playlog_path
  std::unique_ptr<Host> host;          // a host of the test's own (default: headless)
};

class Session {
 public:
  // A malformed key script throws std::invalid_argument naming the fault.
  explicit Session(std::string_view keys = "");
  explicit Session(Options options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs fn as RunProgram runs a program's entry and returns the exit status: kStatusOk after a
  // return or EndProgram, kStatusFatal after Fatal (message in fatal_message()),
  // kStatusExhausted when the key script ran out while a key was awaited, kStatusClosed when
  // the host reported the window closed. Adds the END line to the trace.
  int Run(const std::function<void()>& fn);
  const std::string& fatal_message() const { return fatal_message_; }

  // The emulated screen.
  const Surface& surface() const;
  int Pixel(int x, int y) const;                 // colour number 0..15 (graphics)
  const Cell& CellAt(int row, int column) const;  // 1-based
  std::string RowText(int row) const;            // the 80 character codes of a row
  int CursorRow() const;
  int CursorColumn() const;                      // 81 when the row is full and the next
                                                 // character wraps
  // Pixels of colour c (graphics), for quick picture checks.
  int CountPixels(int colour) const;

  // The trace: full lines ("0.250\tKEY\ta") and the lines without their time ("KEY\ta").
  const std::vector<std::string>& TraceLines() const;
  std::vector<std::string> Events() const;
  void ClearTrace();

  // Replaces Rnd() by these values in turn (any floats, not checked).
  void ScriptRnd(std::vector<float> values);
  // How many scripted values Rnd() has returned.
  std::size_t RndUsed() const;

  // Program time of the session's clock, in seconds.
  double Now() const;
  Host& host();

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string fatal_message_;
};

// A host with a live keyboard fed by the test and a clock that moves only when it waits.
class FakeWindow : public Host {
 public:
  std::deque<KeyEvent> keys;
  int presents = 0;
  double now = 0.0;
  double Now() override { return now; }
  void Present(const Surface&) override { ++presents; }
  void WaitUntil(double until_s, bool) override {
    if (until_s > now) now = until_s;
  }
  std::optional<KeyEvent> PollKey() override {
    if (keys.empty()) return std::nullopt;
    KeyEvent k = keys.front();
    keys.pop_front();
    return k;
  }
  bool HasLiveKeyboard() const override { return true; }
  void QueueTone(float, double) override {}
  void SetLockKeys(bool) override {}
  void HoldFinalPicture(const Surface&) override {}
};

}  // namespace screen::testing
