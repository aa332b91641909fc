// The state behind the services: one Runtime is current while a program (or a test session)
// runs. Internal to screen/; programs use services.h.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/coach.h"
#include "screen/host/host.h"
#include "screen/key_feed.h"
#include "screen/numeric.h"
#include "screen/host/key_script.h"
#include "screen/host/record.h"
#include "screen/host/trace.h"
#include "screen/program.h"
#include "screen/surface/surface.h"

namespace screen::detail {

// Thrown to end the running program; caught by RunProgram and by test sessions. Program code
// must let it pass (no catch (...) that swallows it).
struct ProgramStop {
  enum class Why { End, Fatal, Exhausted, Quit, Signal };
  Why why = Why::End;
  std::string message;
  int signal = 0;  // Why::Signal: the stop signal caught
};

struct Trap {
  std::function<void()> handler;
  bool armed = false;
  bool pending = false;  // arrived while a handler ran; served when it returns
};

// The random generator: splitmix64 for seeding, xoshiro-style state stepping.
class Random {
 public:
  void Seed(std::uint64_t seed);
  std::uint32_t Bits24();  // 24 uniform bits
  std::uint64_t State() const { return state_; }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// The end times of the queued tones, oldest first: the generator holds at most 32.
class ToneQueue {
 public:
  static constexpr std::size_t kCapacity = 32;
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == kCapacity; }
  double front() const { return ends_[head_]; }
  double back() const { return ends_[(head_ + count_ - 1) % kCapacity]; }
  void pop_front() {
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
  void push_back(double end) {
    ends_[(head_ + count_) % kCapacity] = end;
    ++count_;
  }
  void clear() { head_ = count_ = 0; }

 private:
  std::array<double, kCapacity> ends_{};
  std::size_t head_ = 0, count_ = 0;
};

struct Runtime {
  Host* host = nullptr;
  Surface* surface = nullptr;
  Settings settings;
  Trace* trace = nullptr;      // never null while current
  bool catching = false;       // a RunProgram or test session catches ProgramStop
  bool output_failed = false;  // OutputFailed was called: the program ends with status 1

  // Screen state.
  int foreground = 7;          // text: 0..31 as set; graphics: 0..255 as set (used modulo 16)
  int background = 0;          // text: 0..15 as set (low three bits used)
  int row = 1;
  int column = 1;              // 81: the row is full; the next character wraps
  float pen_x = 320.0f;
  float pen_y = 175.0f;
  std::optional<int> draw_colour;  // Draw's C n; unset: the foreground
  std::uint64_t presented_version = ~0ull;

  // Keys.
  std::array<Trap, 11> traps;  // 1..10
  bool in_handler = false;
  bool maybe_pending = false;  // some trap may be pending (false: none is)
  KeyScript script;
  std::optional<std::string> script_text;  // the text the script was parsed from
  std::size_t script_pos = 0;
  double hold_until = 0.0;     // the next script key arrives at this program time
  // Where the run stands, for the recorder and for placed script keys: the number of the
  // program in this runtime (from 1) and the service calls it has made. The check points inside
  // waits are not counted, so the count is the same however long the waits take.
  long program_number = 0;
  unsigned long long calls = 0;
  enum class Check { Entry, Wait, WaitEnding };
  Check check = Check::Entry;  // the kind of check point being served
  Recorder* recorder = nullptr;  // the keys read go here too when it is open
  long record_base = 0;          // programs before the recording's first
  // A match on two machines: the feed of agreed keys (null: none; the script and the keyboard
  // are then this player's), the programs before it came, and the question asked now.
  KeyFeed* feed = nullptr;
  long feed_base = 0;
  Question question;
  bool unrecorded = false;       // a key acting on this machine only is being served
  bool unannounced = false;      // a key the feed serves of its own: the coach is not told
  long script_base = 0;          // programs before the one that loaded the script
  std::deque<char> typeahead;  // live characters not yet read
  std::deque<int> live_functions;

  // Sound: end times of the queued tones.
  ToneQueue tone_ends;

  // Random numbers.
  Random random;
  std::vector<float> scripted_rnd;  // tests: values Rnd returns in turn
  std::size_t scripted_pos = 0;
  bool rnd_scripted = false;

  bool lock_keys = false;

  // The coach: the running program's dialogue watcher (null: none), and where its words go.
  DialogueWatcher* watcher = nullptr;
  CoachView* coach = nullptr;        // the view the host shows (null: none kept)
  Trace* coach_file = nullptr;       // FIELDCALL_COACH (null or inactive: none)

  // Nobody sees the screen: headless, drawing off, no trace and no screenshot. Text, lines and
  // image puts then skip their pixels (the cursor and pen still move, every check still runs).
  bool blind = false;
  // Blind, with no trapped key pending and no function key next in the script: no check point
  // has anything to serve until the script moves on. Kept by UpdateCalm.
  bool calm = false;
};

// The current runtime. Outside a program or a test session the services still work on a
// default headless runtime (virtual clock, no keys) so a stray call never crashes.
extern thread_local constinit Runtime* t_current;  // this thread's; null: the default one
Runtime& DefaultRuntime();
inline Runtime& R() {
  Runtime* r = t_current;
  return r != nullptr ? *r : DefaultRuntime();
}
Runtime* SetCurrent(Runtime* r);  // returns the previous one

// Resets the program state of a runtime (traps, typed keys, tones, random numbers), keeping the
// screen state, for the start of a program. The key script starts from its beginning when its
// text differs from the one loaded; the same text goes on where the last program left it (the
// launcher's programs share one script).
void ResetProgramState(Runtime& r, const std::optional<std::string>& keys);

// True while script keys remain (or a trailing {wait} has not passed).
bool ScriptPending();

// The program starts reading count keys (0: a line): a new question, which the dialogue watcher
// may name (Asking); then the feed, if any, is told.
void QuestionStarts(int count);
void QuestionTold();

// Every service call starts here: serves trapped function keys that have arrived. Inline for
// the usual case of a blind run with no function key due.
void CheckPointServing(Runtime& r, Runtime::Check check = Runtime::Check::Entry);
inline bool ScriptFunctionNext(const Runtime& r) {
  return r.script_pos < r.script.size() && r.script[r.script_pos].kind == ScriptKey::Kind::Function;
}
// Sets calm after the script, the pending traps or the live keys changed.
inline void UpdateCalm(Runtime& r) {
  r.calm = r.blind && !r.maybe_pending && r.live_functions.empty() && !ScriptFunctionNext(r);
}
inline void CheckPoint() {
  Runtime& r = R();
  ++r.calls;
  if (r.calm) return;
  CheckPointServing(r, Runtime::Check::Entry);
}
// The check points inside a wait (not counted as calls); ending: the wait is over after it.
inline void WaitCheckPoint(Runtime& r, bool ending) {
  if (r.calm) return;
  CheckPointServing(r, ending ? Runtime::Check::WaitEnding : Runtime::Check::Wait);
}
// Presents the surface when it changed since the last present.
void PresentIfChanged();
// Waits until program time until_s, serving traps and waking for script function keys. Inline
// for the usual case of a calm blind run on the virtual clock, where the time passes at once.
void WaitServingKeys(double until_s);
inline void WaitServing(double until_s) {
  Runtime& r = R();
  if (r.calm && r.settings.virtual_clock) {
    r.host->WaitUntil(until_s, false);
    return;
  }
  WaitServingKeys(until_s);
}
// The next typed character; waits for it. Ends the program when a headless script is used up.
char NextChar();
// Writes text at the cursor (no check point, no trace).
void Put(std::string_view text, bool line_end);
// Graphics operations refuse to run on the text screen.
void RequireGraphics(const char* routine);
// A colour number 0..15 for a graphics operation.
int GraphicsColour(int colour, const char* routine);
// The whole pixel for a float coordinate (inline: every drawing call converts several).
[[noreturn]] void PxFault(float v, const char* routine);
inline int Px(float v, const char* routine) {
  if (!std::isfinite(v)) [[unlikely]] PxFault(v, routine);
  // Far outside the screen every point is clipped anyway; the limit keeps line walks short.
  v = std::clamp(v, -100000.0f, 100000.0f);
  return Round(v, routine);
}
inline void Touch() { ++R().surface->version; }
inline bool OnScreen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
void PlotLine(int x1, int y1, int x2, int y2, int colour, std::optional<std::uint16_t> style);

// Tells the dialogue watcher, if any (inline: the services call these at every key and text).
template <typename Fn>
inline void Tell(Fn fn) {
  if (DialogueWatcher* w = R().watcher) fn(*w);
}

// Trace helpers.
double Now();
void TraceLine(const std::string& line);

}  // namespace screen::detail
