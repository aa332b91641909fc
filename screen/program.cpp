// RunProgram: one program's life on the services.
#include "screen/program.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "screen/aside.h"
#include "screen/coach.h"
#include "screen/host/host.h"
#include "screen/host/record.h"
#include "screen/key_feed.h"
#include "screen/read_file.h"
#include "screen/services.h"
#include "screen/services/runtime.h"
#include "screen/settings.h"

namespace screen {
namespace {

// What outlives a program inside one process: the host (one window for all programs), the
// emulated screen and the trace file.
struct Process {
  std::unique_ptr<Host> host;
  bool headless = false;
  bool virtual_clock = false;
  Surface surface;
  Trace trace;
  std::string last_trace_path;  // a later program appends to the same file
  Recorder recorder;            // one recording for all the programs of the process
  bool paced = false;           // a window plays a replay at its own pace
  KeyFeed* feed = nullptr;      // a match on two machines: its keys
  std::string starting;         // the name of the program being started
  detail::Runtime runtime;
  // Help beside the screen, handed to every host made.
  std::vector<AsideLine> play_card;
  CoachView coach;
  std::string pending_hint;
  std::string room_code, room_line;
  // FIELDCALL_COACH: every coach line, as the trace file, kept open from program to program.
  Trace coach_file;
  std::string last_coach_path;
};

// The coach's view: the program waits for any key (asked: the words for it).
void CoachWaits(detail::Runtime& r, const std::string& asked, bool any_key = true);

// Opens FIELDCALL_COACH for the program starting (a later program appends to the same file).
void OpenCoachFile(Process& p, const std::string& path) {
  if (path.empty()) {
    p.coach_file.Close();
    p.last_coach_path.clear();
    return;
  }
  if (path == p.last_coach_path && p.coach_file.is_open()) return;
  std::string error;
  bool append = path == p.last_coach_path;
  p.last_coach_path = path;
  if (!p.coach_file.Open(path, append, error)) Fatal("FIELDCALL_COACH: " + error);
}

// The function-local static is built on the first call and lasts until the process exits, so the
// reference stays valid from one program to the next.
Process& TheProcess() {
  static std::unique_ptr<Process> p = std::make_unique<Process>();
  return *p;
}

// The bytes of a file of the working directory, or nothing when there is none.
// Fix: read as the match reads it, so a FIFO in its place no longer holds the start in open()
// for ever, and a file the recording cannot hold is refused in one line.
std::optional<std::string> FileIfAny(const char* name) {
  std::string bytes;
  int error = 0;
  const FileRead read = ReadRegularFile(name, kMaxRecordedFile, &bytes, &error);
  if (read == FileRead::kMissing) return std::nullopt;
  if (read != FileRead::kOk) {
    Fatal(std::string(Setting("FIELDCALL_RECORD")) + ": " + name + ": " + FileReadFault(read, error, kMaxRecordedFile));
  }
  return bytes;
}

// The recording of the run, from its first program on (FIELDCALL_RECORD).
void OpenRecorder(Process& p) {
  detail::Runtime& r = p.runtime;
  const Settings& s = r.settings;
  r.recorder = nullptr;  // until this program's recording is known to be open
  if (!s.record_path.empty() && p.recorder.path() != s.record_path) {
    Recording start;
    start.first = p.starting;
    start.seed = s.seed.value_or(0);
    start.game_dat = s.game_dat ? s.game_dat : FileIfAny("GAME.DAT");
    start.saved_game = FileIfAny("GAM17.STS");
    std::string error;
    if (!p.recorder.Open(s.record_path, start, error)) Fatal("FIELDCALL_RECORD: " + error);
    r.record_base = r.program_number;
  }
  r.recorder = s.record_path.empty() || !p.recorder.is_open() ? nullptr : &p.recorder;
}

void Start(Process& p) {
  detail::Runtime& r = p.runtime;
  // Fix: a file-size limit (ulimit -f) makes a write fail with EFBIG, which the writers report
  // and survive, instead of killing the program with SIGXFSZ at its first write.
  std::signal(SIGXFSZ, SIG_IGN);
  r.output_failed = false;
  // A setting refused here leaves no earlier program's settings behind (its screenshot path).
  r.settings = Settings{};
  r.settings = ReadSettings();
  const Settings& s = r.settings;
  if (!p.host || p.headless != s.headless || p.virtual_clock != s.virtual_clock) {
    r.host = nullptr;
    p.host.reset();
    if (s.headless) {
      p.host = MakeHeadlessHost(s.virtual_clock);
    } else {
      std::string error;
      p.host = MakeWindowHost(s.virtual_clock, error);
      if (!p.host) Fatal(error + " (FIELDCALL_VIDEO=headless runs without a window)");
      // A replay's pace is the real clock's; on the virtual clock it runs on at once.
      if (p.paced && !s.virtual_clock) p.host = MakePacedHost(std::move(p.host));
    }
    p.headless = s.headless;
    p.virtual_clock = s.virtual_clock;
    r.presented_version = ~0ull;
    p.host->SetPlayCard(p.play_card);
    p.host->SetCoach(p.coach);
    p.host->ShowRoom(p.room_code, p.room_line);
  }
  if (!p.pending_hint.empty()) {
    p.host->ShowHint(p.pending_hint);
    p.pending_hint.clear();
  }
  r.host = p.host.get();
  if (!s.trace_path.empty()) {
    std::string error;
    bool append = s.trace_path == p.last_trace_path;
    p.last_trace_path = s.trace_path;
    if (!p.trace.Open(s.trace_path, append, error)) Fatal("FIELDCALL_TRACE: " + error);
  }
  OpenRecorder(p);
  OpenCoachFile(p, s.coach_path);
  if (r.feed != p.feed) r.feed_base = r.program_number;
  r.feed = p.feed;
  detail::ResetProgramState(r, s.keys);
  if (r.lock_keys) {
    r.lock_keys = false;
    r.host->SetLockKeys(false);
  }
}

// The error line on the bottom row, in white on red, for a window.
void ShowError(detail::Runtime& r, const std::string& line) {
  int fg = r.foreground, bg = r.background;
  bool graphics = r.surface->mode == 9;
  r.foreground = 15;
  r.background = graphics ? 0 : 4;
  r.row = kRows;
  r.column = 1;
  // Cut to one row; stderr has already had the whole message.
  detail::Put(line.substr(0, kColumns), false);
  r.foreground = fg;
  r.background = bg;
}

// One program's run on p; start makes the host and settings current.
int Run(Process& p, const std::string& name, const std::function<void()>& entry,
        const std::function<void(Process&)>& start, bool hold_final_picture) {
  detail::Runtime& r = p.runtime;
  r.surface = &p.surface;
  r.trace = &p.trace;
  r.coach = &p.coach;
  r.coach_file = &p.coach_file;
  detail::Runtime* previous = detail::SetCurrent(&r);
  r.catching = true;
  int status = kStatusOk;
  int signal = 0;  // a stop signal ended the program
  std::string message;
  try {
    p.starting = name;
    start(p);
    entry();
  } catch (const detail::ProgramStop& stop) {
    switch (stop.why) {
      case detail::ProgramStop::Why::End: status = kStatusOk; break;
      case detail::ProgramStop::Why::Fatal: status = kStatusFatal; message = name + ": " + stop.message; break;
      case detail::ProgramStop::Why::Exhausted: status = kStatusExhausted; message = stop.message; break;
      case detail::ProgramStop::Why::Quit: status = kStatusClosed; break;
      case detail::ProgramStop::Why::Signal: status = kStatusClosed; signal = stop.signal; break;
    }
  } catch (const std::bad_alloc&) {
    status = kStatusFatal;
    message = name + ": out of memory";
  } catch (const std::exception& e) {
    status = kStatusFatal;
    message = name + ": " + e.what();
  }
  r.catching = false;
  // The program's watcher has gone with the program.
  r.watcher = nullptr;
  if (!message.empty()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    if (r.feed != nullptr) r.feed->Ended(message);
  }
  // The end: nothing here may throw or stop the process.
  try {
    r.in_handler = false;
    if (r.host != nullptr) {
      if (status == kStatusFatal && r.host->HasLiveKeyboard()) ShowError(r, message);
      detail::PresentIfChanged();
    }
    if (!r.settings.screenshot_path.empty() && status != kStatusClosed) {
      std::string why;
      if (!WritePng(p.surface, r.settings.screenshot_path.c_str(), &why)) {
        std::fprintf(stderr, "%s: FIELDCALL_SCREENSHOT: %s\n", name.c_str(), why.c_str());
        if (status == kStatusOk) status = kStatusFatal;
      }
    }
    // A key script still running types on: it is not held up by the final picture.
    bool script_goes_on = status == kStatusOk && detail::ScriptPending();
    if (r.host != nullptr && (status == kStatusOk || status == kStatusFatal) && r.host->HasLiveKeyboard() &&
        !script_goes_on && (hold_final_picture || status == kStatusFatal)) {
      // The picture stays until a key: the coach says so for as long as it waits. The key is
      // this player's own also in a match on two machines (it reaches no program).
      CoachWaits(r, "Press any key to go on.");
      p.coach_file.Flush();
      r.host->HoldFinalPicture(p.surface);
      CoachAsksNothing();
      std::optional<KeyEvent> after = r.host->PollKey();
      if (after && after->kind == KeyEvent::Kind::Quit && status == kStatusOk) {
        status = kStatusClosed;
        signal = r.host->StopSignal();
        // The program had ended; its picture was up when the display went.
        if (const std::string lost = r.host->LostDisplay(); !lost.empty()) {
          std::fprintf(stderr, "%s: %s\n", name.c_str(), lost.c_str());
          status = kStatusFatal;
        }
      }
    }
    // Ended by a stop signal: the status a shell gives a program the signal ended.
    if (signal != 0) status = 128 + signal;
    if (r.output_failed && status == kStatusOk) status = kStatusFatal;
    // A file that could not be written is said once, naming its setting, and fails the
    // program; the failure is this program's and is not carried to a later one.
    auto failed = [&](const char* setting, const std::string& failure) {
      std::fprintf(stderr, "%s: %s: %s\n", name.c_str(), setting, failure.c_str());
      std::fflush(stderr);
      if (status == kStatusOk) status = kStatusFatal;
    };
    if (p.recorder.failed() && r.recorder != nullptr) {
      failed(Setting("FIELDCALL_RECORD"), p.recorder.failure());
      r.recorder = nullptr;
    }
    p.trace.Write(detail::Now(), "END", {std::to_string(status)});
    p.trace.Close();
    p.coach_file.Flush();
    if (p.coach_file.failed()) {
      failed(Setting("FIELDCALL_COACH"), p.coach_file.failure());
      p.coach_file.Close();
      p.coach_file.ClearFailure();
      p.last_coach_path.clear();
    }
    if (p.trace.failed()) {
      failed(Setting("FIELDCALL_TRACE"), p.trace.failure());
      p.trace.ClearFailure();
    }
  } catch (...) {
    if (status == kStatusOk) status = kStatusFatal;
  }
  detail::SetCurrent(previous);
  if (signal != 0) {
    // Everything a quit leaves is done: the process ends by the signal, so whoever started it
    // (a shell, a desktop) sees that it was stopped, and no later program of the launcher runs.
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return status;
}

}  // namespace

int RunProgram(const std::string& name, const std::function<void()>& entry, bool hold_final_picture) {
  return Run(TheProcess(), name, entry, Start, hold_final_picture);
}

RunResult RunProgramHere(const std::string& name, const Settings& settings, const std::function<void()>& entry) {
  // Everything of its own: a screen as at power-on, a host, trace and runtime, current on this
  // thread only while the program runs. The thread keeps the memory for its next run; a blind
  // run writes no pixel, so after one the pixels need no clearing.
  thread_local std::unique_ptr<Process> kept;
  thread_local bool pixels_clear = true;
  if (!kept) kept = std::make_unique<Process>();
  Process* p = kept.get();
  p->host.reset();
  p->trace.Close();
  p->recorder.Close();
  p->last_trace_path.clear();
  p->coach_file.Close();
  p->last_coach_path.clear();
  p->runtime = detail::Runtime{};
  Surface& screen = p->surface;
  if (!pixels_clear) screen.pixels.fill(0);
  screen.cells.fill(Cell{});
  screen.mode = 0;
  screen.background_palette = 0;
  screen.border = 0;
  screen.version = 0;
  RunResult result;
  result.status = Run(*p, name, entry, [&](Process& q) {
    detail::Runtime& r = q.runtime;
    r.settings = settings;
    r.settings.headless = true;
    r.settings.virtual_clock = true;
    q.host = MakeHeadlessHost(true);
    q.headless = q.virtual_clock = true;
    r.host = q.host.get();
    if (!r.settings.trace_path.empty()) {
      std::string error;
      if (!q.trace.Open(r.settings.trace_path, false, error)) Fatal("trace: " + error);
    }
    q.coach = CoachView{};
    OpenCoachFile(q, r.settings.coach_path);
    r.feed = r.settings.feed;
    OpenRecorder(q);
    detail::ResetProgramState(r, r.settings.keys);
  }, true);
  p->coach_file.Close();
  p->last_coach_path.clear();
  result.program_s = p->host ? p->host->Now() : 0.0;
  if (settings.keep_picture) {
    result.picture = std::make_shared<Surface>(p->surface);
    result.coach = p->coach;
  }
  pixels_clear = p->runtime.blind;
  p->host.reset();
  return result;
}


void SetPlayCard(std::vector<AsideLine> lines) {
  Process& p = TheProcess();
  p.play_card = std::move(lines);
  if (p.host) p.host->SetPlayCard(p.play_card);
}

void PaceReplay() { TheProcess().paced = true; }

void UseKeyFeed(KeyFeed* feed) { TheProcess().feed = feed; }

void ShowHint(const std::string& text) {
  Process& p = TheProcess();
  if (p.host) {
    p.host->ShowHint(text);
  } else {
    p.pending_hint = text;
  }
}

void ShowRoom(const std::string& code, const std::string& line) {
  Process& p = TheProcess();
  p.room_code = code;
  p.room_line = line;
  if (p.host) p.host->ShowRoom(code, line);
}

void SetCoach(CoachView view) {
  Process& p = TheProcess();
  p.coach = std::move(view);
  if (p.host) p.host->SetCoach(p.coach);
}

bool CoachWanted() {
  detail::Runtime& r = detail::R();
  // A match on two machines learns from the coach whose question each is.
  return r.feed != nullptr || (r.host != nullptr && r.host->ShowsCoach()) ||
         (r.coach_file != nullptr && r.coach_file->is_open()) || r.settings.keep_picture;
}

bool OnTwoMachines() { return detail::R().feed != nullptr; }

void WatchDialogue(DialogueWatcher* watcher) { detail::R().watcher = watcher; }

namespace {

// The view has changed: to the host, and its new line to FIELDCALL_COACH.
void CoachChanged(detail::Runtime& r, const std::string& line) {
  if (!line.empty() && r.coach_file != nullptr) r.coach_file->Write(detail::Now(), line, {});
  if (r.host != nullptr && r.coach != nullptr) r.host->SetCoach(*r.coach);
}

// The account keeps the last few plays.
constexpr std::size_t kAccountPlays = 8;

}  // namespace

namespace {

// A match on two machines: a question of the other player is shown as his to wait for, by the
// club he plays; before the match has its clubs (the league screen) by what he is asked.
std::string Online(const detail::Runtime& r, const std::string& asked) {
  if (r.feed == nullptr) return asked;
  const int side = r.feed->TheirSide(r.question);
  if (side != 1 && side != 2) return asked;
  using K = Question::Kind;
  // The first coin toss comes before the clubs are read: the side names the player then.
  std::string club = r.question.clubs[side - 1];
  if (club.empty() && r.question.side == side) club = side == 1 ? "the visitor" : "the home club";
  if (club.empty()) return "waiting for the other player: " + asked;
  switch (r.question.kind) {
    case K::DefenceCall:
      // The offence's player may type his call while the defence's is still sealed.
      if (r.question.next_calls) {
        return "waiting for " + club + "'s call, sealed: type your own call now; neither sees the other's before "
               "both are in.";
      }
      return "waiting for " + club + "'s call.";
    case K::OffenceCall: return "waiting for " + club + "'s call.";
    case K::FourthDown: return "waiting for " + club + "'s 4th-down choice.";
    case K::Penalty: return "waiting for " + club + "'s penalty decision.";
    case K::TimeOut: return "waiting for " + club + "'s time-out choice.";
    case K::CoinToss: return "waiting for " + club + "'s coin-toss call.";
    case K::KickOff: return "waiting for " + club + "'s kick-off choice.";
    case K::GoOn: return "waiting for " + club + " to go on.";
    case K::Other: break;
  }
  return "waiting for " + club + ": " + asked;
}

}  // namespace

void CoachAsks(const std::string& asked_here, const std::string& keys, std::vector<AsideLine> codes) {
  detail::Runtime& r = detail::R();
  if (r.coach == nullptr) return;
  const std::string asked = Online(r, asked_here);
  CoachView& v = *r.coach;
  const bool new_text = v.asked != asked;
  v.asked = asked;
  // The other player's question takes none of this player's keys (the touch keys show none),
  // but for his own call, typed while the other's is sealed: the same digits.
  const bool theirs = asked != asked_here;
  const bool typed_ahead = r.question.kind == Question::Kind::DefenceCall && r.question.next_calls;
  v.keys = theirs && !typed_ahead ? std::string() : keys;
  v.any_key = false;
  // The codes of the other player's question are not this player's to type (not even the call
  // he types ahead, which is of the other list).
  if (theirs) codes.clear();
  v.codes = std::move(codes);
  CoachChanged(r, new_text ? asked : "");
}

namespace {

// any_key: the key is this player's to press (not the other player's, on his machine).
void CoachWaits(detail::Runtime& r, const std::string& asked, bool any_key) {
  if (r.coach == nullptr) return;
  CoachView& v = *r.coach;
  const bool new_text = v.asked != asked || v.any_key != any_key;
  v.asked = asked;
  v.keys.clear();
  v.any_key = any_key;
  v.codes.clear();
  CoachChanged(r, new_text ? asked : "");
}

}  // namespace

void CoachWaitsForKey(const std::string& asked_here) {
  detail::Runtime& r = detail::R();
  const std::string asked = Online(r, asked_here);
  CoachWaits(r, asked, asked == asked_here);
}

void CoachAsksNothing() {
  detail::Runtime& r = detail::R();
  if (r.coach == nullptr || (r.coach->asked.empty() && !r.coach->any_key)) return;
  r.coach->asked.clear();
  r.coach->keys.clear();
  r.coach->any_key = false;
  r.coach->codes.clear();
  CoachChanged(r, "");
}

void CoachSays(const std::string& text, bool play) {
  detail::Runtime& r = detail::R();
  if (r.coach == nullptr || text.empty()) return;
  CoachView& v = *r.coach;
  v.said = text;
  if (play) {
    v.account.push_back(text);
    if (v.account.size() > kAccountPlays) v.account.erase(v.account.begin());
  }
  CoachChanged(r, text);
}

std::optional<char> AskAside(const std::string& name, const std::string& question, const std::string& keys) {
  std::optional<char> answer;
  int status = Run(TheProcess(), name, [&] {
    detail::Runtime& r = detail::R();
    if (!r.host->HasLiveKeyboard() && !detail::ScriptPending()) return;
    // The question goes away however the wait ends (a key, or the window closed).
    struct Shown {
      Host* host;
      ~Shown() {
        host->ShowQuestion("");
        CoachAsksNothing();
      }
    } shown{r.host};
    r.host->ShowQuestion(question);
    CoachAsks(question, keys);
    answer = detail::NextChar();
  }, Start, false);
  if (status != kStatusOk) return std::nullopt;
  return answer;
}

}  // namespace screen
