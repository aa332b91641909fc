// The support every test of the repository shares: a temporary working directory, the
// directory of the built programs, a stable hash of bytes and pictures, the golden hashes kept
// in tests/golden.txt; and for the match tests the small set-ups of a match on the headless
// screen and the in-process run of `game` (match::testing).
//
//   testing_support::TempDir dir("save");          // unique, made current, removed at the end
//   fs::copy_file(testing_support::BinDir() / "TMDO.DAT", dir.path() / "TMDO.DAT");
//   EXPECT_TRUE(testing_support::MatchesGolden("field/empty", testing_support::Hash(bytes)));
//
// FIELDCALL_UPDATE_GOLDEN=1 rewrites the golden entries a run computes instead of comparing
// them, so a deliberate change of a picture or a match shows in review in one file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/animation/figures.h"
#include "match/animation/line_up.h"
#include "match/animation/walk.h"
#include "match/driver/play_loop.h"
#include "match/driver/startup.h"
#include "match/field/field.h"
#include "match/field/make_images.h"
#include "match/state/state.h"
#include "screen/host/host.h"
#include "screen/services.h"
#include "screen/surface/surface.h"
#include "screen/testing.h"
#include "setup/team_setup.h"

namespace testing_support {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory (unique to this run), made the
// working directory unless enter is false; on every way out the previous working directory is
// restored and the directory removed (kept, and named in the test's output, when KeepIfFailed
// was called and the test has failed).
class TempDir {
 public:
  explicit TempDir(std::string_view tag, bool enter = true);
  void KeepIfFailed() { keep_if_failed_ = true; }
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return dir_; }
  fs::path operator/(const fs::path& p) const { return dir_ / p; }

 private:
  fs::path dir_, previous_;
  bool entered_ = false;
  bool keep_if_failed_ = false;
};

// Where the built programs and league files are: FIELDCALL_BIN, else ../bin beside the running
// test executable (build/tests/x -> build/bin).
fs::path BinDir();

// The source tree the tests were built from (README.md, tests/golden/, web/ are read there).
fs::path SourceDir();

// The bytes of a file ("" when it cannot be read).
std::string ReadFile(const fs::path& p);

// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

// FNV-1a, 64 bits, over bytes.
std::uint64_t Hash(std::string_view bytes);

// FNV-1a over the colour numbers of the pixels of rows y1..y2 (a picture of the screen).
std::uint64_t PictureHash(const screen::Surface& s, int y1, int y2);

// Compares value with the entry `key` of tests/golden.txt; with FIELDCALL_UPDATE_GOLDEN=1
// writes it there instead (and succeeds).
::testing::AssertionResult MatchesGolden(const std::string& key, std::uint64_t value);

// Compares text with the file tests/golden/<name>, kept as text so that a deliberate change
// reads as lines. On a difference the failure shows the first differing lines (-expected,
// +actual) and the text is written to golden-actual/<name> in the working directory (beside
// the test's output); with FIELDCALL_UPDATE_GOLDEN=1 the file is written instead.
::testing::AssertionResult MatchesGoldenText(const std::string& name, const std::string& text);

}  // namespace testing_support

namespace match::testing {

// A headless host that calls on_present whenever a frame is shown, so a test can look at the
// field or the ledger in the middle of an animation (pass it in screen::testing::Options::host).
class WatchingHost : public screen::Host {
 public:
  std::function<void()> on_present;
  double Now() override { return inner_->Now(); }
  void Present(const screen::Surface& s) override {
    if (on_present) on_present();
    inner_->Present(s);
  }
  void WaitUntil(double until_s, bool wake_on_key) override { inner_->WaitUntil(until_s, wake_on_key); }
  std::optional<screen::KeyEvent> PollKey() override { return inner_->PollKey(); }
  bool HasLiveKeyboard() const override { return false; }
  void QueueTone(float f, double d) override { inner_->QueueTone(f, d); }
  void SetLockKeys(bool on) override { inner_->SetLockKeys(on); }
  void HoldFinalPicture(const screen::Surface& s) override { inner_->HoldFinalPicture(s); }

 private:
  std::unique_ptr<screen::Host> inner_ = screen::MakeHeadlessHost(true);
};


// A headless session; draw = false skips the drawing and waiting of the animations.
inline std::unique_ptr<screen::testing::Session> MakeSession(bool draw) {
  screen::testing::Options o;
  o.draw = draw;
  return std::make_unique<screen::testing::Session>(std::move(o));
}

// Team 1 "VIS" against team 2 "HOM", `offense` (1 or 2) on offence; nothing else is set.
inline MatchState TwoTeams(float offense = 1) {
  MatchState m;
  m.TeamName(1) = "VIS";
  m.TeamName(2) = "HOM";
  m.Possession = offense;
  m.Defense = 3 - offense;
  return m;
}

// TwoTeams at first and ten (YardsToGo as the game keeps it) in the first quarter with
// `minutes` on the clock. The ball's place is left to the test.
inline MatchState FirstAndTen(float minutes) {
  MatchState m = TwoTeams();
  m.Quarter = 1;
  m.ClockMinutes = minutes;
  m.Down = 1;
  m.YardsToGo = 9.998999f;
  return m;
}

// The match screen with its images made and the field drawn, for the calls that put markers,
// flags and figures.
inline void FieldScreen(MatchState& m) {
  screen::SetScreen(9);
  MakeImages(m);
  DrawField(m);
}

// The match screen with the images of clubs 1 (visitor) and 2 (home).
inline void OpenField(MatchState& m) {
  screen::SetScreen(9);
  m.Team1Code = 1;
  m.Team2Code = 2;
  m.TeamName(1) = "BUF";
  m.TeamName(2) = "DAL";
  m.AnimSpeed = 1;
  m.SoundLength = 5;
  TeamFigures(m, m.Team1Code, 1);
  TeamFigures(m, m.Team2Code, 2);
  MakeImages(m);
  DrawField(m);
}

// Figures walked to the huddles and lined up for the plays, as before a snap at (x, y).
inline void SetUpSnap(MatchState& m, float offense, float x, float y, float offense_play,
                      float defense_play) {
  m.Possession = offense;
  m.Defense = 3 - offense;
  m.BallX = x;
  m.BallY = y;
  m.SnapY = y;
  m.OffensePlay = offense_play;
  m.DefensePlay = defense_play;
  m.OffenseIndex = offense_play - 19;
  m.DefenseIndex = defense_play - 9;
  WalkToLineUp(m, x, y);
  LineUp(m, offense);
}

// A temporary working directory (made current) with the league files and a GAME.DAT for clubs 11
// and 21 made by teamsetup; the previous directory is current again at the end.
class MatchDir {
 public:
  explicit MatchDir(const std::string& tag) : dir_(tag) {
    for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) {
      std::filesystem::copy_file(testing_support::BinDir() / f, dir_ / f);
    }
    screen::testing::Session setup("11{Enter}21{Enter}YY");
    ok_ = setup.Run([] { setup::RunTeamSetup(); }) == screen::kStatusOk && std::filesystem::exists("GAME.DAT");
  }
  bool ok() const { return ok_; }

 private:
  testing_support::TempDir dir_;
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
  void Attach(WatchingHost& host, const MatchState& m) {
    host.on_present = [this, &m] {
      if (!IsShown(m.Ledger, kBallItem)) return;
      ++ball_frames;
      if (IsShown(m.Ledger, kWalkBallItem)) ++two_ball_frames;
    };
  }
};

// A session with a WatchingHost; `watch` is set to the host (owned by the session).
inline screen::testing::Session WatchedSession(screen::testing::Options o, WatchingHost** watch) {
  auto host = std::make_unique<WatchingHost>();
  *watch = host.get();
  o.host = std::move(host);
  return screen::testing::Session(std::move(o));
}

// A person-against-person match from its start to where the key script runs out, with every
// frame watched for a second ball (TwoBallWatch); the session and the state stay for the test.
struct WatchedRun {
  std::unique_ptr<screen::testing::Session> session;
  std::unique_ptr<MatchState> m = std::make_unique<MatchState>();
  std::unique_ptr<TwoBallWatch> balls = std::make_unique<TwoBallWatch>();
  int status = -1;
  // The script ran out at the next play's defence call (not at a foul's question or a kick).
  bool AtNextDefenceCall() const { return LastPrint(session->Events()).find(" DEF:10-20  ") != std::string::npos; }
};
inline WatchedRun PlayWatched(const std::string& keys, int seed) {
  screen::testing::Options o;
  o.keys = keys;
  o.seed = seed;
  auto host = std::make_unique<WatchingHost>();
  WatchedRun run;
  run.balls->Attach(*host, *run.m);
  o.host = std::move(host);
  run.session = std::make_unique<screen::testing::Session>(std::move(o));
  run.status = PlayUntilKeysRunOut(*run.session, *run.m);
  return run;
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

}  // namespace match::testing
