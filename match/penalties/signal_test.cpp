// The referee's signal: which figure stands where while it shows, on a foul after the play and
// on a return foul, and the whistle before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "match/state/ledger.h"
#include "match/penalties/penalties.h"
#include "testing/support.h"
#include "screen/host/host.h"
#include "screen/services.h"
#include "screen/testing.h"

namespace match {
namespace {

using testing::WatchingHost;

// The signal figure is gone again when PenaltySignal or ReturnFoul returns, so these tests look at
// the ledger from the host's on_present callback while the call runs, and count the whistle
// afterwards from the session's events. WatchedSession builds the pair: the session takes
// ownership of the host, and the raw pointer, kept to install the callback, is good only while
// that session lives.
struct Watched {
  WatchingHost* host = nullptr;
  std::unique_ptr<screen::testing::Session> session;
};

Watched WatchedSession() {
  auto host = std::make_unique<WatchingHost>();
  Watched w;
  // Take the pointer before the move below, which leaves the unique_ptr null.
  w.host = host.get();
  screen::testing::Options o;
  o.host = std::move(host);
  w.session = std::make_unique<screen::testing::Session>(std::move(o));
  return w;
}

int Tones(const screen::testing::Session& session, int frequency) {
  // The closing tab makes the match exact: 3500 does not also count a tone of 35000.
  const std::string prefix = "TONE\t" + std::to_string(frequency) + "\t";
  const auto events = session.Events();
  return static_cast<int>(std::count_if(events.begin(), events.end(),
                                        [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

TEST(PenaltySignal, TheFigureTellsWhichSideFouled) {
  struct Case {
    const char* what;
    float team, defense_penalty;
    ImageId figure;
    float figure_x;
  };
  // The spot is x 300; the figure stands 70 pixels behind it as the team with the ball sees it.
  const Case cases[] = {
      {"defence foul, team 1 has the ball", 1, 1, ImageId::kSignalFigureB, 230},
      {"defence foul, team 2 has the ball", 2, 1, ImageId::kSignalFigureA, 370},
      {"offence foul, team 1 has the ball", 1, 0, ImageId::kSignalFigureA, 230},
      {"offence foul, team 2 has the ball", 2, 0, ImageId::kSignalFigureB, 370},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Watched w = WatchedSession();
    MatchState m = testing::TwoTeams(c.team);
    m.SoundLength = 5;
    testing::FieldScreen(m);
    // other_seen catches a wrong figure or place, even when the right one also appears at some
    // moment.
    bool seen = false, other_seen = false;
    w.host->on_present = [&] {
      if (ShowsAt(m.Ledger, kSignalFigureItem, c.figure, c.figure_x, 170)) {
        seen = true;
      } else if (IsShown(m.Ledger, kSignalFigureItem)) {
        other_seen = true;
      }
    };
    const double start = w.session->Now();
    ASSERT_EQ(w.session->Run([&] { PenaltySignal(m, c.team, 300, 1 - c.defense_penalty, c.defense_penalty); }), 0);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(other_seen);
    EXPECT_FALSE(IsShown(m.Ledger, kSignalFigureItem));  // put again: gone
    // The figure is held by Delay(2) between its two toggles.
    EXPECT_GE(w.session->Now() - start, 2.0);
    // One whistle is 20 rounds of a 3500 and a 10000 tone.
    EXPECT_EQ(Tones(*w.session, 3500), 20);
    EXPECT_EQ(Tones(*w.session, 10000), 20);
  }
}

TEST(ReturnFoul, TheSignalStandsBesideTheFlag) {
  struct Case {
    const char* what;
    float kicking;
    ImageId figure;
    float flag_x, figure_x;
  };
  // An interception returned to x 300; the spot draw 0.5 puts the foul 30 pixels back.
  const Case cases[] = {
      {"team 1 threw it", 1, ImageId::kSignalFigureB, 270, 290},
      {"team 2 threw it", 2, ImageId::kSignalFigureA, 330, 310},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Watched w = WatchedSession();
    MatchState m = testing::TwoTeams(c.kicking);
    m.SoundLength = 5;
    m.DriveChartY = 265;
    // No kick flag is set, so the chance is 2 x 0.1 = 0.2, and the scripted 0.01 falls below it.
    for (int t = 1; t <= 2; ++t) m.TeamRating(t, kPenaltyRate) = 0.1f;
    testing::FieldScreen(m);
    bool figure_seen = false, flag_seen = false;
    w.host->on_present = [&] {
      // The result is latched with ||, because later presents find the figure gone.
      figure_seen = figure_seen || ShowsAt(m.Ledger, kSignalFigureItem, c.figure, c.figure_x, 105);
      flag_seen = flag_seen || ShowsAt(m.Ledger, kFlagItem, ImageId::kPenaltyFlag, c.flag_x, 110);
    };
    float ball_new_x = 300, yards = 0;
    // 0.01 makes the foul, 0.9 is above 0.4 and so gives the 10-yard push, and the third draw sets
    // the spot.
    w.session->ScriptRnd({0.01f, 0.9f, 0.5f});
    ASSERT_EQ(w.session->Run([&] { ReturnFoul(m, ball_new_x, c.kicking, 3 - c.kicking, yards); }), 0);
    // Half the distance does not cut the 10: at four pixels a yard, x 300 is 54.75 or 45.25 yards
    // from the goal.
    EXPECT_EQ(yards, 10);
    EXPECT_TRUE(figure_seen);
    EXPECT_TRUE(flag_seen);
    EXPECT_EQ(m.PenaltyFlagX, c.flag_x);
    EXPECT_FALSE(IsShown(m.Ledger, kSignalFigureItem));
    EXPECT_FALSE(IsShown(m.Ledger, kFlagItem));
    EXPECT_EQ(Tones(*w.session, 3500), 20);
  }
}

}  // namespace
}  // namespace match
