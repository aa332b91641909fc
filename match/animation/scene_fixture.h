// A small match on the headless screen for the animation and field tests: images made, field
// drawn, both teams in a line-up at a snap spot of the test's choosing (MakeSession and the
// other small set-ups come from match/test_support.h).
#pragma once

#include <cstdint>
#include <memory>

#include "match/animation/figures.h"
#include "match/animation/line_up.h"
#include "match/animation/walk.h"
#include "match/field/field.h"
#include "match/state/state.h"
#include "match/test_support.h"
#include "screen/services.h"
#include "screen/testing.h"
#include "match/field/make_images.h"

namespace match::testing {

// FNV-1a over the pixels of rows y1..y2.
inline std::uint64_t BandHash(const screen::Surface& s, int y1, int y2) {
  std::uint64_t h = 1469598103934665603ull;
  for (int y = y1; y <= y2; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      h ^= s.Pixel(x, y);
      h *= 1099511628211ull;
    }
  }
  return h;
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

}  // namespace match::testing
