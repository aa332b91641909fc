// What ends a window's program from outside: a stop signal (SIGINT, SIGTERM) and the loss of
// the X display. Both only raise a flag here; the window host looks at the flags whenever it
// wakes or is polled and ends the program as a closed window does, so nothing more is saved
// than on a quit.
#pragma once

#include <signal.h>

#include <string>

struct SDL_Window;

namespace screen::window_watch {

// SIGINT and SIGTERM set a flag instead of ending the process (SDL's own handlers must be off:
// SDL_HINT_NO_SIGNAL_HANDLERS). A wait on the event queue wakes at the signal when it reaches
// the thread that waits, so helper threads should be started with the signals blocked (see
// BlockedSignals).
void CatchStopSignals();
// The signal caught, or 0.
int CaughtSignal();

// While one lives, SIGINT and SIGTERM are blocked on this thread; threads started meanwhile
// (SDL's audio and helper threads) keep them blocked, so a signal always reaches the waiting
// main thread.
class BlockedSignals {
 public:
  BlockedSignals();
  ~BlockedSignals();
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t saved_;  // the thread's previous signal mask
};

// Watches the X connection of the window (no-op on other video drivers): when the display goes
// away Xlib calls its error handlers, which would end the process with exit(1); the exit's clean-up
// then calls into the dead connection and spins for ever. Here the handlers only raise the flag.
void WatchDisplay(SDL_Window* window);
// Empty while the display is there; else the line saying it was lost.
std::string LostDisplay();

}  // namespace screen::window_watch
