// Stop signals and a lost X display for the window host (see window_watch.h).
// The browser build has no window host and compiles none of it.
#if !defined(__EMSCRIPTEN__)
#include "screen/host/window_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

// Xlib's types last (its macros None, Bool, Status would clash with names above).
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace screen::window_watch {
namespace {

volatile std::sig_atomic_t g_signal = 0;
std::atomic<bool> g_display_lost{false};
std::string g_display_name;

// The signal handler's byte goes down this pipe to the waker thread (fds[1] written, fds[0] read).
int g_wake[2] = {-1, -1};

extern "C" void OnStopSignal(int sig) {
  g_signal = sig;
  if (g_wake[1] >= 0) {
    const char byte = 1;
    ssize_t ignored = ::write(g_wake[1], &byte, 1);  // a full pipe already holds a wake-up
    (void)ignored;
  }
}

// SDL may retry its wait on the event queue after a signal, and a handler may not call SDL: this
// thread turns the handler's byte into an event, which wakes the wait at once.
void WakeOnSignals() {
  for (;;) {
    char byte;
    const ssize_t n = ::read(g_wake[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
  }
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's handler prints a line and exits; this one returns, and so does the exit handler, after
// which Xlib closes the connection and every later call on it does nothing.
extern "C" int OnIoError(Display*) {
  g_display_lost = true;
  return 0;
}
extern "C" void OnIoErrorExit(Display*, void*) { g_display_lost = true; }
#endif

}  // namespace

void CatchStopSignals() {
  if (g_wake[0] >= 0) return;
  if (::pipe2(g_wake, O_CLOEXEC) != 0) {
    g_wake[0] = g_wake[1] = -1;
  } else {
    ::fcntl(g_wake[1], F_SETFL, O_NONBLOCK);
    BlockedSignals blocked;  // the thread never takes a signal itself
    std::thread(WakeOnSignals).detach();
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes go on after the signal; a wait on the event queue (poll) still wakes.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int CaughtSignal() { return g_signal; }

BlockedSignals::BlockedSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, &saved_);
}

BlockedSignals::~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

void WatchDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Xlib is the one SDL has loaded: taken from it rather than linked, so a program without a
  // window never loads it. An Xlib older than 1.7 has no exit handler: nothing is watched.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
  using SetExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
  auto set_handler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  auto set_exit_handler = reinterpret_cast<SetExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
  if (set_handler && set_exit_handler) {
    const char* name = SDL_getenv("DISPLAY");
    g_display_name = name ? name : "";
    set_handler(OnIoError);
    set_exit_handler(info.info.x11.display, OnIoErrorExit, nullptr);
  }
  dlclose(xlib);  // the reference NOLOAD took; SDL keeps its own
#else
  (void)window;
#endif
}

std::string LostDisplay() {
  if (!g_display_lost) return "";
  return "the display " + g_display_name + " went away: the program ends";
}

}  // namespace screen::window_watch
#endif
