// The window host on a virtual X display: the programs open a 4:3 window titled FIELDCALL that
// shows the picture, F12 writes the screenshot, a key ends the final picture, closing the
// window ends the program (and the launcher's chain).
//
// The outer test starts this binary again under xvfb-run; the inner tests, which run only
// there, drive the window with Xlib as a user would (key events sent to the window, the
// window manager's close request) and read the window's pixels back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "match/driver/play_card.h"
#include "screen/host/window_layout.h"
#include "screen/program.h"
#include "screen/surface/surface.h"
#include "screen/testing.h"
#include "title/title.h"
#include "testing/support.h"

// Xlib last: its macros (None, Bool, Status) would clash with the test framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kInner = "FIELDCALL_XVFB_INNER";

bool Inner() { return std::getenv(kInner) != nullptr; }

std::optional<std::string> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    fs::path candidate = fs::path(p.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

TEST(WindowHost, SmokeUnderXvfb) {
  if (Inner()) GTEST_SKIP() << "already inside xvfb-run";
  std::optional<std::string> xvfb = FindOnPath("xvfb-run");
  if (!xvfb) GTEST_SKIP() << "xvfb-run is not installed";
  if (!fs::exists(testing_support::BinDir() / "fieldcall")) GTEST_SKIP() << "no programs in " << testing_support::BinDir();
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string command = std::string(kInner) + "=1 " + *xvfb + " -a -s '-screen 0 1280x1024x24 -noreset' '" + self +
                        "' --gtest_filter='WindowHostInXvfb.*' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) output += buf;
  int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // The inner tests must really have run, not been skipped.
  EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
  EXPECT_EQ(output.find("[  PASSED  ] 0 tests"), std::string::npos) << output;
}

// ------------------------------------------------------------------ inside the virtual display

class Program {
 public:
  // Starts the program in dir, in a window unless settings say otherwise ("NAME=value"), with
  // its arguments and, when err is given, its error stream written there.
  Program(const std::string& name, const fs::path& dir, const std::vector<std::string>& settings = {},
          const std::vector<std::string>& args = {}, const fs::path& err = {}) {
    std::string exe = (testing_support::BinDir() / name).string();
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(100);
      if (!err.empty() && !freopen(err.c_str(), "w", stderr)) _exit(102);
      for (const char* v : {"FIELDCALL_CLOCK", "FIELDCALL_KEYS", "FIELDCALL_KEYS_FILE", "FIELDCALL_SCREENSHOT",
                            "FIELDCALL_TRACE", "FIELDCALL_SEED", kInner}) {
        unsetenv(v);
      }
      setenv("FIELDCALL_VIDEO", "window", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      for (const std::string& setting : settings) {
        std::size_t eq = setting.find('=');
        setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
      }
      std::vector<char*> argv{exe.data()};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(101);
    }
  }
  ~Program() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status, once the program has ended within the time given.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!status_ && std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(20ms);
      }
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Windows come and go while the tests look at them (a program ending, SDL's short-lived helper
// windows), so a request about a window that has just gone is not an error here; Xlib's default
// handler would end the whole test binary.
int IgnoreVanishedWindows(Display*, XErrorEvent* event) {
  if (event->error_code == BadWindow || event->error_code == BadDrawable || event->error_code == BadMatch) return 0;
  char text[256];
  XGetErrorText(event->display, event->error_code, text, sizeof text);
  ADD_FAILURE() << "X error: " << text;
  return 0;
}

class WindowHostInXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Inner()) GTEST_SKIP() << "runs inside xvfb-run only";
    XSetErrorHandler(IgnoreVanishedWindows);
    // The server may still be taking the last test's clients down: try for a while.
    for (int attempt = 0; attempt < 50 && !display_; ++attempt) {
      display_ = XOpenDisplay(nullptr);
      if (!display_) std::this_thread::sleep_for(100ms);
    }
    ASSERT_NE(display_, nullptr) << "no X display";
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

  // The program's top-level window, once it is mapped (not the one given: another program's).
  Window FindWindow(std::chrono::milliseconds limit, Window other = 0) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      Window root_return, parent;
      Window* children = nullptr;
      unsigned int n = 0;
      if (XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
          char* name = nullptr;
          XWindowAttributes attributes;
          bool match = XFetchName(display_, children[i], &name) && name && std::string(name) == "FIELDCALL" &&
                       XGetWindowAttributes(display_, children[i], &attributes) &&
                       attributes.map_state == IsViewable && children[i] != other;
          if (name) XFree(name);
          if (match) {
            Window w = children[i];
            XFree(children);
            return w;
          }
        }
        if (children) XFree(children);
      }
      std::this_thread::sleep_for(50ms);
    }
    return 0;
  }

  // The colour at a point of the shown 640x350 picture, read from the window.
  std::uint32_t PictureColour(Window w, int x, int y) {
    XWindowAttributes a;
    XGetWindowAttributes(display_, w, &a);
    // The picture fills the largest 4:3 rectangle beside or above the coach, above the hint strip.
    screen::PictureLayout p = screen::LayoutWindow(a.width, a.height).picture;
    int wx = p.x + (2 * x + 1) * p.width / (2 * screen::kWidth);
    int wy = p.y + (2 * y + 1) * p.height / (2 * screen::kHeight);
    XImage* image = XGetImage(display_, w, wx, wy, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFFu;
    std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
  }

  // Waits until the window shows colour at (x, y) of the picture.
  bool Shows(Window w, int x, int y, std::uint32_t colour, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (PictureColour(w, x, y) == colour) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  void SendKey(Window w, int type, KeySym sym, unsigned int state) {
    XKeyEvent e{};
    e.type = type;
    e.display = display_;
    e.window = w;
    e.root = DefaultRootWindow(display_);
    e.subwindow = None;
    e.time = CurrentTime;
    e.same_screen = True;
    e.state = state;
    e.keycode = XKeysymToKeycode(display_, sym);
    XSendEvent(display_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
  }

  // A key pressed and released, with the system's Num Lock off; with shift, Shift is held.
  void Key(Window w, KeySym sym, bool shift = false) {
    if (shift) SendKey(w, KeyPress, XK_Shift_L, 0);
    unsigned int state = shift ? ShiftMask : 0;
    SendKey(w, KeyPress, sym, state);
    SendKey(w, KeyRelease, sym, state);
    if (shift) SendKey(w, KeyRelease, XK_Shift_L, ShiftMask);
    XFlush(display_);
  }

  // What the window manager sends when the user clicks the close button.
  void Close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &e);
    XFlush(display_);
  }

  // The league files the build puts beside the programs.
  void CopyLeague() {
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) fs::copy_file(testing_support::BinDir() / f, dir_ / f);
  }

  Display* display_ = nullptr;
  testing_support::TempDir temp_{"window", false};
  const fs::path& dir_ = temp_.path();
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits until the file holds the text at or after offset from (a program's trace is written
// whenever it waits); where it stands, or npos.
std::size_t WaitForText(const fs::path& p, const std::string& text, std::chrono::milliseconds limit,
                        std::size_t from = 0) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    std::size_t at = ReadFile(p).find(text, from);
    if (at != std::string::npos) return at;
    std::this_thread::sleep_for(50ms);
  }
  return std::string::npos;
}

// The title in a window: 4:3, the red page with its blue boxes, F12 writes exactly the picture
// a headless screenshot holds, and a key ends the program normally.
TEST_F(WindowHostInXvfb, TitleShowsItsPageAndEndsOnAKey) {
  Program title("title", dir_);
  Window w = FindWindow(10s);
  ASSERT_NE(w, 0u) << "no window titled FIELDCALL";
  XWindowAttributes a;
  XGetWindowAttributes(display_, w, &a);
  // A 4:3 picture as high as the window but for the hint strip, and the coach beside it.
  const screen::WindowLayout layout = screen::LayoutWindow(a.width, a.height);
  EXPECT_TRUE(layout.beside) << a.width << "x" << a.height;
  EXPECT_EQ(layout.picture.height, a.height - screen::kHintStripHeight) << a.width << "x" << a.height;
  // Row 8 is red page; row 18 is inside the lower frame (blue); row 4 holds the green title.
  ASSERT_TRUE(Shows(w, 320, 7 * 14 + 7, screen::ColourRgb(4), 10s));
  EXPECT_EQ(PictureColour(w, 320, 17 * 14 + 7), screen::ColourRgb(1));
  EXPECT_FALSE(title.Wait(300ms)) << "the final picture must stay until a key";

  Key(w, XK_F12);
  fs::path shot = dir_ / "fieldcall-001.png";
  for (int i = 0; i < 100 && !fs::exists(shot); ++i) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(fs::exists(shot));  // written under a temporary name and renamed: complete
  {
    screen::testing::Session session;
    ASSERT_EQ(session.Run(title::RunTitle), screen::kStatusOk);
    fs::path headless = dir_ / "headless.png";
    ASSERT_TRUE(screen::WritePng(session.surface(), headless.c_str()));
    EXPECT_EQ(ReadFile(shot), ReadFile(headless));
  }
  Key(w, XK_F12);  // a second screenshot takes the next free name
  fs::path second = dir_ / "fieldcall-002.png";
  for (int i = 0; i < 100 && !fs::exists(second); ++i) std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(fs::exists(second));
  EXPECT_FALSE(title.Wait(200ms)) << "F12 must not end the final picture";

  Key(w, XK_space);
  EXPECT_EQ(title.Wait(10s), std::optional<int>(screen::kStatusOk));
}

// A window of another shape keeps the picture 4:3, centred between black bars.
TEST_F(WindowHostInXvfb, ResizedWindowKeepsThePictureShape) {
  Program title("title", dir_);
  Window w = FindWindow(10s);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(Shows(w, 320, 7 * 14 + 7, screen::ColourRgb(4), 10s));
  XResizeWindow(display_, w, 1000, 500);
  XFlush(display_);
  // The picture is now 642x482 at the left edge (the strip takes the rest of the height), the
  // coach's panel beside it: the red page reaches the picture's right edge, not beyond.
  auto at = [&](int x, int y) {
    XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFFu;
    auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
  };
  bool resized = false;
  for (int i = 0; i < 100 && !resized; ++i) {
    resized = at(3, 250) == screen::ColourRgb(4) && at(900, 250) == 0x000000u && at(638, 250) == screen::ColourRgb(4);
    if (!resized) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(resized);
  EXPECT_EQ(at(646, 250), 0x000000u);
  EXPECT_EQ(at(700, 490), 0x000000u);
  Key(w, XK_Escape);
  EXPECT_EQ(title.Wait(10s), std::optional<int>(screen::kStatusOk));
}

TEST_F(WindowHostInXvfb, ClosingTheWindowEndsTheProgram) {
  Program title("title", dir_);
  Window w = FindWindow(10s);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(Shows(w, 320, 7 * 14 + 7, screen::ColourRgb(4), 10s));
  Close(w);
  EXPECT_EQ(title.Wait(5s), std::optional<int>(screen::kStatusClosed));
}

// The launcher keeps one window: after a key ends the title the set-up program runs in it, and
// closing the window then stops the chain instead of starting the match.
TEST_F(WindowHostInXvfb, LauncherStopsWhenTheWindowIsClosed) {
  CopyLeague();
  Program chain("fieldcall", dir_);
  Window w = FindWindow(10s);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(Shows(w, 320, 7 * 14 + 7, screen::ColourRgb(4), 10s));
  Key(w, XK_space);
  // The red page gives way to the league screen's black in the same window.
  EXPECT_TRUE(Shows(w, 320, 7 * 14 + 7, 0x000000u, 10s));
  EXPECT_EQ(FindWindow(1s), w);
  Close(w);
  // The player quit: the launcher ends normally without starting the match.
  EXPECT_EQ(chain.Wait(5s), std::optional<int>(screen::kStatusOk));
  EXPECT_FALSE(fs::exists(dir_ / "GAME.DAT"));
}

// Typed keys reach the set-up program's number prompt as typed: digits, Backspace, Enter.
TEST_F(WindowHostInXvfb, SetupReadsATypedLine) {
  CopyLeague();
  fs::path trace = dir_ / "trace.tsv";
  Program setup("teamsetup", dir_, {"FIELDCALL_TRACE=" + trace.string()});
  Window w = FindWindow(10s);
  ASSERT_NE(w, 0u);
  ASSERT_NE(WaitForText(trace, "\t? \n", 10s), std::string::npos) << ReadFile(trace);
  const std::pair<KeySym, const char*> keys[] = {
      {XK_1, "KEY\t1"}, {XK_2, "KEY\t2"}, {XK_BackSpace, "KEY\t{Backspace}"}, {XK_1, "KEY\t1"},
      {XK_Return, "KEY\t{Enter}"},
  };
  std::size_t from = 0;
  for (const auto& [sym, read] : keys) {
    Key(w, sym);
    // Each key is read once, in the order typed.
    std::size_t at = WaitForText(trace, read, 10s, from);
    ASSERT_NE(at, std::string::npos) << read << "\n" << ReadFile(trace);
    from = at + 1;
  }
  Close(w);
  EXPECT_EQ(setup.Wait(5s), std::optional<int>(screen::kStatusClosed));
}

// Live keys as the match reads them: the match turns the lock keys on, so letters come as
// capitals (Shift gives the small letter) and the keypad types digits although the system's
// Num Lock is off; a function key runs its trap while an animation plays.
TEST_F(WindowHostInXvfb, MatchReadsLiveKeysWithTheLockKeysOn) {
  CopyLeague();
  {
    Program setup("teamsetup", dir_, {"FIELDCALL_VIDEO=headless", "FIELDCALL_KEYS=11{Enter}31{Enter}YN"});
    ASSERT_EQ(setup.Wait(10s), std::optional<int>(screen::kStatusOk));
  }
  fs::path trace = dir_ / "trace.tsv";
  Program game("game", dir_, {"FIELDCALL_TRACE=" + trace.string()});
  Window w = FindWindow(10s);
  ASSERT_NE(w, 0u);
  ASSERT_NE(WaitForText(trace, "MODE\t9", 10s), std::string::npos);
  struct Step {
    KeySym sym;
    bool shift;
    const char* read;
  };
  const Step steps[] = {
      {XK_n, false, "KEY\tN"},         // no restart
      {XK_p, true, "KEY\tp"},          // two players
      {XK_h, false, "KEY\tH"},         // heads
      {XK_KP_End, false, "KEY\t1"},    // "any key": keypad 1 with the system's Num Lock off
      {XK_F7, false, "KEY\t{F7}"},     // sound off, during the kick-off
  };
  for (const Step& step : steps) {
    Key(w, step.sym, step.shift);
    EXPECT_NE(WaitForText(trace, step.read, 10s), std::string::npos) << step.read << "\n" << ReadFile(trace);
  }
  Close(w);
  EXPECT_EQ(game.Wait(5s), std::optional<int>(screen::kStatusClosed));
}

// Every pixel of the window, row by row (0xRRGGBB).
struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

Capture CaptureWindow(Display* display, Window w) {
  Capture c;
  XWindowAttributes a;
  XGetWindowAttributes(display, w, &a);
  XImage* image = XGetImage(display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return c;
  c.width = a.width;
  c.height = a.height;
  c.rgb.resize(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      c.rgb[static_cast<std::size_t>(y * c.width + x)] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
  }
  XDestroyImage(image);
  return c;
}

// Pixels of the picture (outside the rectangle skip) that differ between the captures.
int PictureDifferences(const Capture& a, const Capture& b, const screen::AsideRect& skip) {
  screen::PictureLayout p = screen::LayoutWindow(a.width, a.height).picture;
  int n = 0;
  for (int y = p.y; y < p.y + p.height; ++y) {
    for (int x = p.x; x < p.x + p.width; ++x) {
      bool skipped = x >= skip.x && x < skip.x + skip.width && y >= skip.y && y < skip.y + skip.height;
      if (!skipped && a.at(x, y) != b.at(x, y)) ++n;
    }
  }
  return n;
}

// Lit pixels where the coach stands, beside or under the picture.
int CoachPixels(const Capture& c) {
  screen::AsideRect r = screen::LayoutWindow(c.width, c.height).coach;
  int n = 0;
  for (int y = r.y; y < std::min(c.height, r.y + r.height); ++y) {
    for (int x = r.x; x < std::min(c.width, r.x + r.width); ++x) n += c.at(x, y) != 0;
  }
  return n;
}

// Pixels of the picture's rows 1 to 7 (the scoreboard, the side panels and the message row)
// that differ between the captures.
int TopRowDifferences(const Capture& a, const Capture& b) {
  screen::PictureLayout p = screen::LayoutWindow(a.width, a.height).picture;
  screen::AsideRect field = screen::CardArea(p);
  int n = 0;
  for (int y = p.y; y < field.y; ++y) {
    for (int x = p.x; x < p.x + p.width; ++x) n += a.at(x, y) != b.at(x, y);
  }
  return n;
}

// F11 shows the play card over the field band and hides it again; the picture outside the card
// is untouched (rows 1 to 7 always), F12's screenshot never holds the card, and F11 never
// reaches the program. The coach says a key is awaited for as long as the picture waits.
TEST_F(WindowHostInXvfb, PlayCardAndHintStayOutOfThePicture) {
  CopyLeague();
  fs::path trace = dir_ / "trace.tsv";
  Program chain("fieldcall", dir_, {"FIELDCALL_TRACE=" + trace.string()});
  Window w = FindWindow(10s);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(Shows(w, 320, 7 * 14 + 7, screen::ColourRgb(4), 10s));
  std::this_thread::sleep_for(200ms);
  Capture plain = CaptureWindow(display_, w);
  ASSERT_GT(plain.width, 0);
  EXPECT_GT(CoachPixels(plain), 0) << "the coach does not say that a key is awaited";

  // The card stands over the field band: the scoreboard rows and row 7 stay as they were, at
  // the default size and at 640x480.
  // Then full screen (Alt+Enter), which without a window manager too is the display's size.
  for (int size = 0; size < 3; ++size) {
    if (size > 0) {
      const int want = size == 1 ? 640 : 1280;
      if (size == 1) {
        XResizeWindow(display_, w, 640, 480);
      } else {
        SendKey(w, KeyPress, XK_Alt_L, 0);
        SendKey(w, KeyPress, XK_Return, Mod1Mask);
        SendKey(w, KeyRelease, XK_Return, Mod1Mask);
        SendKey(w, KeyRelease, XK_Alt_L, Mod1Mask);
      }
      XFlush(display_);
      for (int i = 0; i < 100 && (plain.width != want || PictureColour(w, 320, 7 * 14 + 7) != screen::ColourRgb(4)); ++i) {
        std::this_thread::sleep_for(50ms);
        plain = CaptureWindow(display_, w);
      }
      std::this_thread::sleep_for(200ms);
      plain = CaptureWindow(display_, w);
      ASSERT_EQ(plain.width, want);
    }
    SCOPED_TRACE(std::to_string(plain.width) + "x" + std::to_string(plain.height));
    screen::AsidePicture card = screen::PaintAside(match::PlayCardLines(), 1, 255, 11);
    screen::AsideRect card_at =
        screen::PlaceAside(screen::CardArea(screen::LayoutWindow(plain.width, plain.height).picture), card.width, card.height, 4);
    const screen::AsideRect none{};
    Key(w, XK_F11);
    Capture shown;
    for (int i = 0; i < 100; ++i) {
      shown = CaptureWindow(display_, w);
      if (PictureDifferences(plain, shown, none) > 0) break;
      std::this_thread::sleep_for(50ms);
    }
    // The card is there, only the card differs from the picture, and never in rows 1 to 7.
    EXPECT_GT(PictureDifferences(plain, shown, none), card_at.width * card_at.height / 4);
    EXPECT_EQ(PictureDifferences(plain, shown, card_at), 0);
    EXPECT_EQ(TopRowDifferences(plain, shown), 0);
    // Its frame stands where the layout puts it.
    EXPECT_EQ(shown.at(card_at.x, card_at.y + card_at.height / 2), screen::ColourRgb(11));
    if (size == 0) {
      Key(w, XK_F12);
      fs::path shot = dir_ / "fieldcall-001.png";
      for (int i = 0; i < 100 && !fs::exists(shot); ++i) std::this_thread::sleep_for(50ms);
      ASSERT_TRUE(fs::exists(shot));
      screen::testing::Session session;
      ASSERT_EQ(session.Run(title::RunTitle), screen::kStatusOk);
      fs::path headless = dir_ / "headless.png";
      ASSERT_TRUE(screen::WritePng(session.surface(), headless.c_str()));
      EXPECT_EQ(ReadFile(shot), ReadFile(headless)) << "the screenshot holds what the program drew, no card";
      EXPECT_FALSE(chain.Wait(200ms)) << "F11 and F12 must not end the final picture";
    }
    Key(w, XK_F11);
    Capture hidden;
    for (int i = 0; i < 100; ++i) {
      hidden = CaptureWindow(display_, w);
      if (PictureDifferences(plain, hidden, none) == 0) break;
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(PictureDifferences(plain, hidden, none), 0) << "the second F11 hides the card";
  }

  // The coach says a key is awaited for as long as the picture waits, not a few seconds.
  std::this_thread::sleep_for(6s);
  Capture later = CaptureWindow(display_, w);
  EXPECT_GT(CoachPixels(later), 0);
  EXPECT_EQ(PictureDifferences(plain, later, {}), 0);

  // A key goes on to the set-up program; there F11 shows the card again and the program reads
  // only the digit typed after it.
  Key(w, XK_space);
  ASSERT_NE(WaitForText(trace, "\t? \n", 10s), std::string::npos) << ReadFile(trace);
  Key(w, XK_F11);
  Key(w, XK_1);
  std::size_t at = WaitForText(trace, "KEY\t", 10s);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(ReadFile(trace).substr(at, 6), "KEY\t1\n");
  Close(w);
  EXPECT_EQ(chain.Wait(5s), std::optional<int>(screen::kStatusOk));
}

// Lit pixels of colour in the strip under the picture, where the room stands.
int StripPixels(const Capture& c, std::uint32_t colour) {
  screen::AsideRect r = screen::HintStrip(screen::LayoutWindow(c.width, c.height).picture, c.width);
  int n = 0;
  for (int y = r.y; y < std::min(c.height, r.y + r.height); ++y) {
    for (int x = r.x; x < std::min(c.width, r.x + r.width); ++x) n += c.at(x, y) == colour;
  }
  return n;
}

// A match on two machines through a relay: the creator's window shows the room in the strip
// under the picture, also mid-match and at 640x480, never over the picture; the joiner's window
// holds each program's last picture for his own key, and his coach says so instead of making him
// wait for the other player.
TEST_F(WindowHostInXvfb, OnlineRoomStaysUnderThePictureAndTheLastPictureWaitsForThisPlayer) {
  Program relay("fieldcall-relay", dir_, {}, {"--listen", "127.0.0.1:0"}, dir_ / "relay.err");
  std::string url;
  for (int i = 0; i < 200 && url.empty(); ++i) {
    const std::string err = ReadFile(dir_ / "relay.err");
    const std::size_t at = err.find("listening on ");
    if (at != std::string::npos && err.find('\n', at) != std::string::npos) {
      url = "ws://" + err.substr(at + 13, err.find('\n', at) - at - 13);
    }
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_FALSE(url.empty()) << ReadFile(dir_ / "relay.err");
  for (const char* side : {"a", "b"}) {
    fs::create_directories(dir_ / side);
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) fs::copy_file(testing_support::BinDir() / f, dir_ / side / f);
  }
  // The creator's script plays him to the first call, the joiner's (the home club's defence);
  // the virtual clock runs the animations at ten times their pace.
  Program creator("fieldcall", dir_, {"FIELDCALL_SEED=5", "FIELDCALL_CLOCK=virtual", "FIELDCALL_KEYS=11{Enter}31{Enter}YNPNxH"},
                  {"--data", (dir_ / "a").string(), "--online", url}, dir_ / "a.err");
  Window w = FindWindow(10s);
  ASSERT_NE(w, 0u);
  std::string room;
  for (int i = 0; i < 200 && room.empty(); ++i) {
    const std::string err = ReadFile(dir_ / "a.err");
    if (err.rfind("room ", 0) == 0 && err.find('\n') != std::string::npos) room = err.substr(5, err.find('\n') - 5);
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_FALSE(room.empty()) << ReadFile(dir_ / "a.err");
  // The field, drawn once the match has come to the joiner's call (the message row's prompt).
  ASSERT_TRUE(Shows(w, 380, 140, screen::ColourRgb(2), 20s)) << std::hex << PictureColour(w, 380, 140);
  std::this_thread::sleep_for(300ms);
  const std::uint32_t code_colour = screen::ColourRgb(14);
  for (int size = 0; size < 2; ++size) {
    if (size == 1) {
      XResizeWindow(display_, w, 640, 480);
      XFlush(display_);
      for (int i = 0; i < 100 && CaptureWindow(display_, w).width != 640; ++i) std::this_thread::sleep_for(50ms);
      std::this_thread::sleep_for(300ms);
    }
    Capture c = CaptureWindow(display_, w);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Sixteen letters and digits of the code in yellow, under the picture.
    EXPECT_GT(StripPixels(c, code_colour), 16 * 8) << "no room under the picture";
    EXPECT_EQ(PictureColour(w, 380, 140), screen::ColourRgb(2));
  }

  Program joiner("fieldcall", dir_, {"FIELDCALL_CLOCK=virtual", "FIELDCALL_COACH=" + (dir_ / "b.coach").string()},
                 {"--data", (dir_ / "b").string(), "--online", url, "--room", room}, dir_ / "b.err");
  Window v = FindWindow(10s, w);
  ASSERT_NE(v, 0u);
  // The title's and the set-up's last pictures: each waits for a key of the joiner's own.
  for (int held = 1; held <= 2; ++held) {
    std::size_t at = std::string::npos;
    for (int i = 0; i < 200; ++i) {
      const std::string coach = ReadFile(dir_ / "b.coach");
      std::size_t from = 0;
      int n = 0;
      while ((from = coach.find("\tPress any key to go on.\n", from)) != std::string::npos) ++n, ++from;
      if (n >= held) {
        at = 0;
        break;
      }
      std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(at, std::string::npos) << ReadFile(dir_ / "b.coach");
    Key(v, XK_space);
  }
  ASSERT_NE(WaitForText(dir_ / "b.coach", "is on defence and calls first", 20s), std::string::npos) << ReadFile(dir_ / "b.coach");
  EXPECT_EQ(ReadFile(dir_ / "b.coach").find("waiting for the other player: Press any key"), std::string::npos);
}

}  // namespace
