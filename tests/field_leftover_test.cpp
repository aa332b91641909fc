// Person against person, stopped by the key script at the next defence prompt after a play:
// the field band must be a freshly drawn field plus exactly the fourteen huddle figures, the
// walk's resting ball, the two chain markers and the ball marker. Any image put without the
// display ledger, or left behind by an unbalanced erase, shows up as a difference. While a ball
// is in play, no frame still shows the walk's resting ball.
#include <gtest/gtest.h>

#include <string>

#include "match/animation/figures.h"
#include "match/state/state.h"
#include "screen/numeric.h"
#include "testing/support.h"

namespace {

using match::testing::LeftoverPixels;
using match::testing::MatchDir;

const char* kOffenseCodes[] = {"21", "22", "23", "24", "25", "26", "27", "28", "29", "30",
                               "31", "32", "33", "34", "35", "36", "37", "38", "42", "43",
                               "44", "45", "52", "53", "54", "55", "60"};
const char* kDefenseCodes[] = {"10", "11", "12", "13", "14", "15", "16", "17", "18", "19"};

TEST(FieldLeftovers, AfterPlaysOfEachKindOnlyTheHuddleRemains) {
  MatchDir dir("leftover");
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
    match::testing::WatchedRun run = match::testing::PlayWatched(keys, seed);
    match::MatchState& m = *run.m;
    // In mid-play the walk's resting ball is gone: the ball in play is the only one.
    EXPECT_GT(run.balls->ball_frames, 0) << "seed " << seed;
    EXPECT_EQ(run.balls->two_ball_frames, 0) << "seed " << seed << " keys " << keys << ": frames with two balls";
    ASSERT_EQ(run.status, screen::kStatusExhausted) << "seed " << seed << ": " << run.session->fatal_message();
    // Only stops at the next defence prompt count (a foul asks for a decision first, a score
    // leads into a kick).
    if (!run.AtNextDefenceCall()) continue;
    ++checked;
    SCOPED_TRACE("seed " + std::to_string(seed) + " keys " + keys);

    // What shows on the field band is exactly the huddle and the markers.
    match::testing::ExpectOnlyHuddleAndMarkersInBand(m);
    for (int t = 1; t <= 2; ++t) {
      for (int s = 1; s <= 7; ++s) {
        const auto& e = m.Ledger.entries[static_cast<std::size_t>(match::FigureItem(t, s))];
        EXPECT_EQ(e.x, screen::Round(m.FormX(t, s))) << "figure " << t << "," << s << " at its huddle place";
        EXPECT_EQ(e.y, screen::Round(m.FormY(t, s))) << "figure " << t << "," << s << " at its huddle place";
      }
    }
    // Taking those off leaves the field exactly as freshly drawn.
    EXPECT_EQ(LeftoverPixels(*run.session, m), 0) << "pixels left over on the field";
  }
  EXPECT_GE(checked, 20) << "too few runs reached the next defence prompt to judge";
}

}  // namespace
