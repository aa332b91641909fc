// The seam between the services and the outside world. Everything that depends on a window,
// an audio device or a real clock sits behind this interface; the services own the emulated
// screen, the tone queue model, the key script and the trace, and talk to a host only here.
//
// Implementations: the window host (SDL2), the headless host (no window, no audio, optionally
// a virtual clock) and, in the browser build, the web host (the page's canvas, keyboard and
// Web Audio). Hosts never draw from the game's random numbers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/host/aside_text.h"
#include "screen/surface/surface.h"

namespace screen {

// The coach: plain words outside the picture on what is asked now and what just happened, fed
// by observers of the programs, never by the surface, so no program, trace or screenshot sees it.
struct CoachView {
  std::string asked;                 // whose question it is and what to type ("" when none)
  std::string keys;                  // the keys the question takes, as typed ('\r' Enter,
                                     // '\b' Backspace); "" when it takes any key or none
  bool any_key = false;              // the program waits for any key to go on
  std::string said;                  // the latest thing that happened ("" when nothing new)
  std::vector<std::string> account;  // the running account of the last plays, oldest first
  std::vector<AsideLine> codes;      // the codes of the question being asked, for a panel
};

struct KeyEvent {
  enum class Kind { Char, Function, Quit };
  Kind kind = Kind::Char;
  char ch = 0;        // Kind::Char: the character ('\r' Enter, '\b' Backspace, '\x1b' Escape)
  int function = 0;   // Kind::Function: 1..10
};

class Host {
 public:
  virtual ~Host() = default;

  // Program time in seconds since the host was made. Real clock: monotonic, never the time of
  // day. Virtual clock: moves only when the services wait (WaitUntil).
  virtual double Now() = 0;

  // Called when the program waits and the surface changed since the last call (and at the end
  // of a program). The host copies what it needs; the surface stays owned by the services.
  virtual void Present(const Surface& surface) = 0;

  // Waits until program time until_s, or until a live key event is available when wake_on_key
  // is true. Sleeps on the event queue (waking for the blink of text characters); never spins.
  // Virtual clock: advances Now() to until_s at once.
  virtual void WaitUntil(double until_s, bool wake_on_key) = 0;

  // The next live key event, if one is waiting (never blocks). Headless hosts have none.
  // Once the window has been closed (also during HoldFinalPicture) every call returns Quit:
  // the services end the program at once and the launcher starts no further program.
  virtual std::optional<KeyEvent> PollKey() = 0;

  // Why PollKey says Quit when the window was not closed: the stop signal caught (SIGINT,
  // SIGTERM; 0 for none), or a line saying the display was lost ("" for none). Hosts that
  // leave the signals to their default action and have no display report neither.
  virtual int StopSignal() const { return 0; }
  virtual std::string LostDisplay() const { return ""; }

  // True when live keys can arrive (a window); false headless, where a used-up key script
  // ends the program.
  virtual bool HasLiveKeyboard() const = 0;

  // Appends a square-wave tone to the host's audio queue; tones play back to back. Headless
  // hosts ignore it (the services keep the timing model).
  virtual void QueueTone(float frequency_hz, double duration_s) = 0;

  // Caps Lock / Num Lock emulation for live keys (letters as capitals, keypad as digits).
  virtual void SetLockKeys(bool on) = 0;

  // The program has ended on its own: a window keeps the last picture up until a key is
  // pressed or the window is closed; headless returns at once.
  virtual void HoldFinalPicture(const Surface& surface) = 0;

  // Help beside the emulated screen; a host without a window shows none of it. None of it is
  // ever drawn into the surface, so no program, trace or screenshot sees it.
  // The play card F11 shows and hides over the picture (no lines: F11 does nothing).
  virtual void SetPlayCard(const std::vector<AsideLine>& lines) { (void)lines; }
  // A short hint in the strip outside the picture; it fades after a few seconds.
  virtual void ShowHint(const std::string& text) { (void)text; }
  // The room of a match on two machines, shown for as long as the match lasts: its code, and
  // the line that tells the other player how to join it (an empty code: none).
  virtual void ShowRoom(const std::string& code, const std::string& line) { (void)code, (void)line; }
  // A question in a box over the picture until it is called with an empty text.
  virtual void ShowQuestion(const std::string& text) { (void)text; }
  // The coach's view, whenever it changes.
  virtual void SetCoach(const CoachView& view) { (void)view; }
  // True when the host shows the coach (programs then make one).
  virtual bool ShowsCoach() const { return false; }
};

// Makes the window host (SDL2); nullptr with a message in error when no window can be opened.
// The browser build makes the web host here: the page is its window.
std::unique_ptr<Host> MakeWindowHost(bool virtual_clock, std::string& error);
// Makes the headless host.
std::unique_ptr<Host> MakeHeadlessHost(bool virtual_clock);
// A host over inner whose program time runs at the viewer's pace: space pauses it and lets it
// go on, F6 doubles its speed and back (neither key reaches the program).
std::unique_ptr<Host> MakePacedHost(std::unique_ptr<Host> inner);

}  // namespace screen
