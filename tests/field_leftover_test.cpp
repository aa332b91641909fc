// Person against person, stopped by the key script at the next defence prompt after a play:
// the field band must be a freshly drawn field plus exactly the fourteen huddle figures, the
// walk's resting ball, the two chain markers and the ball marker. Any image put without the
// display ledger, or left behind by an unbalanced erase, shows up as a difference.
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

// A directory with the league files and a GAME.DAT for clubs 11 and 21, made by teamsetup.
class MatchDir {
 public:
  MatchDir() {
    dir_ = fs::temp_directory_path() / ("fieldcall_leftover_" + std::to_string(::getpid()));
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

struct Stop {
  int status = 0;
  std::string last_print;
};

// The start-up of `game` and its play loop, on a state the test keeps.
Stop PlayUntilKeysRunOut(screen::testing::Session& session, match::MatchState& m) {
  Stop stop;
  stop.status = session.Run([&] {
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
  for (const std::string& e : session.Events()) {
    if (e.rfind("PRINT\t", 0) == 0) stop.last_print = e;
  }
  return stop;
}

std::vector<std::uint8_t> Band(const screen::Surface& s) {
  std::vector<std::uint8_t> band;
  for (int y = 100; y <= 259; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) band.push_back(s.Pixel(x, y));
  }
  return band;
}

int Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

const char* kOffenseCodes[] = {"21", "22", "23", "24", "25", "26", "27", "28", "29", "30",
                               "31", "32", "33", "34", "35", "36", "37", "38", "42", "43",
                               "44", "45", "52", "53", "54", "55", "60"};
const char* kDefenseCodes[] = {"10", "11", "12", "13", "14", "15", "16", "17", "18", "19"};

TEST(FieldLeftovers, AfterPlaysOfEachKindOnlyTheHuddleRemains) {
  MatchDir dir;
  ASSERT_TRUE(dir.ok()) << "teamsetup did not write GAME.DAT";
  int checked = 0;
  for (int seed = 1; seed <= 81; ++seed) {
    const char* off = kOffenseCodes[seed % 27];
    const char* def = kDefenseCodes[seed % 10];
    // Either team may receive the opening kick-off; then one to five plays are called.
    std::string keys = std::string("PNx") + (seed % 2 ? "V" : "H") + def + off;
    for (int k = 1; k <= seed % 5; ++k) {
      keys += std::string(kDefenseCodes[(seed + k) % 10]) + kOffenseCodes[(seed * 7 + k) % 27];
    }
    screen::testing::Options o;
    o.keys = keys;
    o.seed = seed;
    screen::testing::Session session(std::move(o));
    auto owned = std::make_unique<match::MatchState>();
    match::MatchState& m = *owned;
    Stop stop = PlayUntilKeysRunOut(session, m);
    ASSERT_EQ(stop.status, screen::kStatusExhausted) << "seed " << seed << ": " << session.fatal_message();
    // Only stops at the next defence prompt count (a foul asks for a decision first, a score
    // leads into a kick).
    if (stop.last_print.find(" DEF:10-20  ") == std::string::npos) continue;
    ++checked;
    SCOPED_TRACE("seed " + std::to_string(seed) + " keys " + keys);

    // What shows on the field band is exactly the huddle and the markers.
    std::set<int> expected = {match::kWalkBallItem, match::kChainNearItem, match::kChainFarItem,
                              match::kBallMarkerItem};
    for (int i = 0; i < 14; ++i) expected.insert(i);
    for (int i = 0; i < match::kLedgerItemCount; ++i) {
      const auto& e = m.Ledger.entries[static_cast<std::size_t>(i)];
      const bool in_band = e.image != 0 && e.y >= 100 && e.y <= 259;
      EXPECT_EQ(in_band, expected.count(i) == 1) << "ledger item " << i;
    }
    for (int t = 1; t <= 2; ++t) {
      for (int s = 1; s <= 7; ++s) {
        const auto& e = m.Ledger.entries[static_cast<std::size_t>(match::FigureItem(t, s))];
        EXPECT_EQ(e.x, screen::Round(m.FormX(t, s))) << "figure " << t << "," << s << " at its huddle place";
        EXPECT_EQ(e.y, screen::Round(m.FormY(t, s))) << "figure " << t << "," << s << " at its huddle place";
      }
    }
    // Taking those off leaves the field exactly as freshly drawn.
    screen::testing::Session& ss = session;
    ss.Run([&] {
      for (int i = 0; i < match::kLedgerItemCount; ++i) {
        const auto& e = m.Ledger.entries[static_cast<std::size_t>(i)];
        if (e.image != 0 && e.y >= 100 && e.y <= 259) match::Hide(m, i);
      }
    });
    std::vector<std::uint8_t> bare = Band(session.surface());
    ss.Run([&] { match::DrawField(m); });
    EXPECT_EQ(Differences(bare, Band(session.surface())), 0) << "pixels left over on the field";
  }
  EXPECT_GE(checked, 20) << "too few runs reached the next defence prompt to judge";
}

}  // namespace
