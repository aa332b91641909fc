// The images `game` makes at start-up: each drawn on the black work area and captured.
#include "match/field/make_images.h"

#include <array>
#include <string>
#include <initializer_list>
#include <string_view>

#include "match/field/paint.h"
#include "screen/services.h"

namespace match {

namespace {

using paint::Box;
using paint::Line;
using screen::DrawLine;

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

// A pattern of rows ('.' blank, anything else a colour from the key) drawn pixel by pixel;
// nothing to draw when nobody sees the screen (a capture then takes only its size).
void Pattern(int x, int y, std::initializer_list<std::string_view> rows, int (*colour_of)(char)) {
  if (screen::ScreenUnseen()) return;
  int r = 0;
  for (std::string_view row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (row[c] != '.') Pixel(x + static_cast<int>(c), y + r, colour_of(row[c]));
    }
    ++r;
  }
}

int HexColour(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  return ch - 'a' + 10;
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

}  // namespace match
