// Shared harness of the flow tests that play `game` in-process, headless: a directory with the
// league files and a GAME.DAT for clubs 11 and 21, the start-up and play loop of the program on
// a state the test keeps, and the field band for comparing what is left on the field.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "match/animation/figures.h"
#include "match/driver/play_loop.h"
#include "match/driver/startup.h"
#include "match/field/field.h"
#include "match/state.h"
#include "match/test_support.h"
#include "screen/services.h"
#include "screen/testing.h"
#include "setup/team_setup.h"

namespace headless_match {

namespace fs = std::filesystem;

// Where the built programs and league files are (FIELDCALL_BIN, else ./bin).
inline fs::path BinDir() {
  const char* bin = std::getenv("FIELDCALL_BIN");
  return bin ? fs::path(bin) : fs::path("bin");
}

// A temporary working directory, named after `tag` and the process, with the league files and
// a GAME.DAT for clubs 11 and 21 made by teamsetup; removed again at the end.
class MatchDir {
 public:
  explicit MatchDir(const std::string& tag) {
    dir_ = fs::temp_directory_path() / ("fieldcall_" + tag + "_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) {
      fs::copy_file(BinDir() / f, dir_ / f, fs::copy_options::overwrite_existing);
    }
    old_ = fs::current_path();
    fs::current_path(dir_);
    screen::testing::Session setup("11{Enter}21{Enter}YY");
    ok_ = setup.Run([] { setup::RunTeamSetup(); }) == screen::kStatusOk && fs::exists("GAME.DAT");
  }
  ~MatchDir() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  MatchDir(const MatchDir&) = delete;
  MatchDir& operator=(const MatchDir&) = delete;
  bool ok() const { return ok_; }

 private:
  fs::path dir_, old_;
  bool ok_ = false;
};

// The start-up of `game` and its play loop at animation speed 1, on a state the test keeps;
// returns the session's status (kStatusExhausted when the key script ran out).
inline int PlayUntilKeysRunOut(screen::testing::Session& session, match::MatchState& m) {
  return session.Run([&] {
    match::StartProgram(m);
    match::ChooseMethodOfPlay(m, m.RestartAnswer);
    match::NewGameValues(m);
    match::CoinToss(m);
    m.AnimSpeed = 1;
    match::LoadMatch(m, m.RestartAnswer);
    match::TeamFigures(m, m.Team1Code, 1);
    screen::ClearScreen();
    match::TeamFigures(m, m.Team2Code, 2);
    screen::ClearScreen();
    match::MakeImages(m);
    match::RunPlayLoop(m, match::OpenMatchScreen(m));
  });
}

// The last PRINT event of the session, or "".
inline std::string LastPrint(const std::vector<std::string>& events) {
  std::string last;
  for (const std::string& e : events) {
    if (e.rfind("PRINT\t", 0) == 0) last = e;
  }
  return last;
}

// The pixels of the field band, rows 100 to 259.
inline std::vector<std::uint8_t> Band(const screen::Surface& s) {
  std::vector<std::uint8_t> band;
  for (int y = 100; y <= 259; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) band.push_back(s.Pixel(x, y));
  }
  return band;
}

// How many pixels of two bands differ.
inline int Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// At the next defence prompt after a play: what shows on the field band (by the display
// ledger) is exactly the fourteen huddle figures, the walk's resting ball, the two chain markers
// and the ball marker.
inline void ExpectOnlyHuddleAndMarkersInBand(const match::MatchState& m) {
  std::set<int> expected = {match::kWalkBallItem, match::kChainNearItem, match::kChainFarItem,
                            match::kBallMarkerItem};
  for (int i = 0; i < 14; ++i) expected.insert(i);
  for (int i = 0; i < match::kLedgerItemCount; ++i) {
    const auto& e = m.Ledger.entries[static_cast<std::size_t>(i)];
    const bool in_band = e.image != 0 && e.y >= 100 && e.y <= 259;
    EXPECT_EQ(in_band, expected.count(i) == 1) << "ledger item " << i;
  }
}

// Watches every frame the match presents: counts the frames that show the ball of a play (held,
// in flight or loose) and, of those, the frames that still show the walk's resting ball as a
// second ball. Attach it to the session's WatchingHost once the state exists.
struct TwoBallWatch {
  int ball_frames = 0;
  int two_ball_frames = 0;
  void Attach(match::testing::WatchingHost& host, const match::MatchState& m) {
    host.on_present = [this, &m] {
      if (!match::IsShown(m.Ledger, match::kBallItem)) return;
      ++ball_frames;
      if (match::IsShown(m.Ledger, match::kWalkBallItem)) ++two_ball_frames;
    };
  }
};

// A session with a WatchingHost; `watch` is set to the host (owned by the session).
inline screen::testing::Session WatchedSession(screen::testing::Options o,
                                               match::testing::WatchingHost** watch) {
  auto host = std::make_unique<match::testing::WatchingHost>();
  *watch = host.get();
  o.host = std::move(host);
  return screen::testing::Session(std::move(o));
}

// Takes every ledger item in the field band off and returns how many pixels of the band then
// differ from a freshly drawn field: anything put without the ledger, or left behind by an
// unbalanced erase, counts.
inline int LeftoverPixels(screen::testing::Session& session, match::MatchState& m) {
  session.Run([&] {
    for (int i = 0; i < match::kLedgerItemCount; ++i) {
      const auto& e = m.Ledger.entries[static_cast<std::size_t>(i)];
      if (e.image != 0 && e.y >= 100 && e.y <= 259) match::Hide(m, i);
    }
  });
  const std::vector<std::uint8_t> bare = Band(session.surface());
  session.Run([&] { match::DrawField(m); });
  return Differences(bare, Band(session.surface()));
}

}  // namespace headless_match
