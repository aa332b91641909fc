// Players of online matches, each a fieldcall process of its own, headless, through a
// fieldcall-relay on loopback (the tests of ws:// and wss:// share them).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/support.h"

namespace online_testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Env = std::vector<std::pair<std::string, std::string>>;

// A program started in the background; killed if still running when it goes.
class Child {
 public:
  Child(const fs::path& exe, const std::vector<std::string>& args, const Env& env,
        const fs::path& err) {
    pid_ = fork();
    if (pid_ == 0) {
      // (OpenSSL's: a certificate is trusted only where a test says so.)
      for (const char* v : {"FIELDCALL_KEYS", "FIELDCALL_KEYS_FILE", "FIELDCALL_SEED", "FIELDCALL_TRACE", "FIELDCALL_CLOCK",
                            "FIELDCALL_PLAYLOG", "FIELDCALL_RECORD", "FIELDCALL_SCREENSHOT", "FIELDCALL_COACH", "SSL_CERT_FILE",
                            "SSL_CERT_DIR"}) {
        unsetenv(v);
      }
      setenv("FIELDCALL_VIDEO", "headless", 1);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      if (!freopen(err.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(102);
      std::vector<char*> argv{const_cast<char*>(exe.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(101);
    }
  }
  ~Child() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status, or -1 when it has not ended within the limit.
  int Wait(std::chrono::milliseconds limit) {
    if (ended_) return status_;
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      if (std::chrono::steady_clock::now() >= end) return -1;
      std::this_thread::sleep_for(10ms);
    }
  }
  void Kill() {
    kill(pid_, SIGKILL);
    Wait(5s);
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = -1;
};

class ThroughTheRelay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(bin_ / "fieldcall-relay")) GTEST_SKIP() << "no fieldcall-relay in " << bin_;
    relay_ = std::make_unique<Child>(bin_ / "fieldcall-relay", std::vector<std::string>{"--listen", "127.0.0.1:0"}, Env{},
                                     dir_ / "relay.err");
    // The relay names its port when it listens.
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    std::smatch m;
    for (int i = 0; i < 500; ++i) {
      std::string err = testing_support::ReadFile(dir_ / "relay.err");
      if (std::regex_search(err, m, listening)) {
        relay_port_ = static_cast<unsigned short>(std::stoul(m[1].str()));
        url_ = "ws://127.0.0.1:" + m[1].str();
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(url_.empty()) << testing_support::ReadFile(dir_ / "relay.err");
  }

  // A player: his data directory (given the league) and his machine, making or joining a room
  // (through url_ unless another relay's address is given).
  std::unique_ptr<Child> Player(const std::string& name, const std::string& keys, const std::string& room = "", Env env = {},
                                const std::string& url = "") {
    fs::create_directories(dir_ / name);
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) {
      fs::copy_file(bin_ / f, dir_ / name / f, fs::copy_options::skip_existing);
    }
    std::vector<std::string> args{"--data", (dir_ / name).string(), "--online", url.empty() ? url_ : url};
    if (!room.empty()) {
      args.push_back("--room");
      args.push_back(room);
    }
    env.emplace_back("FIELDCALL_KEYS", keys);
    env.emplace_back("FIELDCALL_PLAYLOG", (dir_ / (name + ".log")).string());
    return std::make_unique<Child>(bin_ / "fieldcall", args, env, dir_ / (name + ".err"));
  }

  // The room the creator's machine named on its error stream.
  std::string Room(const std::string& name) {
    for (int i = 0; i < 500; ++i) {
      std::string err = testing_support::ReadFile(dir_ / (name + ".err"));
      if (err.rfind("room ", 0) == 0 && err.find('\n') != std::string::npos) return err.substr(5, err.find('\n') - 5);
      std::this_thread::sleep_for(10ms);
    }
    return "";
  }

  std::string Read(const std::string& path) { return testing_support::ReadFile(dir_ / path); }

  // A saved game from the first period of a match played alone, for both players.
  void SavedGameForBoth() {
    fs::create_directories(dir_ / "alone");
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) fs::copy_file(bin_ / f, dir_ / "alone" / f);
    Child alone(bin_ / "fieldcall", {"--data", (dir_ / "alone").string()},
                {{"FIELDCALL_SEED", "1"}, {"FIELDCALL_KEYS", "11{Enter}31{Enter}YNCNxH"}}, dir_ / "alone.err");
    ASSERT_EQ(alone.Wait(30s), 3);
    for (const char* name : {"a", "b"}) {
      fs::create_directories(dir_ / name);
      fs::copy_file(dir_ / "alone" / "GAM17.STS", dir_ / name / "GAM17.STS");
    }
  }

  // Both players continue the same saved game to its end (the creator a answers Y): each types
  // only his own calls, then hands his club to the computer; the creator goes on after each
  // period. Both must end well with the same play log and saved game. env goes to both.
  void PlayTheSavedGame(const Env& env = {}) {
    SavedGameForBoth();
    Env a_env = env, b_env = env;
    a_env.emplace_back("FIELDCALL_SEED", "1");
    b_env.emplace_back("FIELDCALL_COACH", (dir_ / "b.coach").string());
    auto a = Player("a", "11{Enter}31{Enter}YNPY202020{F1}xxx", "", a_env);
    const std::string room = Room("a");
    ASSERT_FALSE(room.empty()) << Read("a.err");
    auto b = Player("b", "202020{F2}", room, b_env);
    EXPECT_EQ(b->Wait(60s), 0) << Read("b.err");
    EXPECT_EQ(a->Wait(10s), 0) << Read("a.err");
    EXPECT_EQ(Read("a.err"), "room " + room + "\n");
    EXPECT_FALSE(Read("a.log").empty());
    EXPECT_EQ(Read("a.log"), Read("b.log"));
    EXPECT_EQ(Read("a/GAM17.STS"), Read("b/GAM17.STS"));
  }

  const fs::path bin_ = testing_support::BinDir();
  testing_support::TempDir dir_{"online", false};
  std::unique_ptr<Child> relay_;
  unsigned short relay_port_ = 0;
  std::string url_;
};

}  // namespace online_testing
