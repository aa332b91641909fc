/*
 * Drives the text and colour services through a Session, on the text screen (mode 0) and the
 * graphics screen (mode 9), and reads the results back as cells, pixels, rendered RGB or trace
 * lines. Colour and cursor carry over from one call to the next, so the order of calls inside a
 * test is part of what it checks. Calls expected to fail go through session.Run, which hands back
 * the status so that the test can go on.
 */
#include <gtest/gtest.h>

#include "screen/services.h"
#include "screen/testing.h"

namespace screen {
namespace {

using testing::Session;

TEST(Colours, TextScreenBlinkAndBackgroundBits) {
  Session session;
  SetScreen(0);
  SetColor(27, 12);  // light cyan blinking on 12 & 7 = red
  Locate(3, 5);
  PrintText("A");
  const Cell& a = session.CellAt(3, 5);
  EXPECT_EQ(a.code, 'A');
  // 27 is 16 + 11: the low four bits are the foreground and the 16 turns on blinking.
  EXPECT_EQ(a.foreground, 11);
  EXPECT_TRUE(a.blink);
  EXPECT_EQ(a.background, 4);
  SetColor(14);  // the background is kept
  PrintText("B");
  EXPECT_EQ(session.CellAt(3, 6).foreground, 14);
  // 14 has no 16 in it, so blinking ends with the new colour although the background stays.
  EXPECT_FALSE(session.CellAt(3, 6).blink);
  EXPECT_EQ(session.CellAt(3, 6).background, 4);
  // The trace gives the colour as set on the text screen.
  EXPECT_EQ(session.Events()[session.Events().size() - 2], "PRINT\t3\t5\t27\tA");
}

TEST(Colours, GraphicsForegroundModulo16AndBackgroundPalette) {
  Session session;
  SetScreen(9);
  SetColor(15, 1);  // "15 on 1": colour 0 shows dark blue
  EXPECT_EQ(session.surface().background_palette, 1);
  std::vector<std::uint32_t> rgb(kWidth * kHeight);
  Render(session.surface(), true, rgb.data());
  EXPECT_EQ(rgb[0], 0x0000AAu);
  // Nothing blinks on the graphics screen: 27 modulo 16 is 11, and the trace shows 11 too, where
  // the text screen's trace keeps 27.
  SetColor(27);
  Locate(1, 1);
  PrintText("\xDB");  // full block: every pixel of the cell in the foreground
  EXPECT_EQ(session.Pixel(0, 0), 11);
  EXPECT_EQ(session.Pixel(7, 13), 11);
  Render(session.surface(), true, rgb.data());
  EXPECT_EQ(rgb[0], ColourRgb(11));
  // Pixel 8 is the first one right of the printed cell, so it still shows colour 0 through the
  // palette.
  EXPECT_EQ(rgb[8], 0x0000AAu);
  EXPECT_EQ(session.Events().back(), "PRINT\t1\t1\t11\t\u2588");
}

TEST(Colours, OutOfRangeIsAnError) {
  Session session;
  SetScreen(0);
  EXPECT_EQ(session.Run([] { SetColor(32); }), kStatusFatal);
  EXPECT_EQ(session.Run([] { SetColor(7, 16); }), kStatusFatal);
  EXPECT_EQ(session.Run([] { SetColor(-1); }), kStatusFatal);
  SetScreen(9);
  // On the graphics screen the background is one of 64 palette values, so 64 is the first number
  // past the end.
  EXPECT_EQ(session.Run([] { SetColor(7, 64); }), kStatusFatal);
  EXPECT_NE(session.fatal_message().find("64"), std::string::npos);
  EXPECT_EQ(session.Run([] { SetScreen(2); }), kStatusFatal);
  EXPECT_EQ(session.Run([] { SetWidth(40); }), kStatusFatal);
}

TEST(Text, ClearScreenFillsWithTheBackground) {
  Session session;
  SetScreen(0);
  SetColor(7, 4);
  Locate(10, 10);
  ClearScreen();
  EXPECT_EQ(session.CursorRow(), 1);
  EXPECT_EQ(session.CursorColumn(), 1);
  for (int r : {1, 25})
    for (int c : {1, 80}) {
      EXPECT_EQ(session.CellAt(r, c).background, 4);
      EXPECT_EQ(session.CellAt(r, c).code, ' ');
    }
}

TEST(Text, PrintOverGraphicsBlanksWholeCells) {
  Session session;
  SetScreen(9);
  FillBox(0, 0, 639, 349, 2);
  Locate(2, 3);
  SetColor(14);
  PrintText("I ");  // the trailing blank erases its cell too
  // Cells are 8 by 14 pixels: column 3 starts at x = 2 * 8 = 16 and row 2 at y = 1 * 14 = 14.
  int x0 = 16, y0 = 14;
  int fg = 0, zero = 0;
  for (int y = y0; y < y0 + 28 - 14; ++y)
    for (int x = x0; x < x0 + 16; ++x) {
      int p = session.Pixel(x, y);
      // A 2 here would mean the filled box shows through the printed cells.
      EXPECT_TRUE(p == 14 || p == 0) << x << "," << y;
      fg += p == 14;
      zero += p == 0;
    }
  EXPECT_GT(fg, 10);
  EXPECT_EQ(fg + zero, 16 * 14);
  EXPECT_EQ(session.Pixel(x0 - 1, y0), 2);   // outside the cells: untouched
  EXPECT_EQ(session.Pixel(x0 + 16, y0), 2);
  EXPECT_EQ(session.Pixel(x0, y0 + 14), 2);
}

TEST(Text, WrapsPastColumn80AndScrollsOnRow25) {
  Session session;
  SetScreen(0);
  Locate(25, 79);
  PrintText("AB");  // fills the row: no scroll yet
  EXPECT_EQ(session.CellAt(25, 80).code, 'B');
  EXPECT_EQ(session.CursorRow(), 25);
  PrintText("C");   // wraps: the grid scrolls up one row
  EXPECT_EQ(session.CellAt(24, 80).code, 'B');
  EXPECT_EQ(session.CellAt(25, 1).code, 'C');
  EXPECT_EQ(session.CellAt(25, 80).code, ' ');
  PrintText("", true);  // a line end on row 25 scrolls too
  EXPECT_EQ(session.CellAt(24, 1).code, 'C');
  EXPECT_EQ(session.CursorRow(), 25);
  EXPECT_EQ(session.CursorColumn(), 1);
  Locate(5, 79);
  session.ClearTrace();
  // WX takes columns 79 and 80 of row 5, YZ wraps to row 6, and the line end moves the cursor to
  // row 7.
  PrintText("WXYZ", true);
  EXPECT_EQ(session.RowText(6).substr(0, 2), "YZ");
  EXPECT_EQ(session.CursorRow(), 7);
  // One trace line per row the text covers.
  ASSERT_EQ(session.Events().size(), 2u);
  EXPECT_EQ(session.Events()[0], "PRINT\t5\t79\t7\tWX");
  EXPECT_EQ(session.Events()[1], "PRINT\t6\t1\t7\tYZ");
}

TEST(Text, GraphicsScrollMovesThePicture) {
  Session session;
  SetScreen(9);
  Locate(25, 1);
  PrintText("X", true);
  EXPECT_EQ(session.CellAt(24, 1).code, 'X');
  EXPECT_GT(session.CountPixels(15), 0);
  // y = 349 is the lowest pixel line, which the scroll must leave blank.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(session.Pixel(x, 349), 0);
}

TEST(Text, LocateOutsideTheGridIsAnError) {
  Session session;
  for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    // The init-captures copy r and c because before C++20 a lambda cannot capture structured
    // bindings directly.
    EXPECT_EQ(session.Run([r = r, c = c] { Locate(r, c); }), kStatusFatal) << r << "," << c;
  }
  // The last pair run was {1, 81}, so the message must quote 81.
  EXPECT_NE(session.fatal_message().find("81"), std::string::npos);
}

TEST(Text, ModeChangeResetsScreenCursorAndPen) {
  Session session;
  SetScreen(9);
  FillBox(0, 0, 10, 10, 4);
  Locate(5, 5);
  Draw("BM10,10");
  // Choosing the mode already in use still clears the picture, homes the cursor and puts the pen
  // back in the centre.
  SetScreen(9);
  EXPECT_EQ(session.CountPixels(0), kWidth * kHeight);
  EXPECT_EQ(session.CursorRow(), 1);
  Draw("R1");  // from the centre
  EXPECT_EQ(session.Pixel(320, 175), 15);
  EXPECT_EQ(session.Pixel(321, 175), 15);
  std::vector<std::string> e = session.Events();
  EXPECT_EQ(std::count(e.begin(), e.end(), "MODE\t9"), 2);
}

}  // namespace
}  // namespace screen
