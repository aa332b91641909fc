// Person against person, stopped by the key script at the next defence prompt after a punt, a
// corner punt, a quick kick or a field goal: the field band must be a freshly drawn field plus
// the huddle figures, the walk's resting ball and the markers. The goal posts, the tee ball, a
// kick's extra figures or a flag left behind would show up as differences. Every frame in
// between is watched too: while a ball is in play, the walk's resting ball is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/state/state.h"
#include "screen/testing.h"
#include "testing/support.h"

namespace {

bool Printed(const std::vector<std::string>& events, const std::string& text) {
  for (const std::string& e : events) {
    if (e.rfind("PRINT\t", 0) == 0 && e.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(KickLeftovers, AfterEachKindOfKickOnlyTheHuddleRemains) {
  match::testing::MatchDir dir("kick_leftover");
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
    match::testing::WatchingHost* host = nullptr;
    screen::testing::Session session = match::testing::WatchedSession(std::move(o), &host);
    auto owned = std::make_unique<match::MatchState>();
    match::MatchState& m = *owned;
    match::testing::TwoBallWatch balls;
    balls.Attach(*host, m);
    const int status = match::testing::PlayUntilKeysRunOut(session, m);
    // In mid-play the walk's resting ball is gone: the ball in play is the only one.
    EXPECT_GT(balls.ball_frames, 0) << "seed " << seed;
    EXPECT_EQ(balls.two_ball_frames, 0) << "seed " << seed << " keys " << keys << ": frames with two balls";
    ASSERT_EQ(status, screen::kStatusExhausted) << "seed " << seed << ": " << session.fatal_message();
    const std::vector<std::string> events = session.Events();
    // Only runs where the kick was taken and play reached the next defence prompt count.
    if (match::testing::LastPrint(events).find(" DEF:10-20  ") == std::string::npos) continue;
    if (!Printed(events, markers[kind])) continue;
    ++checked[kind];
    SCOPED_TRACE("seed " + std::to_string(seed) + " keys " + keys);

    match::testing::ExpectOnlyHuddleAndMarkersInBand(m);
    EXPECT_EQ(match::testing::LeftoverPixels(session, m), 0) << "pixels left over on the field";
  }
  for (int kind = 0; kind < 4; ++kind) {
    EXPECT_GE(checked[kind], 3) << "too few runs of kick kind " << kind << " reached the next prompt";
  }
}

}  // namespace
