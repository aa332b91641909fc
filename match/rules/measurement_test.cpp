// The first-down measurement: the verdict by the sign of the distance, the chain stretched in
// steps of 3 pixels from the stake of the team's side to the ball, and the field as it was
// afterwards.
#include "match/rules/measurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/support.h"
#include "match/field/markers.h"

namespace match {
namespace {

TEST(MeasureForFirstDown, VerdictChainAndTheFieldAfterwards) {
  struct Case {
    float team, yards_to_go;
    const char* verdict;
    int colour;
    int chain_steps;  // x from the stake to the chain's end E in steps of 3
  };
  const Case cases[] = {
      {1, 0, " MADE IT!  ", 10, 36},       // E = 339: 234, 237, ... 339
      {1, 0.5f, " SHORT!    ", 12, 52},    // E = 389
      {1, -0.5f, " MADE IT!  ", 10, 19},   // E = 289
      {1, 0.001f, " SHORT!    ", 12, 36},  // E = 339.1: the step at 339 is still short of it
      {2, 0, " MADE IT!  ", 10, 38},       // E = 295: 406, 403, ... 295
      {2, 0.5f, " SHORT!    ", 12, 54},    // E = 245
      {2, -0.5f, " MADE IT!  ", 10, 21},   // E = 345
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "team " << c.team << " to go " << c.yards_to_go);
    auto session = testing::MakeSession(true);
    MatchState m = testing::TwoTeams(c.team);
    testing::OpenField(m);
    m.BallX = 320;
    m.BallMarkerX = c.team == 2 ? 320.0f : 314.0f;
    for (int t = 1; t <= 2; ++t) {
      for (int k = 1; k <= 7; ++k) {
        m.PlayerX(t, k) = 280.0f + 10 * k;
        m.PlayerY(t, k) = 150.0f + 40 * t;
      }
    }
    ShowBallMarker(m);
    DrawAllFigures(m);
    const auto before = testing_support::PictureHash(session->surface(), 100, 259);
    session->ClearTrace();
    float to_go = c.yards_to_go;
    const double t0 = session->Now();
    int status = session->Run([&] { MeasureForFirstDown(m, to_go, c.team); });
    ASSERT_EQ(status, screen::kStatusOk) << session->fatal_message();

    // 0.75 s before the ball, 0.05 s a chain step, the verdict for 2 s.
    EXPECT_NEAR(session->Now() - t0, 0.75 + c.chain_steps * 0.05 + 2, 1e-6);
    const std::string verdict = std::string("PRINT\t7\t42\t") + std::to_string(c.colour) + "\t" + c.verdict;
    const auto events = session->Events();
    EXPECT_NE(std::find(events.begin(), events.end(), verdict), events.end()) << verdict;
    // The window is gone: the field, the ball marker and the figures as they were.
    EXPECT_EQ(testing_support::PictureHash(session->surface(), 100, 259), before);
    EXPECT_TRUE(ShowsAt(m.Ledger, kBallMarkerItem, ImageId::kBallMarker, m.BallMarkerX, 239));
    EXPECT_EQ(to_go, c.yards_to_go) << "read only";
  }
}

}  // namespace
}  // namespace match
