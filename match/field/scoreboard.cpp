// The scoreboard: its captions, the team names and totals, the clock, ball-on and down figures.
#include "match/field/scoreboard.h"

#include <string>
#include <string_view>

#include "match/field/paint.h"
#include "screen/services.h"

namespace match {

namespace {

using paint::Line;
using screen::Locate;
using screen::PrintText;
using screen::PrintUsing;
using screen::SetColor;
using screen::Sound;

// ---------------------------------------------------------------- stroke lettering

// 3x5 glyphs, one string per row, for the scoreboard captions.
struct Glyph {
  char ch;
  const char* rows[5];
};

constexpr Glyph kLetters[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'G', {".##", "#..", "#.#", "#.#", ".##"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}}, {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'/', {"..#", "..#", ".#.", "#..", "#.."}},
};

// Writes the caption with its top-left at (x, y): each glyph row as horizontal strokes.
void Caption(int x, int y, std::string_view text, int colour) {
  for (char ch : text) {
    for (const Glyph& g : kLetters) {
      if (g.ch != ch) continue;
      for (int r = 0; r < 5; ++r) {
        int run = -1;
        for (int c = 0; c <= 3; ++c) {
          bool on = c < 3 && g.rows[r][c] == '#';
          if (on && run < 0) run = c;
          if (!on && run >= 0) {
            Line(x + run, y + r, x + c - 1, y + r, colour);
            run = -1;
          }
        }
      }
    }
    x += 4;
  }
}

// m:ss as "##.##" (or "  .##" under a minute), an optional blank after it.
std::string TimeFigures(float minutes, bool trailing_blank) {
  // Fix: the time is rounded to whole seconds before it is split into minutes and seconds.
  // Printing INT(t) + 0.6 * (t - INT(t)) to two places shows 59.5 s and more as ":60".
  int seconds = screen::Round(minutes * 60.0f, "clock time");
  if (seconds < 0) seconds = 0;  // the clock never runs below 0; nothing shows a negative time
  const int whole = seconds / 60;
  const float shown = static_cast<float>(whole) + static_cast<float>(seconds % 60) / 100.0f;
  std::string format = whole < 1 ? "  .##" : "##.##";
  if (trailing_blank) format += ' ';
  return screen::FormatUsing(format, {shown});
}

// The same refusal of a time that is no number as TimeFigures, where nothing is shown.
void CheckTime(float minutes) { screen::Round(minutes * 60.0f, "clock time"); }

void PrintTime(float minutes, int row, int column, int colon_column, bool trailing_blank) {
  if (screen::ScreenUnseen()) {
    CheckTime(minutes);
    return;
  }
  Locate(row, column);
  PrintText(TimeFigures(minutes, trailing_blank));
  Locate(row, colon_column);
  PrintText(":");
}
}  // namespace

void DrawScoreboard(MatchState& m) {
  ForgetBand(m.Ledger, m.Images, paint::kScoreboardTop, paint::kScoreboardBottom);
  if (screen::ScreenUnseen()) return;
  paint::Box(0, 0, 639, 99, 7);
  paint::Box(219, 0, 419, 83, 4);
  paint::Box(420, 0, 639, 83, 7);
  auto print = [](int row, int col, int colour, std::string_view text) {
    screen::SetColor(colour);
    screen::Locate(row, col);
    screen::PrintText(text);
  };
  print(2, 31, 14, m.TeamName(1));
  print(4, 31, 11, m.TeamName(2));
  screen::SetColor(15);
  screen::Locate(2, 35);
  screen::PrintUsing("##", {m.TeamScore(1, 7)});
  screen::Locate(4, 35);
  screen::PrintUsing("##", {m.TeamScore(2, 7)});
  // Fix: the clock is shown as m:ss by the clock's own rule; printing the decimal minutes
  // raw would show 7.98 minutes as "7:98" until the next play (after a restart, say).
  PrintClockTime(m, m.ClockMinutes, 2, 39, 41);
  screen::Locate(4, 41);
  screen::PrintUsing("#", {m.Quarter});
  screen::Locate(2, 47);
  screen::PrintText(screen::Chr(16));
  screen::Locate(2, 49);
  screen::PrintUsing("##", {0.0f});
  screen::Locate(4, 47);
  screen::PrintUsing("#", {m.Down});
  screen::Locate(4, 49);
  screen::PrintUsing("##", {m.YardsToGo});
  screen::Locate(5, 38);
  screen::PrintUsing("#", {0.0f});
  screen::Locate(5, 45);
  screen::PrintUsing("#", {0.0f});
  for (int row = 2; row <= 6; ++row) {
    screen::Locate(row, 58);
    screen::PrintText(screen::StringOf(19, ' '));
    screen::Locate(row, 8);
    screen::PrintText(screen::StringOf(16, ' '));
  }
  // Captions over the places the driver fills in.
  Caption(240, 4, "TEAM", 15);
  Caption(272, 4, "PTS", 15);
  Caption(306, 4, "CLOCK", 15);
  Caption(366, 4, "BALL ON", 15);
  Caption(324, 33, "QTR", 15);
  Caption(362, 33, "DOWN", 15);
  Caption(382, 33, "TO GO", 15);
  Caption(236, 60, "TIMEOUTS", 15);
  Caption(290, 60, "V", 15);
  Caption(346, 60, "H", 15);
  screen::SetColor(15);
}

int TeamColour(float team) { return team == 1 ? 14 : 11; }

void Buzz(MatchState& m) {
  for (int i = 0; i < 20; ++i) {
    Sound(3500, m.SoundLength / 25);
    Sound(10000, m.SoundLength / 25);
  }
}


void ShowTotals(MatchState& m) {
  if (screen::ScreenUnseen()) return;
  SetColor(15);
  Locate(2, 35);
  PrintUsing("##", {m.TeamScore(1, 7)});
  Locate(4, 35);
  PrintUsing("##", {m.TeamScore(2, 7)});
}


void ShowDownAndDistance(const MatchState& m) {
  if (screen::ScreenUnseen()) return;
  Locate(4, 47);
  PrintUsing("#", {m.Down});
  Locate(4, 49);
  PrintUsing("##", {m.YardsToGo});
}

void ShowBallOnYardLine(MatchState& m, float yards_to_goal) {
  m.BallOnYardLine = yards_to_goal > 50 ? 100 - yards_to_goal : yards_to_goal;
  if (m.BallOnYardLine < 0) m.BallOnYardLine = 0;
  if (screen::ScreenUnseen()) return;
  Locate(2, 49);
  PrintUsing("##", {m.BallOnYardLine});
}


std::string ClockText(float minutes) {
  std::string text = TimeFigures(minutes, false);
  text[2] = ':';
  return text;
}

void PrintClockTime(MatchState&, float minutes, int row, int column, int colon_column) {
  PrintTime(minutes, row, column, colon_column, false);
}

void ShowClock(MatchState& m, float minutes) {
  if (screen::ScreenUnseen()) {
    CheckTime(minutes);
    CheckTime(m.DriveTime);
    return;
  }
  SetColor(15);
  PrintClockTime(m, minutes, 2, 39, 41);
  SetColor(14);
  PrintDriveTime(m);
  SetColor(15);
}

void PrintDriveTime(MatchState& m) {
  if (!screen::ScreenUnseen()) {
    Locate(4, 8);
    PrintText(" Time    =");
  }
  PrintTime(m.DriveTime, 4, 18, 20, true);
}
}  // namespace match
