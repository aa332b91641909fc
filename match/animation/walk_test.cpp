// The walk to the huddles at the first snap of a period and of a continued game: whether the
// figures on the field come off first (after a second's wait when a kick-off put them there),
// and how many steps the walk takes, on the virtual clock.
#include "match/animation/walk.h"

#include <gtest/gtest.h>

#include "testing/support.h"

namespace match {
namespace {

TEST(Walk, FirstSnapOfAPeriodOrAContinuedGame) {
  struct Case {
    const char* what;
    const char* restart;
    float kickoff_pending, kickoff_in_play, clock, presnap;
    double seconds;
  };
  // 51 frames: the 50 steps of the first snap; 31: the 30 steps after a kick-off.
  const Case cases[] = {
      {"continued game between plays: no figures to take off", "Y", 0, 0, 9, 0, 51 * 0.075},
      {"continued with a lower-case y", "y", 0, 0, 9, 0, 51 * 0.075},
      {"continued game restarted at a kick-off: the kick-off's figures come off after a second",
       "Y", 1, 1, 14.9f, 0, 1 + 51 * 0.075},
      {"new game after a kick-off: a second's wait, 30 steps", "N", 1, 1, 14.9f, 0, 1 + 31 * 0.075},
      {"first snap of the second quarter", "N", 0, 0, 15, 0, 51 * 0.075},
      {"first snap of a quarter after a pre-snap foul", "N", 0, 0, 15, 1, 51 * 0.075},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto session = testing::MakeSession(true);
    MatchState m;
    testing::OpenField(m);
    m.Possession = 2;
    m.Defense = 1;
    m.RestartAnswer = c.restart;
    m.KickoffPending = c.kickoff_pending;
    m.KickoffInPlay = c.kickoff_in_play;
    m.ClockMinutes = c.clock;
    m.PreSnapPenalty = c.presnap;
    m.OffensePlay = 29;
    const double t0 = session->Now();
    WalkToLineUp(m, 300, 180);
    EXPECT_NEAR(session->Now() - t0, c.seconds, 1e-6);
    // Wherever the figures came from, the walk leaves them in their huddles around the ball.
    EXPECT_EQ(m.PlayerX(2, 1), 330);
    EXPECT_EQ(m.PlayerY(1, 7), 177);
    EXPECT_TRUE(ShowsAt(m.Ledger, FigureItem(2, 1), FigureImage(2, Pose::kB), 330, 162));
  }
}

}  // namespace
}  // namespace match
