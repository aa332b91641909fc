// A run nobody sees (headless, drawing off, no trace) skips the pixels but keeps the cursor and
// every refusal exactly as a drawn run has them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/host/key_script.h"
#include "screen/program.h"
#include "screen/services.h"

namespace {

// Cursor after each of many prints, from every kind of start (mid-row, full row, last row).
std::vector<std::pair<int, int>> Cursors(bool draw) {
  std::vector<std::pair<int, int>> out;
  screen::Settings s;
  s.draw = draw;
  const screen::RunResult r = screen::RunProgramHere("cursor", s, [&] {
    screen::SetScreen(9);
    for (int row : {1, 12, 24, 25}) {
      for (int column : {1, 40, 80}) {
        for (std::size_t length : {0u, 1u, 40u, 80u, 81u, 160u, 161u, 2001u}) {
          for (bool line_end : {false, true}) {
            screen::Locate(row, column);
            screen::PrintText(std::string(length, 'x'), line_end);
            out.emplace_back(screen::CursorRow(), screen::CursorColumn());
            screen::PrintUsing("###.#", {-12.25f});
            out.emplace_back(screen::CursorRow(), screen::CursorColumn());
          }
        }
      }
    }
    out.emplace_back(screen::ScreenUnseen() ? 1 : 0, 0);
  });
  EXPECT_EQ(r.status, screen::kStatusOk);
  return out;
}

TEST(BlindRun, CursorMovesAsWhenDrawn) {
  std::vector<std::pair<int, int>> drawn = Cursors(true), blind = Cursors(false);
  ASSERT_EQ(drawn.back().first, 0);
  ASSERT_EQ(blind.back().first, 1);
  drawn.pop_back();
  blind.pop_back();
  EXPECT_EQ(blind, drawn);
}

TEST(BlindRun, RefusesWhatADrawnRunRefuses) {
  for (bool draw : {true, false}) {
    screen::Settings s;
    s.draw = draw;
    EXPECT_EQ(screen::RunProgramHere("bad", s, [] {
                screen::SetScreen(9);
                screen::DrawLine(0, 0, NAN, 5, 3);
              }).status,
              screen::kStatusFatal);
    EXPECT_EQ(screen::RunProgramHere("bad", s, [] { screen::PrintUsing("##", {INFINITY}); }).status,
              screen::kStatusFatal);
  }
}

// A capture nobody sees has the size a drawn one has (the ledger works from the sizes), and its
// puts are checked as a drawn run's are.
TEST(BlindRun, CapturesKeepTheirSizes) {
  for (bool draw : {true, false}) {
    screen::Settings s;
    s.draw = draw;
    screen::Image image(screen::Image::WordsFor(7, 5));
    EXPECT_EQ(screen::RunProgramHere("images", s, [&] {
                screen::SetScreen(9);
                screen::FillBox(0, 0, 20, 20, 4);
                screen::GetImage(2, 3, 8, 7, image);
                screen::PutImage(100, 100, image);
                screen::PutImage(100, 100, image);
              }).status,
              screen::kStatusOk);
    EXPECT_EQ(image.width(), 7);
    EXPECT_EQ(image.height(), 5);
    EXPECT_EQ(image.pixel(0, 0), draw ? 4 : 0);
    screen::Image never(screen::Image::WordsFor(7, 5));
    EXPECT_EQ(screen::RunProgramHere("images", s, [&] {
                screen::SetScreen(9);
                screen::PutImage(100, 100, never);
              }).status,
              screen::kStatusFatal);
  }
}

// A script of placed keys is replayed by its counted service calls: nothing may be skipped, so
// such a run is not blind though nobody sees it.
TEST(BlindRun, NotBlindWhenKeysArePlacedByCalls) {
  for (const std::string& keys : {std::string("X"), screen::PlacementText(0, 1, 3, false) + "X"}) {
    screen::Settings s;
    s.draw = false;
    s.keys = keys;
    bool unseen = false;
    EXPECT_EQ(screen::RunProgramHere("placed", s, [&] {
                unseen = screen::ScreenUnseen();
                screen::InputKeys(1);
              }).status,
              screen::kStatusOk);
    EXPECT_EQ(unseen, keys == "X") << keys;
  }
}

// Two function keys due at once: a routine asking ScreenUnseen is skipped only once both are
// served, so the second is served at the routine's next call, as in a run that draws.
TEST(BlindRun, SkipsOnlyWhenNoFurtherKeyIsDue) {
  std::vector<std::string> seen;
  screen::Settings s;
  s.draw = false;
  s.keys = "X{F1}{F2}";
  const screen::RunResult r = screen::RunProgramHere("keys", s, [&] {
    for (int n : {1, 2}) {
      screen::OnKey(n, [&seen, n] { seen.push_back("F" + std::to_string(n)); });
      screen::KeyOn(n);
    }
    screen::InputKeys(1);
    for (int i = 0; i < 3; ++i) seen.push_back(screen::ScreenUnseen() ? "unseen" : "seen");
  });
  EXPECT_EQ(r.status, screen::kStatusOk);
  EXPECT_EQ(seen, (std::vector<std::string>{"F1", "seen", "F2", "unseen", "unseen"}));
}

}  // namespace
