// The current runtime, check points, waits and key delivery, and the ways a program ends.
#include "screen/services/runtime.h"

#include <algorithm>
#include <cmath>
#include <csignal>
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
[[noreturn]] void Stop(ProgramStop::Why why, const std::string& message, int signal = 0) {
  if (R().catching) throw ProgramStop{why, message, signal};
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  if (why == ProgramStop::Why::Signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  std::exit(why == ProgramStop::Why::Exhausted ? 3
            : why == ProgramStop::Why::Quit   ? kStatusClosed
            : why == ProgramStop::Why::Fatal  ? kStatusFatal
                                              : 0);
}

// True while script keys remain, or a trailing {wait} has not yet passed.
bool ScriptActive(Runtime& r) { return r.script_pos < r.script.size() || Now() < r.hold_until; }

// Folds the waits at the head of the script into the time the next key arrives; a placed key
// is held until its own time (a function key placed at a call's entry by its call alone).
void AbsorbWaits(Runtime& r) {
  double total = 0.0;
  while (r.script_pos < r.script.size() && r.script[r.script_pos].kind == ScriptKey::Kind::Wait) {
    total += r.script[r.script_pos].seconds;
    ++r.script_pos;
  }
  if (total > 0.0) r.hold_until = Now() + total;
  if (r.script_pos < r.script.size()) {
    const ScriptKey& key = r.script[r.script_pos];
    // A {wait} written before a placed key still passes: the key comes at the later of the two.
    if (key.program != 0 && (key.kind == ScriptKey::Kind::Char || key.in_wait)) {
      r.hold_until = total > 0.0 ? std::max(r.hold_until, key.at) : key.at;
    }
  }
}

// A placed function key at the head acts at the check point where it acted when recorded (or at
// once, when the run is past that point).
bool PlacedDue(const Runtime& r, const ScriptKey& key, Runtime::Check check) {
  const long program = r.program_number - r.script_base;
  if (key.program != program) return key.program < program;
  if (key.call != r.calls) return key.call < r.calls;
  if (!key.in_wait) return true;
  return check == Runtime::Check::WaitEnding || (check == Runtime::Check::Wait && Now() >= key.at);
}

void Advance(Runtime& r) {
  ++r.script_pos;
  AbsorbWaits(r);
  UpdateCalm(r);
}

// A key read: to the trace and the recorder (which keeps only keys that act on both machines).
void TraceKey(const std::string& name) {
  Runtime& r = R();
  if (r.trace->active()) r.trace->Write(Now(), "KEY", {Trace::Utf8(name)});
  if (r.recorder != nullptr && !r.unrecorded) r.recorder->Key(Now(), r.program_number - r.record_base, r.calls, r.check != Runtime::Check::Entry, name);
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
  if (!r.unannounced) Tell([n](DialogueWatcher& w) { w.FunctionKeyServed(n); });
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
    if (ev->kind == KeyEvent::Kind::Quit) {
      if (const std::string lost = r.host->LostDisplay(); !lost.empty()) Stop(ProgramStop::Why::Fatal, lost);
      if (const int signal = r.host->StopSignal()) Stop(ProgramStop::Why::Signal, "", signal);
      Stop(ProgramStop::Why::Quit, "the window was closed");
    }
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
  ++r.program_number;
  r.calls = 0;
  r.check = Runtime::Check::Entry;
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
    r.script_base = r.program_number - 1;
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
  // A run whose service calls are counted for a replay (a recording, a script of placed keys, a
  // match on two machines) skips none of them: nobody sees it, but it is not blind.
  const bool placed =
      std::any_of(r.script.begin(), r.script.end(), [](const ScriptKey& k) { return k.program != 0; });
  r.blind = r.settings.headless && !r.settings.draw && !r.trace->active() && r.settings.screenshot_path.empty() &&
            !r.settings.keep_picture && r.feed == nullptr && r.recorder == nullptr && !placed;
  r.maybe_pending = false;
  UpdateCalm(r);
}

namespace {

RunPoint PointOf(const Runtime& r) { return RunPoint{r.program_number - r.feed_base, r.calls}; }

// While the run waits on the other machine, or on this player's key: the picture kept current,
// the window's events taken, and an idle wait for news. Waiting for the other machine is a real
// wait (the virtual clock does not move); a wait for this player's key is the host's, woken by
// his key, as a key is waited for without a feed (the other's news is taken between naps).
void IdleForFeed(Runtime& r, bool mine) {
  std::string stop = r.feed->Stopped();
  if (!stop.empty()) Fatal(stop);
  PresentIfChanged();
  if (mine && r.host->HasLiveKeyboard()) {
    r.host->WaitUntil(Now() + (r.settings.virtual_clock ? 1.0 : 0.05), true);
    r.feed->Wait(0);
    return;
  }
  if (r.host->HasLiveKeyboard() && !r.settings.virtual_clock) r.host->WaitUntil(Now() + 0.01, true);
  r.feed->Wait(0.02);
}

// This player's function key: told to the feed, and served at once when it acts here only. Such
// a key leaves the count of calls as it found it, so the two machines' points stay the same.
void LocalFunction(Runtime& r, int n) {
  if (!r.feed->LocalFunction(n, PointOf(r)) || r.in_handler) return;
  const unsigned long long calls = r.calls;
  r.unrecorded = true;
  struct Restore {
    Runtime& r;
    unsigned long long calls;
    ~Restore() {
      r.calls = calls;
      r.unrecorded = false;
    }
  } restore{r, calls};
  DeliverFunction(r, n);
}

// A check point of a match on two machines: this player's function keys go to the feed, the
// agreed ones due here are served, and the run stays here while the feed holds it.
void ServeFeed(Runtime& r) {
  PollLive(r);
  if (r.script_pos < r.script.size() && r.script[r.script_pos].kind == ScriptKey::Kind::Function &&
      Now() >= r.hold_until) {
    int n = r.script[r.script_pos].function;
    Advance(r);
    LocalFunction(r, n);
  }
  while (!r.live_functions.empty()) {
    int n = r.live_functions.front();
    r.live_functions.pop_front();
    LocalFunction(r, n);
  }
  std::vector<KeyFeed::Due> due;
  for (;;) {
    due.clear();
    r.feed->DueFunctions(PointOf(r), due);
    for (const KeyFeed::Due& d : due) {
      r.unannounced = !d.pressed;
      DeliverFunction(r, d.n);
      r.unannounced = false;
    }
    if (!r.feed->Holding()) break;
    IdleForFeed(r, false);
    PollLive(r);
  }
  ServePending(r);
}

// This player's next character for the feed: the script's, else one typed. must: the question
// is his, so a {wait} of the script passes on the virtual clock.
std::optional<char> LocalChar(Runtime& r, bool must) {
  if (r.script_pos < r.script.size() || Now() < r.hold_until) {
    if (Now() < r.hold_until) {
      if (!must || !r.settings.virtual_clock) return std::nullopt;
      r.host->WaitUntil(r.hold_until, false);
    }
    if (r.script_pos >= r.script.size()) return std::nullopt;
    const ScriptKey& key = r.script[r.script_pos];
    if (key.kind != ScriptKey::Kind::Char) return std::nullopt;  // a function key: the check point's
    char c = key.ch;
    Advance(r);
    return c;
  }
  if (!r.typeahead.empty()) {
    char c = r.typeahead.front();
    r.typeahead.pop_front();
    return c;
  }
  // Headless, a player whose script is used up can answer nothing more: the program ends.
  if (!r.host->HasLiveKeyboard()) Stop(ProgramStop::Why::Exhausted, "key script exhausted");
  return std::nullopt;
}

}  // namespace

void QuestionStarts(int count) {
  Runtime& r = R();
  r.question = Question{};
  r.question.count = count;
}

void QuestionTold() {
  Runtime& r = R();
  if (r.feed == nullptr) return;
  // The digest: where the run stands and the state of its random numbers, which every draw of
  // the match moves.
  std::uint64_t h = 1469598103934665603ull;
  const std::uint64_t parts[] = {static_cast<std::uint64_t>(r.program_number - r.feed_base), r.calls, r.random.State()};
  for (std::uint64_t v : parts) {
    for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ull;
  }
  r.feed->Asked(r.question, PointOf(r), h);
}

namespace {

char NextCharFromFeed(Runtime& r) {
  for (;;) {
    CheckPointServing(r, Runtime::Check::Wait);
    bool mine = false;  // the feed asked for this player's key (his question, or his call
                        // typed while the other's is sealed) and none had come
    if (std::optional<char> c = r.feed->Char(PointOf(r), [&r, &mine](bool must) {
          mine = true;
          return LocalChar(r, must);
        })) {
      return Delivered(*c);
    }
    IdleForFeed(r, mine);
  }
}

}  // namespace

void CheckPointServing(Runtime& r, Runtime::Check check) {
  struct Kind {
    Runtime& r;
    Runtime::Check was;
    ~Kind() { r.check = was; }
  } kind{r, r.check};
  r.check = check;
  if (r.feed != nullptr) {
    ServeFeed(r);
    return;
  }
  // A blind run is on the headless host, which has no keyboard to poll.
  if (!r.blind) PollLive(r);
  // One script key at a time: a function key at the head is taken at this check. Placed keys
  // that acted at one check point when recorded all act at it again.
  while (r.script_pos < r.script.size() && r.script[r.script_pos].kind == ScriptKey::Kind::Function) {
    const ScriptKey& key = r.script[r.script_pos];
    bool placed = key.program != 0;
    if (placed ? !PlacedDue(r, key, check) : Now() < r.hold_until) break;
    int n = key.function;
    Advance(r);
    DeliverFunction(r, n);
    if (!placed) break;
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
  // The trace is current whenever the program waits on real time, the coach's lines also in a
  // window (someone may be watching).
  if (!r.settings.virtual_clock) r.trace->Flush();
  if (r.coach_file != nullptr && (!r.settings.virtual_clock || r.host->HasLiveKeyboard())) r.coach_file->Flush();
  if (r.surface->version != r.presented_version) {
    r.host->Present(*r.surface);
    r.presented_version = r.surface->version;
  }
}

void WaitServingKeys(double until_s) {
  Runtime& r = R();
  for (;;) {
    WaitCheckPoint(r, Now() >= until_s);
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
  if (r.feed != nullptr) return NextCharFromFeed(r);
  for (;;) {
    WaitCheckPoint(r, false);
    double now = Now();
    if (r.script_pos < r.script.size()) {
      if (now >= r.hold_until) {
        const ScriptKey& key = r.script[r.script_pos];
        if (key.kind == ScriptKey::Kind::Char) {
          char c = key.ch;
          Advance(r);
          return Delivered(c);
        }
        // A placed function key still to come before this key is read: the run went another
        // way than the recording. It acts now (waiting for its point would wait for ever).
        if (key.program != 0 && !PlacedDue(r, key, Runtime::Check::WaitEnding)) {
          int n = key.function;
          Advance(r);
          DeliverFunction(r, n);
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
  // A match on two machines draws on both: the two must make the same calls.
  const Settings& s = R().settings;
  return !(s.headless && !s.draw) || R().feed != nullptr;
}

bool ScreenUnseen() {
  detail::Runtime& r = R();
  // A service call, counted the same with a coach or without, so a run's points do not
  // depend on who watches it.
  ++r.calls;
  // The coach reads the prompts and results the program prints (their pixels may still be
  // skipped): nothing is left out.
  if (r.watcher != nullptr) {
    if (!r.calm) detail::CheckPointServing(r);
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
