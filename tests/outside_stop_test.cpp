// Every program ends when it is stopped from outside while it waits (promptly: a fraction of a
// second, measured by hand; the tests allow a loaded machine): its X display going away, or
// SIGTERM / SIGINT, in a window or headless. A lost display is one line and
// status 1; a signal ends the process by that signal once the trace is closed, and nothing is
// saved that a quit would not save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A started process, killed and reaped at the end if it is still there.
class Child {
 public:
  explicit Child(const std::function<void()>& exec) {
    pid_ = fork();
    if (pid_ == 0) {
      exec();
      _exit(101);
    }
  }
  ~Child() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // The wait status once the process has ended within limit.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!status_ && Clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
      } else {
        std::this_thread::sleep_for(5ms);
      }
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A virtual X display of its own (Xvfb picks a free number and writes it down a pipe).
struct Display {
  std::unique_ptr<Child> server;
  std::string name;
};
std::optional<Display> StartDisplay() {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  Display d;
  d.server = std::make_unique<Child>([&] {
    close(fds[0]);
    if (!freopen("/dev/null", "w", stderr)) _exit(102);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
  });
  close(fds[1]);
  char buf[16] = {};
  const ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  if (n <= 0) return std::nullopt;
  d.name = ":" + std::string(buf, static_cast<std::size_t>(n - (buf[n - 1] == '\n' ? 1 : 0)));
  return d;
}

bool HaveXvfb() { return std::system("command -v Xvfb > /dev/null 2>&1") == 0; }

class OutsideStop : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) fs::copy_file(testing_support::BinDir() / f, dir_ / f);
    // A match of clubs 11 and 31 for game to play.
    const std::string setup = "cd '" + dir_.string() + "' && FIELDCALL_VIDEO=headless FIELDCALL_KEYS='11{Enter}31{Enter}YN' '" +
                              (testing_support::BinDir() / "teamsetup").string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(setup.c_str()), 0);
  }

  // Starts a program in the directory with the settings ("NAME=value"); its stderr goes to err_.
  std::unique_ptr<Child> Start(const std::string& program, const std::vector<std::string>& settings) {
    const std::string exe = (testing_support::BinDir() / program).string();
    return std::make_unique<Child>([&] {
      if (chdir(dir_.c_str()) != 0) _exit(100);
      for (const char* v : {"FIELDCALL_VIDEO", "FIELDCALL_CLOCK", "FIELDCALL_KEYS", "FIELDCALL_KEYS_FILE",
                            "FIELDCALL_SCREENSHOT", "FIELDCALL_PLAYLOG", "FIELDCALL_SEED"}) {
        unsetenv(v);
      }
      setenv("FIELDCALL_TRACE", trace_.c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      for (const std::string& s : settings) {
        const std::size_t eq = s.find('=');
        setenv(s.substr(0, eq).c_str(), s.substr(eq + 1).c_str(), 1);
      }
      if (!freopen(err_.c_str(), "w", stderr)) _exit(102);
      const std::vector<std::string> args =
          program == "fieldcall" ? std::vector<std::string>{exe, "--data", dir_.string()} : std::vector<std::string>{exe};
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
    });
  }

  // Waits until the program has shown something and gone on to wait.
  bool Waiting() {
    for (int i = 0; i < 500; ++i) {
      if (testing_support::ReadFile(trace_).find("PRINT") != std::string::npos) {
        std::this_thread::sleep_for(300ms);
        return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // The program in a window on a display of its own, once it waits. A virtual display that the
  // program cannot reach on a busy machine is started again (a few times).
  std::unique_ptr<Child> StartInWindow(const std::string& program, std::vector<std::string> settings,
                                       std::optional<Display>& display) {
    settings.push_back("FIELDCALL_VIDEO=window");
    for (int attempt = 0; attempt < 3; ++attempt) {
      display = StartDisplay();
      if (!display) continue;
      settings.push_back("DISPLAY=" + display->name);
      auto child = Start(program, settings);
      settings.pop_back();
      if (Waiting()) return child;
      if (testing_support::ReadFile(err_).find("cannot open a window") == std::string::npos) return nullptr;
      child->Wait(1s);
      // What the failed start left (its trace, the picture of its fatal end) goes with it.
      fs::remove(trace_);
      for (const std::string& s : settings) {
        if (s.rfind("FIELDCALL_SCREENSHOT=", 0) == 0) fs::remove(s.substr(s.find('=') + 1));
      }
    }
    return nullptr;
  }

  testing_support::TempDir temp_{"outside-stop", false};
  const fs::path& dir_ = temp_.path();
  testing_support::TempDir scratch_{"outside-stop-scratch", false};
  const fs::path trace_ = scratch_ / "trace.tsv";
  const fs::path err_ = scratch_ / "err";
};

struct Case {
  const char* program;
  const char* keys;  // typed first (a window's live keyboard then takes over)
};
// Waiting at the title, the league screen, the restart question, and in a computer match.
const Case kCases[] = {{"title", ""}, {"teamsetup", ""}, {"game", ""}, {"game", "CNxH"}, {"fieldcall", ""}};

TEST_F(OutsideStop, ALostDisplayEndsAWaitingWindowInOneLine) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.program) + " keys " + c.keys);
    std::optional<Display> display;
    auto program = StartInWindow(c.program, {std::string("FIELDCALL_KEYS=") + c.keys}, display);
    ASSERT_TRUE(program) << testing_support::ReadFile(err_) << testing_support::ReadFile(trace_);
    kill(display->server->pid(), SIGTERM);
    // How soon is measured by hand (a fraction of a second); a test allows a loaded machine.
    const std::optional<int> status = program->Wait(5s);
    ASSERT_TRUE(status) << "still running (spinning?) 5 s after the display went";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    const std::string first = c.program == std::string("fieldcall") ? "title" : c.program;
    // The line (a sanitizer build may add its summary after it).
    const std::string err = testing_support::ReadFile(err_);
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), first + ": the display " + display->name + " went away: the program ends\n");
    EXPECT_NE(testing_support::ReadFile(trace_).find("\tEND\t1\n"), std::string::npos);
    fs::remove(trace_);
  }
}

TEST_F(OutsideStop, StopSignalsEndAWaitingProgramBySignal) {
  const bool window = HaveXvfb();
  const fs::path shot = scratch_ / "shot.png";
  for (const int sig : {SIGTERM, SIGINT}) {
    for (const Case& c : kCases) {
      for (const bool in_window : {true, false}) {
        if (in_window && !window) continue;
        if (!in_window && c.program == std::string("title")) continue;  // headless it waits for nothing
        SCOPED_TRACE(std::string(c.program) + " keys " + c.keys + (in_window ? " in a window" : " headless") +
                     " signal " + std::to_string(sig));
        std::optional<Display> display;
        std::unique_ptr<Child> program;
        if (in_window) {
          program = StartInWindow(c.program, {std::string("FIELDCALL_KEYS=") + c.keys, "FIELDCALL_SCREENSHOT=" + shot.string()},
                                  display);
        } else {
          // Headless on the real clock, held at the first key by a long wait.
          program = Start(c.program, {"FIELDCALL_VIDEO=headless", "FIELDCALL_CLOCK=real",
                                      std::string("FIELDCALL_KEYS=") + c.keys + "{wait 60}x"});
          if (!Waiting()) program.reset();
        }
        ASSERT_TRUE(program) << testing_support::ReadFile(err_) << testing_support::ReadFile(trace_);
        kill(program->pid(), sig);
        const std::optional<int> status = program->Wait(5s);
        ASSERT_TRUE(status) << "still running 5 s after the signal";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
        EXPECT_EQ(testing_support::ReadFile(err_), "");
        // Nothing saved: a quit saves only at a period end or on F9, and writes no screenshot
        // (the title, also the launcher's, has ended when it waits: its final picture is written
        // before the wait).
        EXPECT_FALSE(fs::exists(dir_ / "GAM17.STS"));
        if (c.program != std::string("title") && c.program != std::string("fieldcall")) {
          EXPECT_FALSE(fs::exists(shot));
        }
        fs::remove(shot);
        if (in_window) {
          // The window host ends the program as a quit does: its trace is closed with the status.
          EXPECT_NE(testing_support::ReadFile(trace_).find("\tEND\t" + std::to_string(128 + sig) + "\n"), std::string::npos);
        }
        fs::remove(trace_);
      }
    }
  }
}

}  // namespace
