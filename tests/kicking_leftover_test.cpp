// Person against person, stopped by the key script at the next defence prompt after a punt, a
// corner punt, a quick kick or a field goal: the field band must be a freshly drawn field plus
// the huddle figures, the walk's resting ball and the markers. The goal posts, the tee ball, a
// kick's extra figures or a flag left behind would show up as differences. Every frame in
// between is watched too: while a ball is in play, the walk's resting ball is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    match::testing::WatchedRun run = match::testing::PlayWatched(keys, seed);
    // In mid-play the walk's resting ball is gone: the ball in play is the only one.
    EXPECT_GT(run.balls->ball_frames, 0) << "seed " << seed;
    EXPECT_EQ(run.balls->two_ball_frames, 0) << "seed " << seed << " keys " << keys << ": frames with two balls";
    ASSERT_EQ(run.status, screen::kStatusExhausted) << "seed " << seed << ": " << run.session->fatal_message();
    // Only runs where the kick was taken and play reached the next defence prompt count.
    if (!run.AtNextDefenceCall() || !Printed(run.session->Events(), markers[kind])) continue;
    ++checked[kind];
    SCOPED_TRACE("seed " + std::to_string(seed) + " keys " + keys);

    match::testing::ExpectOnlyHuddleAndMarkersInBand(*run.m);
    EXPECT_EQ(match::testing::LeftoverPixels(*run.session, *run.m), 0) << "pixels left over on the field";
  }
  for (int kind = 0; kind < 4; ++kind) {
    EXPECT_GE(checked[kind], 3) << "too few runs of kick kind " << kind << " reached the next prompt";
  }
}

}  // namespace
