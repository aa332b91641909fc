#include "match/field/field.h"

#include <array>
#include <string>
#include <vector>

#include "match/driver/clock.h"
#include "screen/services.h"

namespace match {

namespace {

using screen::DrawLine;
using screen::FillBox;

// ---------------------------------------------------------------- team colours

struct ColourPair {
  int first, second;
};

// The visitor's pairs (first, second) by team record 1..30.
constexpr std::array<ColourPair, 30> kVisitorColours = {{
    {13, 11}, {13, 14}, {13, 14}, {13, 14}, {9, 14},  {13, 3},  {12, 14}, {9, 10},
    {9, 11},  {13, 14}, {9, 10},  {12, 10}, {12, 3},  {8, 11},  {13, 14}, {13, 14},
    {13, 3},  {13, 11}, {13, 11}, {12, 10}, {12, 3},  {12, 7},  {12, 10}, {13, 3},
    {8, 10},  {13, 14}, {12, 14}, {9, 15},  {12, 4},  {13, 11},
}};

// The home team's pairs (outline, fill) by team record 1..30.
constexpr std::array<ColourPair, 30> kHomeColours = {{
    {3, 14},  {10, 14}, {6, 14},  {11, 14}, {9, 4},   {3, 13},  {14, 12}, {10, 9},
    {11, 15}, {14, 11}, {10, 8},  {10, 12}, {3, 12},  {11, 8},  {14, 13}, {10, 14},
    {3, 14},  {11, 9},  {11, 9},  {10, 12}, {3, 12},  {7, 12},  {10, 12}, {3, 13},
    {10, 8},  {14, 13}, {14, 12}, {9, 15},  {4, 12},  {11, 13},
}};

ColourPair TeamColours(float team_record, int team) {
  // Fix: a record outside 1..30 would index past the tables; it is refused here as well as
  // by the GAME.DAT reader.
  if (!(team_record >= 1 && team_record <= 30) || team_record != screen::Int(team_record)) {
    screen::Fatal("TeamFigures: team " + std::to_string(team) + " record " +
                  std::to_string(team_record) + " is not a club number 1..30");
  }
  auto i = static_cast<std::size_t>(screen::Round(team_record) - 1);
  return team == 1 ? kVisitorColours[i] : kHomeColours[i];
}

std::string At(int x, int y) { return "BM" + std::to_string(x) + "," + std::to_string(y); }

void Capture(int x, int y, int w, int h, screen::Image& image) {
  screen::GetImage(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w - 1),
                   static_cast<float>(y + h - 1), image);
}

void Pixel(int x, int y, int colour) {
  DrawLine(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x), static_cast<float>(y), colour);
}

void Box(int x1, int y1, int x2, int y2, int colour) {
  FillBox(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), colour);
}

void Line(int x1, int y1, int x2, int y2, int colour) {
  DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), colour);
}

// A pattern of rows ('.' blank, anything else a colour from the key) drawn pixel by pixel.
void Pattern(int x, int y, const std::vector<std::string>& rows, int (*colour_of)(char)) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      char ch = rows[r][c];
      if (ch != '.') Pixel(x + static_cast<int>(c), y + static_cast<int>(r), colour_of(ch));
    }
  }
}

int HexColour(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  return ch - 'a' + 10;
}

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

// A stroke digit 3 pixels wide and 8 high with its bottom row on `baseline`.
void StrokeDigit(int x, int baseline, int digit, int colour) {
  const int top = baseline - 7, mid = baseline - 4;
  // Segments: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle.
  static constexpr const char* kSegments[10] = {"abcdef", "bc",     "abged", "abgcd", "fgbc",
                                                "afgcd",  "afgedc", "abc",   "abcdefg", "abfgcd"};
  for (const char* s = kSegments[digit]; *s; ++s) {
    switch (*s) {
      case 'a': Line(x, top, x + 2, top, colour); break;
      case 'b': Line(x + 2, top, x + 2, mid, colour); break;
      case 'c': Line(x + 2, mid, x + 2, baseline, colour); break;
      case 'd': Line(x, baseline, x + 2, baseline, colour); break;
      case 'e': Line(x, mid, x, baseline, colour); break;
      case 'f': Line(x, top, x, mid, colour); break;
      case 'g': Line(x, mid, x + 2, mid, colour); break;
      default: break;
    }
  }
}

// "10" ... "50" ... "10": the tens digit left of the yard line, the zero right of it.
void YardNumbers(int baseline) {
  static constexpr int kTens[9] = {1, 2, 3, 4, 5, 4, 3, 2, 1};
  for (int i = 0; i < 9; ++i) {
    int x = 155 + 40 * i;
    StrokeDigit(x, baseline, kTens[i], 15);
    StrokeDigit(x + 6, baseline, 0, 15);
  }
}

// ---------------------------------------------------------------- figure shapes

// Team 2: pen outlines (closed, so the paint stays inside), painted with the fill colour.
void OutlineFigure(int x, int y, const char* outline, int paint_dx, int paint_dy, int outline_colour,
                   int fill_colour) {
  screen::Draw("C" + std::to_string(outline_colour) + " " + At(x, y) + " " + outline);
  screen::Paint(static_cast<float>(x + paint_dx), static_cast<float>(y + paint_dy), fill_colour,
                outline_colour);
}

void OfficialShape(int x, int y, int pose) {
  // Colours 13 (head, hands), 4 (striped shirt), 10 (trousers). pose 0 standing 15x29,
  // 1 arms up 15x32, 2 waving 13x29, 3 signal A 15x26, 4 signal B 15x26.
  auto body = [&](int bx, int by) {
    Box(bx + 5, by, bx + 9, by + 4, 13);        // head
    Box(bx + 4, by + 6, bx + 10, by + 16, 4);   // shirt
    Line(bx + 4, by + 9, bx + 10, by + 9, 15);  // stripes
    Line(bx + 4, by + 13, bx + 10, by + 13, 15);
  };
  auto legs = [&](int bx, int by, int length) {
    Box(bx + 4, by, bx + 6, by + length, 10);
    Box(bx + 8, by, bx + 10, by + length, 10);
  };
  switch (pose) {
    case 0:
      body(x, y);
      Box(x + 1, y + 6, x + 3, y + 15, 13);  // arms down
      Box(x + 11, y + 6, x + 13, y + 15, 13);
      legs(x, y + 17, 11);
      break;
    case 1:
      body(x, y + 3);
      Box(x + 1, y, x + 3, y + 9, 13);  // both arms straight up: good
      Box(x + 11, y, x + 13, y + 9, 13);
      legs(x, y + 20, 11);
      break;
    case 2:
      Box(x + 4, y, x + 8, y + 4, 13);
      Box(x + 3, y + 6, x + 9, y + 16, 4);
      Line(x + 3, y + 9, x + 9, y + 9, 15);
      Line(x + 3, y + 13, x + 9, y + 13, 15);
      Line(x, y + 7, x + 2, y + 9, 13);  // arms crossed in front: no good
      Line(x + 12, y + 7, x + 10, y + 9, 13);
      Line(x, y + 11, x + 12, y + 7, 13);
      Line(x, y + 7, x + 12, y + 11, 13);
      Box(x + 3, y + 17, x + 5, y + 28, 10);
      Box(x + 7, y + 17, x + 9, y + 28, 10);
      break;
    case 3:
      body(x, y);
      Box(x + 11, y + 1, x + 13, y + 8, 13);  // one arm up, one out
      Box(x, y + 7, x + 3, y + 9, 13);
      legs(x, y + 17, 8);
      break;
    default:
      body(x, y);
      Box(x + 1, y + 1, x + 3, y + 8, 13);
      Box(x + 11, y + 7, x + 14, y + 9, 13);
      legs(x, y + 17, 8);
      break;
  }
}

void LargeFootball(int x, int y, int stripe_colour, bool laces, screen::Image& image) {
  const float cx = static_cast<float>(x + 20), cy = static_cast<float>(y + 10);
  screen::DrawCircle(cx, cy, 20, 6, 0.4f);
  screen::Paint(cx, cy, 6, 6);
  Line(x + 6, y + 5, x + 6, y + 15, stripe_colour);
  Line(x + 34, y + 5, x + 34, y + 15, stripe_colour);
  if (laces) {
    Line(x + 14, y + 10, x + 26, y + 10, 15);
    for (int i = 15; i <= 25; i += 2) Line(x + i, y + 9, x + i, y + 11, 15);
  }
  Capture(x, y, 41, 21, image);
}

void ClearWork() { Box(0, 0, 639, 200, 0); }

// The ledger items of the scoreboard band and the field band.
constexpr int kScoreboardTop = 0, kScoreboardBottom = 99;
constexpr int kFieldTop = 100, kFieldBottom = 259;
constexpr int kChartTop = 260, kChartBottom = 349;

}  // namespace

void TeamFigures(MatchState& m, float team_record, float team) {
  const int t = screen::Round(team, "TeamFigures team");
  if (t != 1 && t != 2) screen::Fatal("TeamFigures: team " + std::to_string(t) + " is not 1 or 2");
  const ColourPair c = TeamColours(team_record, t);
  TeamFigureImages& img = t == 1 ? m.Images.Team1 : m.Images.Team2;
  ClearWork();
  if (t == 2) {
    // A standing 5x7, B arms out 7x5, C running 5x7, D diving 7x5.
    OutlineFigure(10, 10, "R4 D6 L4 U6", 2, 3, c.first, c.second);
    OutlineFigure(30, 10, "BR2 R2 D1 R2 D3 L6 U3 R2 U1", 3, 2, c.first, c.second);
    OutlineFigure(50, 10, "R4 D4 L1 D2 L1 U2 L1 D2 L1 U6", 2, 2, c.first, c.second);
    OutlineFigure(70, 10, "R6 D2 L1 D2 L4 U2 L1 U2", 3, 2, c.first, c.second);
    Capture(10, 10, 5, 7, img.FigureA);
    Capture(30, 10, 7, 5, img.FigureB);
    Capture(50, 10, 5, 7, img.FigureC);
    Capture(70, 10, 7, 5, img.FigureD);
  } else {
    // Two filled boxes each: jersey in the first colour, the rest in the second.
    Box(10, 10, 14, 12, c.first);  // A standing 5x7
    Box(10, 13, 14, 16, c.second);
    Box(30, 10, 36, 11, c.first);  // B arms out 7x5
    Box(31, 12, 35, 14, c.second);
    Box(52, 10, 56, 12, c.first);  // C running 7x5
    Box(50, 13, 54, 14, c.second);
    Box(70, 10, 74, 13, c.first);  // D low 5x7
    Box(71, 14, 73, 16, c.second);
    Capture(10, 10, 5, 7, img.FigureA);
    Capture(30, 10, 7, 5, img.FigureB);
    Capture(50, 10, 7, 5, img.FigureC);
    Capture(70, 10, 5, 7, img.FigureD);
  }
  // The recovery image: the team's figure holding the ball up, 9x15.
  Pattern(90, 10, {"..66666..", ".6666666.", "..66d66..", "...d.d..."}, HexColour);
  Box(91, 4 + 10, 92, 4 + 16, c.second);  // raised arms
  Box(96, 4 + 10, 97, 4 + 16, c.second);
  Box(92, 4 + 14, 96, 4 + 18, c.first);   // body
  Box(92, 4 + 19, 93, 4 + 20, c.second);  // legs
  Box(95, 4 + 19, 96, 4 + 20, c.second);
  Capture(90, 10, 9, 15, img.Recovery);
}

void MakeImages(MatchState& m) {
  FieldImages& im = m.Images;
  ClearWork();
  // Balls: brown with a colour-13 dot.
  Pattern(10, 10, {".666.", "66d66", ".666."}, HexColour);
  Capture(10, 10, 5, 3, im.BallImage2);
  Pattern(20, 10, {".6.", "6d6", ".6."}, HexColour);
  Capture(20, 10, 3, 3, im.BallImage);
  // Chain marker: a red bar.
  Box(30, 10, 32, 21, 4);
  Capture(30, 10, 3, 12, im.ChainMarker);
  // Penalty flag: red cloth on a white stick.
  Line(40, 10, 40, 17, 15);
  Box(41, 10, 48, 14, 12);
  Capture(40, 10, 9, 8, im.PenaltyFlag);
  // Marker on a pole: red rectangle on a magenta pole.
  Box(60, 10, 65, 15, 4);
  Box(62, 16, 63, 26, 5);
  Capture(60, 10, 6, 17, im.PoleMarker);
  // Officials.
  OfficialShape(80, 10, 0);
  Capture(80, 10, 15, 29, im.OfficialStanding);
  OfficialShape(100, 10, 1);
  Capture(100, 10, 15, 32, im.OfficialArmsUp);
  OfficialShape(120, 10, 2);
  Capture(120, 10, 13, 29, im.OfficialWaving);
  OfficialShape(140, 10, 3);
  Capture(140, 10, 15, 26, im.SignalFigureA);
  OfficialShape(160, 10, 4);
  Capture(160, 10, 15, 26, im.SignalFigureB);
  // Large footballs: white stripes with laces, magenta stripes with laces, magenta stripes.
  LargeFootball(180, 10, 15, true, im.LargeFootball1);
  LargeFootball(230, 10, 13, true, im.LargeFootball2);
  LargeFootball(280, 10, 13, false, im.LargeFootball3);
  // Small ball: circle radius 5, aspect 0.7, colour 13.
  screen::DrawCircle(335, 15, 5, 13, 0.7f);
  Capture(330, 10, 11, 11, im.SmallBall);
  // Goal-post bar: a red upright with magenta edges.
  Box(350, 10, 356, 78, 5);
  Box(352, 10, 354, 78, 4);
  Capture(350, 10, 7, 69, im.GoalPost);
  // Small mark: light green.
  Box(370, 10, 373, 12, 10);
  Capture(370, 10, 4, 3, im.SmallMark);
  // Close-up ball of the measurement: a large brown ball with white laces.
  screen::DrawCircle(400, 30, 20, 6, 0.6f);
  screen::Paint(400, 30, 6, 6);
  Line(390, 30, 410, 30, 15);
  for (int i = 392; i <= 408; i += 4) Line(i, 28, i, 32, 15);
  Capture(380, 10, 41, 41, im.CloseUpBall);
  // A chain link.
  Pattern(430, 10, {"ee.", "e.e", ".ee"}, HexColour);
  Capture(430, 10, 3, 3, im.ChainPiece);
  // Possession marker: an arrow pointing at the team's name.
  Pattern(440, 10, {"bb.......", "bbbb.....", "bbbbbb...", "bbbbbbbb.", "bbbbbbbbb",
                    "bbbbbbbb.", "bbbbbb...", "bbbb.....", "bb......."},
          HexColour);
  Capture(440, 10, 9, 9, im.PossessionMarker);
  // Quick-mode marker: a diamond.
  Pattern(460, 10, {"...bb...", "..bbbb..", ".bbbbbb.", "bbbbbbbb", "bbbbbbbb", ".bbbbbb.",
                    "..bbbb..", "...bb..."},
          HexColour);
  Capture(460, 10, 8, 8, im.QuickModeMarker);
  // Ball marker on the strip at y 239: a small ball.
  Pattern(480, 10, {"..ccc..", ".ccccc.", ".ccccc.", "..ccc.."}, HexColour);
  Capture(480, 10, 7, 4, im.BallMarker);
  ClearWork();
}

void DrawField(MatchState& m) {
  ForgetBand(m.Ledger, m.Images, kFieldTop, kFieldBottom);
  if (screen::ScreenUnseen()) return;
  Box(0, 100, 639, 259, 2);
  Box(73, 100, 562, 259, 2);
  Box(74, 101, 563, 259, 15);
  Box(79, 105, 559, 255, 2);
  for (int x = 119; x <= 519; x += 40) Line(x, 105, x, 255, 15);
  Line(318, 106, 318, 254, 12);
  Line(320, 106, 320, 254, 1);
  Line(200, 106, 200, 254, 12);
  Line(438, 106, 438, 254, 12);
  for (int x : {259, 379, 131, 507}) Line(x, 177, x, 183, 15);
  for (int y = 105; y <= 240; y += 15) {
    Line(119, y, 79, y + 15, 15);
    Line(559, y, 519, y + 15, 15);
  }
  Line(119, 106, 119, 254, 12);
  Line(519, 106, 519, 254, 12);
  for (int x = 123; x <= 515; x += 4) {
    Line(x, 165, x, 168, 15);
    Line(x, 195, x, 192, 15);
  }
  Line(64, 170, 64, 190, 14);
  Line(574, 170, 574, 190, 14);
  YardNumbers(235);
  YardNumbers(133);
  screen::Draw("C4 BM82,181 L4D14L30U1R29U28L29U1R30D14R4D1L4");
  screen::Draw("BM555,181 R4D14R30U1L29U28R29U1L30D14L4D1R4");
  screen::Locate(7, 28);
  screen::PrintText(screen::StringOf(12, ' '));
  screen::Locate(7, 42);
  screen::PrintText(screen::StringOf(12, ' '));
}

void DrawDriveChart(MatchState& m, float& drive_chart_y) {
  // Fix: images reaching into the band are taken off before it is painted over and put back
  // afterwards, so no part of them is left behind or lost.
  std::vector<std::pair<int, LedgerEntry>> lifted;
  for (int i = 0; i < kLedgerItemCount; ++i) {
    const LedgerEntry& e = m.Ledger.entries[static_cast<std::size_t>(i)];
    if (e.image == 0) continue;
    const screen::Image& img = m.Images.Get(static_cast<ImageId>(e.image));
    if (e.y + img.height() - 1 >= kChartTop && e.y <= kChartBottom) {
      lifted.emplace_back(i, e);
      Hide(m, i);
    }
  }
  Box(0, 260, 639, 349, 3);
  Box(74, 260, 563, 349, 15);
  Box(79, 260, 559, 345, 3);
  for (int x = 119; x <= 519; x += 40) Line(x, 260, x, 345, 15);
  for (int y = 260; y <= 349; y += 15) {
    Line(119, y, 79, y + 15, 15);
    Line(559, y, 519, y + 15, 15);
  }
  drive_chart_y = 265;
  for (const auto& [item, e] : lifted) {
    Show(m, item, static_cast<ImageId>(e.image), static_cast<float>(e.x), static_cast<float>(e.y));
  }
}

void DrawScoreboard(MatchState& m) {
  ForgetBand(m.Ledger, m.Images, kScoreboardTop, kScoreboardBottom);
  if (screen::ScreenUnseen()) return;
  Box(0, 0, 639, 99, 7);
  Box(219, 0, 419, 83, 4);
  Box(420, 0, 639, 83, 7);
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

void ChainMarkers(MatchState& m, float first_down_x, float possession) {
  // Fix: the markers remember where they were put. A call while they show removes exactly
  // those (even when Possession changed since); a call while none show draws them.
  if (IsShown(m.Ledger, kChainNearItem) || IsShown(m.Ledger, kChainFarItem)) {
    Hide(m, kChainNearItem);
    Hide(m, kChainFarItem);
    return;
  }
  const int team = screen::Round(possession, "ChainMarkers Possession");
  if (team == 2) {
    Show(m, kChainNearItem, ImageId::kChainMarker, first_down_x, 246);
    Show(m, kChainFarItem, ImageId::kChainMarker, first_down_x - 40, 246);
  } else if (team == 1) {
    Show(m, kChainNearItem, ImageId::kChainMarker, first_down_x - 3, 246);
    Show(m, kChainFarItem, ImageId::kChainMarker, first_down_x + 37, 246);
  } else {
    screen::Fatal("ChainMarkers: Possession " + std::to_string(team) + " is not 1 or 2");
  }
}

namespace {

float SignalX(const MatchState& m) { return m.Possession == 2 ? 54.0f : 569.0f; }

void Officials(MatchState& m, ImageId image, float x, float upper_y, float lower_y) {
  Show(m, kOfficialUpperItem, image, x, upper_y);
  Show(m, kOfficialLowerItem, image, x, lower_y);
}

void OfficialsOff(MatchState& m) {
  Hide(m, kOfficialUpperItem);
  Hide(m, kOfficialLowerItem);
}

}  // namespace

void GoodKickSignal(MatchState& m) {
  if (!screen::DrawingEnabled()) return;
  const float x = SignalX(m);
  Officials(m, ImageId::kOfficialStanding, x, 125, 210);
  screen::Delay(1);
  OfficialsOff(m);
  Officials(m, ImageId::kOfficialArmsUp, x, 122, 207);
  screen::Delay(2);
  OfficialsOff(m);
  Officials(m, ImageId::kOfficialStanding, x, 125, 210);
  screen::Delay(1);
  OfficialsOff(m);
}

void MissedKickSignal(MatchState& m) {
  if (!screen::DrawingEnabled()) return;
  const float x = SignalX(m);
  Officials(m, ImageId::kOfficialStanding, x, 125, 210);
  screen::Delay(1);
  for (int i = 0; i < 6; ++i) {
    Officials(m, ImageId::kOfficialWaving, x, 125, 210);
    screen::Delay(0.2f);
    Officials(m, ImageId::kOfficialStanding, x, 125, 210);
    screen::Delay(0.2f);
  }
  screen::Delay(1);
  OfficialsOff(m);
}

void MovePossessionMarker(MatchState& m) {
  Toggle(m, kPossessionTeam1Item, ImageId::kPossessionMarker, 225, 17);
  Toggle(m, kPossessionTeam2Item, ImageId::kPossessionMarker, 225, 45);
}

void PutPossessionMarker(MatchState& m, float team) {
  const int t = screen::Round(team, "PutPossessionMarker team");
  if (t != 1 && t != 2) screen::Fatal("PutPossessionMarker: team " + std::to_string(t) + " is not 1 or 2");
  if (t == 1) {
    Hide(m, kPossessionTeam2Item);
    Show(m, kPossessionTeam1Item, ImageId::kPossessionMarker, 225, 17);
  } else {
    Hide(m, kPossessionTeam1Item);
    Show(m, kPossessionTeam2Item, ImageId::kPossessionMarker, 225, 45);
  }
}

void PutBallMarker(MatchState& m) {
  // A put while the marker shows removes it wherever it was put.
  if (IsShown(m.Ledger, kBallMarkerItem)) {
    Hide(m, kBallMarkerItem);
  } else {
    Show(m, kBallMarkerItem, ImageId::kBallMarker, m.BallMarkerX, 239);
  }
}

void PutQuickModeMarker(MatchState& m) {
  Toggle(m, kQuickModeItem, ImageId::kQuickModeMarker, 320, 72);
}

void PutPenaltyFlag(MatchState& m, float x) {
  // A put while the flag shows removes it wherever it was put; otherwise it goes up at x.
  if (IsShown(m.Ledger, kFlagItem)) {
    Hide(m, kFlagItem);
  } else {
    Show(m, kFlagItem, ImageId::kPenaltyFlag, x, 110);
  }
}

}  // namespace match
