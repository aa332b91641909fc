// Two sessions joined in memory play one match: each machine takes only its own player's keys,
// and both end with the same play log and saved game, the same as one machine given the keys a
// recording of either side kept.
#include "net/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "match/driver/game.h"
#include "screen/host/record.h"
#include "screen/program.h"
#include "setup/team_setup.h"
#include "testing/support.h"

namespace net {
namespace {

namespace fs = std::filesystem;

struct Played {
  int status = -1;
  std::string log, save, coach;
};

// The match of one machine: its player's keys, its session, its play log and record.
Played PlayOn(Session& session, const std::string& keys, const fs::path& dir, const std::string& name,
             long long seed = 5) {
  screen::Settings s;
  s.seed = seed;
  s.keys = keys;
  s.feed = &session;
  s.playlog_path = (dir / (name + ".log")).string();
  s.record_path = (dir / (name + ".rec")).string();
  s.coach_path = (dir / (name + ".coach")).string();
  Played p;
  s.save_sink = [&p](const std::string& bytes) { p.save = bytes; };
  p.status = screen::RunProgramHere("game", s, match::RunGame).status;
  p.log = testing_support::ReadFile(dir / (name + ".log"));
  p.coach = testing_support::ReadFile(dir / (name + ".coach"));
  return p;
}

class TwoMachines : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) fs::copy_file(testing_support::BinDir() / f, dir_ / f);
    screen::Settings s;
    s.keys = "11{Enter}31{Enter}YN";
    ASSERT_EQ(screen::RunProgramHere("teamsetup", s, setup::RunTeamSetup).status, screen::kStatusOk);
  }
  testing_support::TempDir dir_{"two-machines"};
};

// The creator plays the visitor: the method of play (two people), no restart, the toss and the
// kick-off are his; each player makes his first three calls (the computer's choice, "20") and
// then hands his club to the computer (F1, F2), which plays the rest; the statistics pages are
// the creator's.
TEST_F(TwoMachines, PlayOneMatchWithTheSameLogAndSave) {
  auto [a, b] = LinkedPair();
  Session visitor(*a, Side::Visitor, Side::Visitor), home(*b, Side::Home, Side::Visitor);
  Played v, h;
  // The home player's F1 is not his: it stays on his machine, and changes nothing. The
  // visitor's F6 (faster animations) plays fewer frames on both machines, which stay in step.
  std::thread other([&] { h = PlayOn(home, "20{F1}2020{F2}", dir_.path(), "home"); });
  v = PlayOn(visitor, "PNxH{F6}202020{F1}xxxx", dir_.path(), "visitor");
  a.reset();
  other.join();
  EXPECT_EQ(v.status, screen::kStatusOk) << visitor.Stopped();
  EXPECT_EQ(h.status, screen::kStatusOk) << home.Stopped();
  EXPECT_FALSE(v.log.empty());
  EXPECT_EQ(v.log, h.log);
  EXPECT_FALSE(v.save.empty());
  EXPECT_EQ(v.save, h.save);

  // Each coach names the club whose question the other player answers; the offence's player is
  // told he may type his call while the defence's is sealed, and what became of the keys he typed
  // ahead; each sees his own call as he types it; the method of play is told as two machines'.
  // Nobody waits for his own club, and
  // the save both machines make before every snap is not told as an F9 nobody pressed.
  const struct {
    const std::string& coach;
    std::vector<std::string> waits, never;
  } coaches[] = {
      {h.coach,
       {"waiting for the visitor's coin-toss call.", "waiting for the visitor's kick-off choice.",
        "waiting for BUF's call.", "waiting for BUF to go on.", "F1 is for BUF, the other player's club: yours is F2.",
        "ATL (home, person) is on defence and calls first: type two digits, 10 to 19 (20: the computer calls). F11 "
        "lists the codes. Typed: 2_"},
       {"waiting for ATL", "waiting for the home club", "F9:", "Saved in GAM17.STS", "Typed: *"}},
      {v.coach,
       {"Who plays? P you and your friend, each his own club;", "waiting for ATL's call, sealed: type your own call now",
        "Typed ahead: 2_", "Your call 20 is in, sealed until the other's is in too."},
       {"waiting for BUF", "waiting for the visitor", "F9:", "Saved in GAM17.STS", "at this keyboard"}},
  };
  for (const auto& c : coaches) {
    for (const std::string& line : c.waits) EXPECT_NE(c.coach.find("\t" + line), std::string::npos) << line << "\n" << c.coach;
    for (const std::string& line : c.never) EXPECT_EQ(c.coach.find(line), std::string::npos) << line << "\n" << c.coach;
  }

  // Either side's recording, played by one machine, is the same match.
  for (const char* side : {"visitor", "home"}) {
    screen::Recording rec;
    std::string error;
    ASSERT_TRUE(screen::ReadRecording((dir_ / (std::string(side) + ".rec")).string(), rec, error)) << error;
    screen::Settings s;
    s.seed = rec.seed;
    s.keys = rec.keys;
    s.playlog_path = (dir_ / "alone.log").string();
    std::string save;
    s.save_sink = [&save](const std::string& bytes) { save = bytes; };
    EXPECT_EQ(screen::RunProgramHere("game", s, match::RunGame).status, screen::kStatusOk) << side;
    EXPECT_EQ(testing_support::ReadFile(dir_ / "alone.log"), v.log) << side;
    EXPECT_EQ(save, v.save) << side;
  }
}

// A player whose keys run out mid-match leaves; the other ends with one line saying why and the
// game saved at the last snap. Two machines whose matches differ both stop at the first question.
TEST_F(TwoMachines, ALeaverAndADesyncEndBothWithOneLineAndASave) {
  {
    auto [a, b] = LinkedPair();
    Session visitor(*a, Side::Visitor, Side::Visitor), home(*b, Side::Home, Side::Visitor);
    Played h;
    ::testing::internal::CaptureStderr();
    std::thread other([&] { h = PlayOn(home, "20202020202020", dir_.path(), "home"); });
    Played v = PlayOn(visitor, "PNxH2020", dir_.path(), "visitor");
    a.reset();
    other.join();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(v.status, screen::kStatusExhausted);
    EXPECT_EQ(h.status, screen::kStatusFatal);
    // The leaver's machine tells why.
    EXPECT_EQ(err, "key script exhausted\ngame: the other player left: key script exhausted\n");
    EXPECT_FALSE(h.save.empty());
    EXPECT_EQ(h.save, v.save);
  }
  auto [a, b] = LinkedPair();
  Session visitor(*a, Side::Visitor, Side::Visitor), home(*b, Side::Home, Side::Visitor);
  Played h;
  ::testing::internal::CaptureStderr();
  std::thread other([&] { h = PlayOn(home, "202020{F2}", dir_.path(), "home", 6); });
  Played v = PlayOn(visitor, "PNxH202020{F1}xxxx", dir_.path(), "visitor", 7);
  other.join();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(v.status, screen::kStatusFatal);
  EXPECT_EQ(h.status, screen::kStatusFatal);
  // One line each: the machine that saw the difference, and the other told by it.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find("(desync)"), std::string::npos) << err;
}

}  // namespace
}  // namespace net
