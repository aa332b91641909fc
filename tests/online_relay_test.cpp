// Two fieldcall processes, headless, play through a fieldcall-relay on loopback: they end with the
// same play log and saved game, the same as one process replaying the recording; a client killed
// mid-match leaves the other ending at once with one line and its save, and the relay serves the
// next pair.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "testing/support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A program started in the background; killed if still running when it goes.
class Child {
 public:
  Child(const fs::path& exe, const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
        const fs::path& err) {
    pid_ = fork();
    if (pid_ == 0) {
      for (const char* v : {"FIELDCALL_KEYS", "FIELDCALL_KEYS_FILE", "FIELDCALL_SEED", "FIELDCALL_TRACE", "FIELDCALL_CLOCK",
                            "FIELDCALL_PLAYLOG", "FIELDCALL_RECORD", "FIELDCALL_SCREENSHOT", "FIELDCALL_COACH"}) {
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
    relay_ = std::make_unique<Child>(bin_ / "fieldcall-relay", std::vector<std::string>{"--listen", "127.0.0.1:0"},
                                     std::vector<std::pair<std::string, std::string>>{}, dir_ / "relay.err");
    // The relay names its port when it listens.
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    std::smatch m;
    for (int i = 0; i < 500; ++i) {
      std::string err = testing_support::ReadFile(dir_ / "relay.err");
      if (std::regex_search(err, m, listening)) {
        url_ = "ws://127.0.0.1:" + m[1].str();
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(url_.empty()) << testing_support::ReadFile(dir_ / "relay.err");
  }

  // A player: his data directory (given the league) and his machine, making or joining a room.
  std::unique_ptr<Child> Player(const std::string& name, const std::string& keys, const std::string& room = "",
                                std::vector<std::pair<std::string, std::string>> env = {}) {
    fs::create_directories(dir_ / name);
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) {
      fs::copy_file(bin_ / f, dir_ / name / f, fs::copy_options::skip_existing);
    }
    std::vector<std::string> args{"--data", (dir_ / name).string(), "--online", url_};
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

  const fs::path bin_ = testing_support::BinDir();
  testing_support::TempDir dir_{"online", false};
  std::unique_ptr<Child> relay_;
  std::string url_;
};

// Both players continue the same saved game (the creator answers Y): each types only his own
// calls, then hands his club to the computer; the creator goes on after each period.
TEST_F(ThroughTheRelay, TwoPlayersEndWithTheSameLogAndSaveAsOneReplay) {
  SavedGameForBoth();
  auto a = Player("a", "11{Enter}31{Enter}YNPY202020{F1}xxx", "", {{"FIELDCALL_SEED", "1"}});
  const std::string room = Room("a");
  ASSERT_FALSE(room.empty()) << Read("a.err");
  auto b = Player("b", "202020{F2}", room, {{"FIELDCALL_COACH", (dir_ / "b.coach").string()}});
  EXPECT_EQ(b->Wait(60s), 0) << Read("b.err");
  EXPECT_EQ(a->Wait(10s), 0) << Read("a.err");
  // The joiner's coach says whose question he waits for, and when he may type his call ahead.
  const std::string coach = Read("b.coach");
  EXPECT_NE(coach.find("waiting for BUF's call, sealed: type your own call now;"), std::string::npos) << coach;
  EXPECT_NE(coach.find("waiting for BUF to go on."), std::string::npos) << coach;
  EXPECT_EQ(Read("a.err"), "room " + room + "\n");
  EXPECT_FALSE(Read("a.log").empty());
  EXPECT_EQ(Read("a.log"), Read("b.log"));
  EXPECT_EQ(Read("a/GAM17.STS"), Read("b/GAM17.STS"));
  EXPECT_EQ(Read("a/ONLINE.REC"), Read("b/ONLINE.REC"));

  // One process given the merged keys: the recording, replayed.
  Child replay(bin_ / "fieldcall", {"--replay", (dir_ / "b" / "ONLINE.REC").string(), "--data", (dir_ / "c").string()},
               {{"FIELDCALL_PLAYLOG", (dir_ / "c.log").string()}}, dir_ / "c.err");
  EXPECT_EQ(replay.Wait(30s), 0) << Read("c.err");
  EXPECT_EQ(Read("c.log"), Read("a.log"));
  EXPECT_EQ(Read("c/GAM17.STS"), Read("a/GAM17.STS"));
}

// A code that cannot be a room's is named as such, not answered with the relay's refusal of an
// unreadable request; a well-formed code of no room says there is none.
TEST_F(ThroughTheRelay, AMistypedRoomCodeIsToldApartFromAnUnknownOne) {
  auto mistyped = Player("a", "", "ZZZZ");
  EXPECT_EQ(mistyped->Wait(10s), 1);
  EXPECT_EQ(Read("a.err"), "fieldcall: \"ZZZZ\" is not a room code (16 letters and digits, as your friend was shown)\n");
  auto unknown = Player("b", "", "abcdefghijkmnpqr");
  EXPECT_EQ(unknown->Wait(10s), 1);
  EXPECT_EQ(Read("b.err"), "fieldcall: there is no room abcdefghijkmnpqr (or its players are in)\n");
}

// A player whose program stops with an error tells the other why: here the creator continues a
// saved game that only his machine holds.
TEST_F(ThroughTheRelay, AnErrorOnOneMachineIsToldToTheOther) {
  SavedGameForBoth();
  fs::remove(dir_ / "b" / "GAM17.STS");
  // The creator's first call is held back by the real clock: his match waits, not his script.
  auto a = Player("a", "11{Enter}31{Enter}YNPY{wait 60}20", "", {{"FIELDCALL_SEED", "1"}, {"FIELDCALL_CLOCK", "real"}});
  const std::string room = Room("a");
  ASSERT_FALSE(room.empty()) << Read("a.err");
  auto b = Player("b", "", room);
  EXPECT_EQ(b->Wait(30s), 1) << Read("b.err");
  EXPECT_EQ(a->Wait(10s), 1) << Read("a.err");
  const std::string why = "game: GAM17.STS not found: there is no saved game to restart (answer N for a new game)";
  EXPECT_EQ(Read("b.err"), why + "\n");
  EXPECT_EQ(Read("a.err"), "room " + room + "\ngame: the other player left: " + why.substr(0, 120) + "\n");
}

// The joiner is killed while the creator waits for his call: the creator ends within 10 s with
// one line and the saved game it had; a new pair is then served to the end.
TEST_F(ThroughTheRelay, AKilledPlayerEndsTheOtherWithOneLineAndTheRelayGoesOn) {
  SavedGameForBoth();
  const std::string saved = Read("a/GAM17.STS");
  auto a = Player("a", "11{Enter}31{Enter}YNPY2020202020", "", {{"FIELDCALL_SEED", "1"}});
  const std::string room = Room("a");
  ASSERT_FALSE(room.empty()) << Read("a.err");
  // His first call is held a long while by the real clock: he is in the match, not answering.
  auto b = Player("b", "{wait 600}20", room, {{"FIELDCALL_CLOCK", "real"}});
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(a->Wait(0ms), -1) << "the creator must be waiting for the joiner: " << Read("a.err");
  b->Kill();
  EXPECT_EQ(a->Wait(10s), 1);
  EXPECT_EQ(Read("a.err"), "room " + room + "\ngame: the other player left\n");
  // No snap could pass without the joiner's call: the save is still the one the match continued.
  EXPECT_EQ(Read("a/GAM17.STS"), saved);

  auto c = Player("c", "11{Enter}31{Enter}YNPNxH202020{F1}xxxx", "", {{"FIELDCALL_SEED", "5"}});
  const std::string next = Room("c");
  ASSERT_FALSE(next.empty()) << Read("c.err");
  auto d = Player("d", "202020{F2}", next);
  EXPECT_EQ(d->Wait(60s), 0) << Read("d.err");
  EXPECT_EQ(c->Wait(10s), 0) << Read("c.err");
  EXPECT_EQ(Read("c/GAM17.STS"), Read("d/GAM17.STS"));
}

}  // namespace
