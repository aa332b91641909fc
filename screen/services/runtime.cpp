// The current runtime, check points, waits and key delivery, and the ways a program ends.
#include "screen/services/runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "screen/numeric.h"
#include "screen/services.h"

namespace screen::detail {
namespace {

// Each thread has its own current runtime, so programs may run on many threads at once (the
// batch plays matches in-process on several threads).
}  // namespace

thread_local constinit Runtime* t_current = nullptr;

// The runtime of service calls made outside any program or test session (one per thread).
Runtime& DefaultRuntime() {
  thread_local Surface surface;
  thread_local std::unique_ptr<Host> host = MakeHeadlessHost(true);
  thread_local Trace trace;
  thread_local Runtime runtime = [] {
    Runtime r;
    r.host = host.get();
    r.surface = &surface;
    r.trace = &trace;
    r.settings.headless = true;
    r.settings.virtual_clock = true;
    return r;
  }();
  return runtime;
}

namespace {

constexpr std::size_t kMaxTypeahead = 64;

// Ends the program: to the RunProgram or test session that catches it, else the process.
[[noreturn]] void Stop(ProgramStop::Why why, const std::string& message) {
  if (R().catching) throw ProgramStop{why, message};
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(why == ProgramStop::Why::Exhausted ? 3 : why == ProgramStop::Why::Quit ? kStatusClosed : 0);
}

// True while script keys remain, or a trailing {wait} has not yet passed.
bool ScriptActive(Runtime& r) { return r.script_pos < r.script.size() || Now() < r.hold_until; }

// Folds the waits at the head of the script into the time the next key arrives.
void AbsorbWaits(Runtime& r) {
  double total = 0.0;
  while (r.script_pos < r.script.size() && r.script[r.script_pos].kind == ScriptKey::Kind::Wait) {
    total += r.script[r.script_pos].seconds;
    ++r.script_pos;
  }
  if (total > 0.0) r.hold_until = Now() + total;
}

void Advance(Runtime& r) {
  ++r.script_pos;
  AbsorbWaits(r);
  UpdateCalm(r);
}

void TraceKey(const std::string& name) {
  if (R().trace->active()) R().trace->Write(Now(), "KEY", {Trace::Utf8(name)});
}

void RunHandler(Runtime& r, int n) {
  // Copied: a handler may replace itself with OnKey.
  std::function<void()> handler = r.traps[static_cast<std::size_t>(n)].handler;
  TraceKey(FunctionKeyName(n));
  r.in_handler = true;
  struct Release {
    Runtime& r;
    ~Release() { r.in_handler = false; }
  } release{r};
  handler();
  Tell([n](DialogueWatcher& w) { w.FunctionKeyServed(n); });
}

// A character handed to the program.
char Delivered(char c) {
  TraceKey(KeyName(c));
  Tell([c](DialogueWatcher& w) { w.KeyRead(c); });
  return c;
}

// A function key has arrived: its handler runs now, or after the running handler returns;
// a key without an armed trap is dropped.
void DeliverFunction(Runtime& r, int n) {
  Trap& t = r.traps[static_cast<std::size_t>(n)];
  if (!t.armed || !t.handler) return;
  if (r.in_handler) {
    t.pending = true;
    r.maybe_pending = true;
    return;
  }
  RunHandler(r, n);
}

void ServePending(Runtime& r) {
  if (!r.maybe_pending || r.in_handler) return;
  r.maybe_pending = false;
  for (int n = 1; n <= 10 && !r.in_handler; ++n) {
    Trap& t = r.traps[static_cast<std::size_t>(n)];
    if (!t.pending) continue;
    t.pending = false;
    if (t.armed && t.handler) RunHandler(r, n);
  }
  // A handler that ran may have left keys pending (the loop stops while one runs).
  for (const Trap& t : r.traps) r.maybe_pending = r.maybe_pending || t.pending;
}

// Takes the live keyboard's events; closing the window ends the program at once.
void PollLive(Runtime& r) {
  while (std::optional<KeyEvent> ev = r.host->PollKey()) {
    if (ev->kind == KeyEvent::Kind::Quit) Stop(ProgramStop::Why::Quit, "the window was closed");
    if (ScriptActive(r)) continue;  // the script types; the keyboard waits its turn
    if (ev->kind == KeyEvent::Kind::Char) {
      if (r.typeahead.size() < kMaxTypeahead) r.typeahead.push_back(ev->ch);
    } else if (ev->function >= 1 && ev->function <= 10) {
      r.live_functions.push_back(ev->function);
    }
  }
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  // splitmix64 of the seed, so nearby seeds give unrelated sequences.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  state_ = z ^ (z >> 31);
}

std::uint32_t Random::Bits24() {
  // splitmix64 step: a full-period 64-bit generator; the top 24 bits are taken.
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<std::uint32_t>(z >> 40);
}

Runtime* SetCurrent(Runtime* r) {
  Runtime* old = t_current;
  t_current = r;
  return old;
}

bool ScriptPending() { return ScriptActive(R()); }

double Now() {
  Runtime& r = R();
  return r.host != nullptr ? r.host->Now() : 0.0;
}

void TraceLine(const std::string& line) { R().trace->Write(Now(), line, {}); }

void ResetProgramState(Runtime& r, const std::optional<std::string>& keys) {
  for (Trap& t : r.traps) t = Trap{};
  r.in_handler = false;
  if (keys != r.script_text || r.script_text == std::nullopt) {
    r.script.clear();
    r.script_text = keys;
    if (keys) {
      std::string error;
      if (!ParseKeyScript(*keys, r.script, error)) Fatal("key script: " + error);
    }
    r.script_pos = 0;
    r.hold_until = 0.0;
    AbsorbWaits(r);
  }
  r.typeahead.clear();
  r.live_functions.clear();
  r.tone_ends.clear();
  r.rnd_scripted = false;
  r.scripted_rnd.clear();
  r.scripted_pos = 0;
  r.random.Seed(r.settings.seed ? static_cast<std::uint64_t>(*r.settings.seed) : 0x46494C44ull);
  r.draw_colour.reset();
  r.watcher = nullptr;
  r.blind = r.settings.headless && !r.settings.draw && !r.trace->active() && r.settings.screenshot_path.empty() &&
            !r.settings.keep_picture;
  r.maybe_pending = false;
  UpdateCalm(r);
}

void CheckPointServing(Runtime& r) {
  // A blind run is on the headless host, which has no keyboard to poll.
  if (!r.blind) PollLive(r);
  // One script key at a time: a function key at the head is taken at this check.
  if (r.script_pos < r.script.size() && r.script[r.script_pos].kind == ScriptKey::Kind::Function &&
      Now() >= r.hold_until) {
    int n = r.script[r.script_pos].function;
    Advance(r);
    DeliverFunction(r, n);
  }
  while (!r.live_functions.empty()) {
    int n = r.live_functions.front();
    r.live_functions.pop_front();
    DeliverFunction(r, n);
  }
  ServePending(r);
  UpdateCalm(r);
}

void PresentIfChanged() {
  Runtime& r = R();
  // The trace is current whenever the program waits on real time (someone may be watching).
  if (!r.settings.virtual_clock) r.trace->Flush();
  if (r.surface->version != r.presented_version) {
    r.host->Present(*r.surface);
    r.presented_version = r.surface->version;
  }
}

void WaitServing(double until_s) {
  Runtime& r = R();
  // Nothing to show and no key to serve on the way: on the virtual clock the time passes at once.
  if (r.calm && r.settings.virtual_clock) {
    r.host->WaitUntil(until_s, false);
    return;
  }
  for (;;) {
    CheckPoint();
    double now = Now();
    if (now >= until_s) return;
    PresentIfChanged();
    double next = until_s;
    // A script function key held by {wait} is served when it arrives, inside the wait.
    if (r.script_pos < r.script.size() && r.script[r.script_pos].kind == ScriptKey::Kind::Function &&
        r.hold_until > now) {
      next = std::min(next, r.hold_until);
    }
    // A live key cuts a real wait short so its trap is served at once; on the virtual clock
    // the wait passes at once anyway (a wait that wakes on keys would pass real time).
    r.host->WaitUntil(next, r.host->HasLiveKeyboard() && !r.settings.virtual_clock);
  }
}

char NextChar() {
  Runtime& r = R();
  for (;;) {
    CheckPoint();
    double now = Now();
    if (r.script_pos < r.script.size()) {
      if (now >= r.hold_until) {
        const ScriptKey& key = r.script[r.script_pos];
        if (key.kind == ScriptKey::Kind::Char) {
          char c = key.ch;
          Advance(r);
          return Delivered(c);
        }
        continue;  // a function key: the next check point serves it
      }
      PresentIfChanged();
      r.host->WaitUntil(r.hold_until, false);
      continue;
    }
    if (now < r.hold_until) {
      PresentIfChanged();
      r.host->WaitUntil(r.hold_until, false);
      continue;
    }
    if (!r.typeahead.empty()) {
      char c = r.typeahead.front();
      r.typeahead.pop_front();
      return Delivered(c);
    }
    if (!r.host->HasLiveKeyboard()) Stop(ProgramStop::Why::Exhausted, "key script exhausted");
    PresentIfChanged();
    r.host->WaitUntil(now + 1.0, true);
  }
}

void RequireGraphics(const char* routine) {
  if (R().surface->mode != 9) Fatal(std::string(routine) + ": graphics operation on the text screen");
}

int GraphicsColour(int colour, const char* routine) {
  if (colour < 0 || colour > 15) {
    Fatal(std::string(routine) + ": colour " + std::to_string(colour) + " out of range 0..15");
  }
  return colour;
}

void PxFault(float v, const char* routine) {
  Fatal(std::string(routine) + ": coordinate " + std::to_string(v) + " is not a number");
}

}  // namespace screen::detail

namespace screen {

using detail::ProgramStop;
using detail::R;

void Fatal(const std::string& message) {
  if (R().catching) throw ProgramStop{ProgramStop::Why::Fatal, message};
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(1);
}

void EndProgram() {
  if (R().catching) throw ProgramStop{ProgramStop::Why::End, ""};
  std::exit(0);
}

void Warn(const std::string& message) { R().trace->Write(detail::Now(), "WARN", {message}); }

void OutputFailed(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  R().output_failed = true;
  Warn(message);
}

bool DrawingEnabled() {
  const Settings& s = R().settings;
  return !(s.headless && !s.draw);
}

bool ScreenUnseen() {
  detail::Runtime& r = R();
  // The coach reads the prompts and results the program prints (their pixels may still be
  // skipped): nothing is left out.
  if (r.watcher != nullptr) {
    detail::CheckPoint();
    return false;
  }
  if (r.calm) return true;
  detail::CheckPointServing(r);
  // True only when the skipped calls' check points would have had nothing more to serve: a
  // second function key due at once would have been served by the routine's next call.
  return r.blind && !(r.maybe_pending && !r.in_handler) && r.live_functions.empty() &&
         !(detail::ScriptFunctionNext(r) && detail::Now() >= r.hold_until);
}

void RoundFault(float value, const char* what) {
  Fatal(std::string(what) + ": " + std::to_string(value) + " cannot be rounded to a whole number");
}

namespace detail {

void IndexFault(const char* name, int i, int lo, int hi) {
  Fatal(std::string(name) + "(" + std::to_string(i) + "): index " + std::to_string(i) + " out of range " +
        std::to_string(lo) + ".." + std::to_string(hi));
}

void IndexFault2(const char* name, int i, int j, int lo1, int hi1, int lo2, int hi2) {
  std::string where = std::string(name) + "(" + std::to_string(i) + ", " + std::to_string(j) + "): ";
  if (i < lo1 || i > hi1) {
    Fatal(where + "index " + std::to_string(i) + " out of range " + std::to_string(lo1) + ".." + std::to_string(hi1));
  }
  Fatal(where + "index " + std::to_string(j) + " out of range " + std::to_string(lo2) + ".." + std::to_string(hi2));
}

}  // namespace detail
}  // namespace screen
