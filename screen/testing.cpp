/*
 * Gives a test its own screen services: a host, a surface and a trace, tied together by a Runtime
 * that is made current for the lifetime of the Session. Code under test reaches them through that
 * current runtime, while the accessors read the same objects directly. Run turns the ProgramStop
 * exception that ends a program into an exit status. The destructor makes the earlier runtime
 * current again, so nested sessions must end in reverse order.
 */
#include "screen/testing.h"

#include <new>
#include <stdexcept>

#include "screen/services/runtime.h"

namespace screen::testing {

// The runtime holds plain pointers to the host, surface and trace beside it. It is declared after
// them and so destroyed first, and the heap allocation keeps their addresses fixed.
struct Session::State {
  std::unique_ptr<Host> host;
  Surface surface;
  Trace trace;
  detail::Runtime runtime;
  detail::Runtime* previous = nullptr;
};

Session::Session(std::string_view keys) : Session([&] {
    Options o;
    o.keys = std::string(keys);
    return o;
  }()) {}

Session::Session(Options options) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.host = options.host ? std::move(options.host) : MakeHeadlessHost(options.virtual_clock);
  s.trace.set_capture(true);
  detail::Runtime& r = s.runtime;
  r.host = s.host.get();
  r.surface = &s.surface;
  r.trace = &s.trace;
  r.settings.headless = !s.host->HasLiveKeyboard();
  r.settings.virtual_clock = options.virtual_clock;
  r.settings.seed = options.seed;
  r.settings.draw = options.draw;
  r.settings.playlog_path = options.playlog_path;
  // An empty script leaves the setting at its default.
  if (!options.keys.empty()) r.settings.keys = options.keys;
  s.previous = detail::SetCurrent(&r);
  r.catching = true;
  try {
    detail::ResetProgramState(r, r.settings.keys);
  } catch (const detail::ProgramStop& stop) {
    // The destructor does not run when this constructor throws, so the previous runtime is
    // restored by hand before State is freed.
    detail::SetCurrent(s.previous);
    throw std::invalid_argument("testing::Session: " + stop.message);
  }
}

Session::~Session() { detail::SetCurrent(state_->previous); }

// Only ProgramStop is caught. Another exception from fn passes through to the caller, and no END
// line is written.
int Session::Run(const std::function<void()>& fn) {
  detail::Runtime& r = state_->runtime;
  int status = kStatusOk;
  fatal_message_.clear();
  try {
    fn();
  } catch (const detail::ProgramStop& stop) {
    switch (stop.why) {
      case detail::ProgramStop::Why::End: status = kStatusOk; break;
      case detail::ProgramStop::Why::Fatal: status = kStatusFatal; fatal_message_ = stop.message; break;
      case detail::ProgramStop::Why::Exhausted: status = kStatusExhausted; fatal_message_ = stop.message; break;
      case detail::ProgramStop::Why::Quit: status = kStatusClosed; break;
      // The shell's convention for death by signal: signal 2 gives 130.
      case detail::ProgramStop::Why::Signal: status = 128 + stop.signal; break;
    }
  }
  r.in_handler = false;
  r.trace->Write(detail::Now(), "END", {std::to_string(status)});
  return status;
}

const Surface& Session::surface() const { return state_->surface; }

int Session::Pixel(int x, int y) const {
  // Surface::Pixel does not check its arguments: x = 640, y = 0 would quietly read the first pixel
  // of the next row.
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) throw std::out_of_range("Session::Pixel");
  return state_->surface.Pixel(x, y);
}

const Cell& Session::CellAt(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) throw std::out_of_range("Session::CellAt");
  return state_->surface.At(row, column);
}

// The characters are raw code page 437 bytes, and column 1 is at index 0. A row outside 1 to 25
// throws through CellAt.
std::string Session::RowText(int row) const {
  std::string out;
  for (int c = 1; c <= kColumns; ++c) out += static_cast<char>(CellAt(row, c).code);
  return out;
}

int Session::CursorRow() const { return state_->runtime.row; }
int Session::CursorColumn() const { return state_->runtime.column; }

int Session::CountPixels(int colour) const {
  int n = 0;
  for (std::uint8_t p : state_->surface.pixels) n += p == colour;
  return n;
}

const std::vector<std::string>& Session::TraceLines() const { return state_->trace.lines(); }

std::vector<std::string> Session::Events() const {
  std::vector<std::string> out;
  for (const std::string& line : state_->trace.lines()) {
    std::size_t tab = line.find('\t');
    // Cuts only up to the first tab: "0.250\tKEY\ta" becomes "KEY\ta".
    out.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
  }
  return out;
}

void Session::ClearTrace() { state_->trace.clear_lines(); }

void Session::ScriptRnd(std::vector<float> values) {
  detail::Runtime& r = state_->runtime;
  r.scripted_rnd = std::move(values);
  // Starting over at 0 also resets what RndUsed reports.
  r.scripted_pos = 0;
  r.rnd_scripted = true;
}

std::size_t Session::RndUsed() const { return state_->runtime.scripted_pos; }

double Session::Now() const { return state_->host->Now(); }

Host& Session::host() { return *state_->host; }

}  // namespace screen::testing
