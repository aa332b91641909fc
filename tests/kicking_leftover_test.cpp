// Person against person, stopped by the key script at the next defence prompt after a punt, a
// corner punt, a quick kick or a field goal: the field band must be a freshly drawn field plus
// the huddle figures, the walk's resting ball and the markers. The goal posts, the tee ball, a
// kick's extra figures or a flag left behind would show up as differences.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "match/animation/figures.h"
#include "match/driver/play_loop.h"
#include "match/driver/startup.h"
#include "match/field/field.h"
#include "match/state.h"
#include "screen/services.h"
#include "screen/testing.h"
#include "setup/team_setup.h"

namespace {

namespace fs = std::filesystem;

fs::path BinDir() {
  const char* bin = std::getenv("FIELDCALL_BIN");
  return bin ? fs::path(bin) : fs::path("bin");
}

class MatchDir {
 public:
  MatchDir() {
    dir_ = fs::temp_directory_path() / ("fieldcall_kick_leftover_" + std::to_string(::getpid()));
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
  bool ok() const { return ok_; }

 private:
  fs::path dir_, old_;
  bool ok_ = false;
};

std::vector<std::uint8_t> Band(const screen::Surface& s) {
  std::vector<std::uint8_t> band;
  for (int y = 100; y <= 259; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) band.push_back(s.Pixel(x, y));
  }
  return band;
}

bool Printed(const std::vector<std::string>& events, const std::string& text) {
  for (const std::string& e : events) {
    if (e.rfind("PRINT\t", 0) == 0 && e.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(KickLeftovers, AfterEachKindOfKickOnlyTheHuddleRemains) {
  MatchDir dir;
  ASSERT_TRUE(dir.ok()) << "teamsetup did not write GAME.DAT";
  // Three dives, then on fourth down: punt, corner punt or field goal; or a quick kick (F5 far
  // from the goal) on first down.
  const char* endings[] = {"11P", "11C", "11F", "11{F5}29"};
  const char* markers[] = {" PUNTS ", " PUNTS ", " FGA-", " PUNTS "};
  int checked[4] = {0, 0, 0, 0};
  for (int seed = 1; seed <= 48; ++seed) {
    const int kind = seed % 4;
    std::string keys = std::string("PNx") + (seed % 8 < 4 ? "V" : "H");
    if (kind != 3) keys += "112911291129";
    keys += endings[kind];
    screen::testing::Options o;
    o.keys = keys;
    o.seed = seed;
    screen::testing::Session session(std::move(o));
    auto owned = std::make_unique<match::MatchState>();
    match::MatchState& m = *owned;
    std::string last_print;
    const int status = session.Run([&] {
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
    ASSERT_EQ(status, screen::kStatusExhausted) << "seed " << seed << ": " << session.fatal_message();
    const std::vector<std::string> events = session.Events();
    for (const std::string& e : events) {
      if (e.rfind("PRINT\t", 0) == 0) last_print = e;
    }
    // Only runs where the kick was taken and play reached the next defence prompt count.
    if (last_print.find(" DEF:10-20  ") == std::string::npos) continue;
    if (!Printed(events, markers[kind])) continue;
    ++checked[kind];
    SCOPED_TRACE("seed " + std::to_string(seed) + " keys " + keys);

    std::set<int> expected = {match::kWalkBallItem, match::kChainNearItem, match::kChainFarItem,
                              match::kBallMarkerItem};
    for (int i = 0; i < 14; ++i) expected.insert(i);
    for (int i = 0; i < match::kLedgerItemCount; ++i) {
      const auto& e = m.Ledger.entries[static_cast<std::size_t>(i)];
      const bool in_band = e.image != 0 && e.y >= 100 && e.y <= 259;
      EXPECT_EQ(in_band, expected.count(i) == 1) << "ledger item " << i;
    }
    session.Run([&] {
      for (int i = 0; i < match::kLedgerItemCount; ++i) {
        const auto& e = m.Ledger.entries[static_cast<std::size_t>(i)];
        if (e.image != 0 && e.y >= 100 && e.y <= 259) match::Hide(m, i);
      }
    });
    const std::vector<std::uint8_t> bare = Band(session.surface());
    session.Run([&] { match::DrawField(m); });
    const std::vector<std::uint8_t> fresh = Band(session.surface());
    int differences = 0;
    for (std::size_t i = 0; i < bare.size(); ++i) differences += bare[i] != fresh[i];
    EXPECT_EQ(differences, 0) << "pixels left over on the field";
  }
  for (int kind = 0; kind < 4; ++kind) {
    EXPECT_GE(checked[kind], 3) << "too few runs of kick kind " << kind << " reached the next prompt";
  }
}

}  // namespace
