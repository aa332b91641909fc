#include <gtest/gtest.h>

#include "screen/services.h"
#include "screen/testing.h"

namespace screen {
namespace {

using testing::Session;

// The pixels of row y from x0 to x1 as a string of colour digits (hex).
std::string Row(const Session& s, int y, int x0, int x1) {
  std::string out;
  for (int x = x0; x <= x1; ++x) out += "0123456789ABCDEF"[s.Pixel(x, y)];
  return out;
}

TEST(DrawLine, StyleBitsHighestFirstAndBothEnds) {
  Session session;
  SetScreen(9);
  FillBox(0, 0, 40, 3, 1);
  DrawLine(0, 1, 19, 1, 4, 0xF0F0);  // a 0 bit leaves the pixel as it was
  EXPECT_EQ(Row(session, 1, 0, 20), "444411114444111144441");
  DrawLine(30, 2, 25, 2, 14);        // right to left, both ends drawn
  EXPECT_EQ(Row(session, 2, 24, 31), "1EEEEEE1");
  Draw("R1");                        // the end became the pen
  EXPECT_EQ(Row(session, 2, 24, 27), "1FFE");
  // Lines reaching off the screen are clipped.
  DrawLine(-50, 300, 700, 300, 9);
  EXPECT_EQ(session.Pixel(0, 300), 9);
  EXPECT_EQ(session.Pixel(639, 300), 9);
}

TEST(FillBox, StyleRestartsOnEveryRow) {
  Session session;
  SetScreen(9);
  FillBox(13, 7, 3, 5, 12, 0xCCCC);  // corners in any order; three rows
  for (int y = 5; y <= 7; ++y) EXPECT_EQ(Row(session, y, 2, 14), "0CC00CC00CC00") << y;
  EXPECT_EQ(Row(session, 4, 2, 14), "0000000000000");
  EXPECT_EQ(Row(session, 8, 2, 14), "0000000000000");
}

TEST(DrawBox, OutlineOnly) {
  Session session;
  SetScreen(9);
  DrawBox(10, 10, 20, 15, 6);
  EXPECT_EQ(Row(session, 10, 9, 21), "0666666666660");
  EXPECT_EQ(Row(session, 12, 9, 21), "0600000000060");
  EXPECT_EQ(Row(session, 15, 9, 21), "0666666666660");
}

TEST(DrawCircle, EllipseWithAspect) {
  Session session;
  SetScreen(9);
  DrawCircle(100, 100, 20, 15, 0.4f);  // radii 20 across, 8 up and down
  EXPECT_EQ(session.Pixel(120, 100), 15);
  EXPECT_EQ(session.Pixel(80, 100), 15);
  EXPECT_EQ(session.Pixel(100, 92), 15);
  EXPECT_EQ(session.Pixel(100, 108), 15);
  EXPECT_EQ(session.Pixel(100, 100), 0);
  EXPECT_EQ(session.Pixel(121, 100), 0);
  EXPECT_EQ(session.Pixel(100, 91), 0);
  // Closed: painting inside stays inside.
  Paint(100, 100, 4, 15);
  EXPECT_EQ(session.Pixel(100, 100), 4);
  EXPECT_EQ(session.Pixel(100, 80), 0);
  EXPECT_EQ(session.Pixel(130, 100), 0);
}

TEST(DrawCircle, OutlinesAreClosedAtEveryAspect) {
  for (float aspect : {0.4f, 0.7f, 1.0f, 1.6f})
    for (float r : {1.0f, 2.0f, 3.0f, 5.0f, 8.0f, 13.0f, 21.0f, 40.0f, 60.0f, 100.0f}) {
      Session session;
      SetScreen(9);
      DrawCircle(320, 175, r, 14, aspect);
      Paint(320, 175, 4, 14);
      EXPECT_EQ(session.Pixel(0, 0), 0) << "r " << r << " aspect " << aspect << " leaks";
      EXPECT_EQ(session.Pixel(320 + static_cast<int>(r) + 1, 175), 0);
    }
}

TEST(Paint, LargeRegionBoundedByBorderColour) {
  Session session;
  SetScreen(9);
  DrawBox(10, 10, 611, 311, 15);  // a 600x300 inside
  DrawLine(300, 150, 320, 150, 2);  // not the border colour: painted over
  Paint(20, 20, 3, 15);
  EXPECT_EQ(session.CountPixels(3), 600 * 300);
  EXPECT_EQ(session.Pixel(310, 150), 3);
  EXPECT_EQ(session.Pixel(5, 5), 0);
  // Painting again with another colour over the same region (not a border) works too.
  Paint(20, 20, 5, 15);
  EXPECT_EQ(session.CountPixels(5), 600 * 300);
}

TEST(Paint, StartOnBorderOrOffScreenPaintsNothing) {
  Session session;
  SetScreen(9);
  DrawBox(10, 10, 20, 20, 15);
  Paint(10, 15, 4, 15);
  Paint(-5, 15, 4, 15);
  Paint(700, 15, 4, 15);
  EXPECT_EQ(session.CountPixels(4), 0);
  // An open border leaks through its gap: only 4-connected steps count.
  Session other;
  SetScreen(9);
  DrawLine(0, 10, 10, 0, 15);  // a diagonal is closed for 4-connected filling
  Paint(0, 0, 4, 15);
  EXPECT_EQ(other.Pixel(0, 0), 4);
  EXPECT_EQ(other.Pixel(20, 20), 0);
}

TEST(Draw, CommandLanguage) {
  Session session;
  SetScreen(9);
  Draw("BM100,100 C4 R3 D2 L3 U2");
  EXPECT_EQ(Row(session, 100, 99, 104), "044440");
  EXPECT_EQ(Row(session, 101, 99, 104), "040040");
  EXPECT_EQ(Row(session, 102, 99, 104), "044440");
  Draw("BM200,200 E2 F2 G2 H2");
  EXPECT_EQ(session.Pixel(202, 198), 4);
  EXPECT_EQ(session.Pixel(204, 200), 4);
  EXPECT_EQ(session.Pixel(202, 202), 4);
  EXPECT_EQ(session.Pixel(201, 201), 4);
  Draw("BM300,300 BR5 R1");  // B moves without drawing
  EXPECT_EQ(session.Pixel(303, 300), 0);
  EXPECT_EQ(Row(session, 300, 305, 306), "44");
  Draw("r2");                // lower case, continues from the pen, colour carried over
  EXPECT_EQ(Row(session, 300, 306, 309), "4440");
  Draw("C14;BM10,10;D1");
  EXPECT_EQ(session.Pixel(10, 11), 14);
}

TEST(Draw, ColourCarriesOverButStartsAsTheForeground) {
  Session session;
  SetScreen(9);
  SetColor(9);
  Draw("BM1,1 R1");
  EXPECT_EQ(session.Pixel(2, 1), 9);
  Draw("C3");
  Draw("BM5,5 R1");
  EXPECT_EQ(session.Pixel(6, 5), 3);
  SetColor(12);  // a colour change does not touch the pen colour
  Draw("BM8,8 R1");
  EXPECT_EQ(session.Pixel(9, 8), 3);
}

TEST(Draw, MalformedTextIsAnError) {
  Session session;
  SetScreen(9);
  const char* bad[] = {"X5", "C", "C99", "BM10", "BM10,", "BM,5", "B", "U1234567", "C4 Q"};
  for (const char* text : bad) {
    EXPECT_EQ(session.Run([text] { Draw(text); }), kStatusFatal) << text;
    EXPECT_NE(session.fatal_message().find("Draw"), std::string::npos);
  }
  SetScreen(0);
  EXPECT_EQ(session.Run([] { Draw("R1"); }), kStatusFatal);
  EXPECT_NE(session.fatal_message().find("text screen"), std::string::npos);
}

TEST(Graphics, BadArgumentsAreErrors) {
  Session session;
  SetScreen(9);
  EXPECT_EQ(session.Run([] { DrawLine(0, 0, 1, 1, 16); }), kStatusFatal);
  EXPECT_EQ(session.Run([] { FillBox(0, 0, NAN, 1, 1); }), kStatusFatal);
  EXPECT_EQ(session.Run([] { DrawCircle(0, 0, -1, 1, 0.5f); }), kStatusFatal);
  EXPECT_EQ(session.Run([] { Paint(0, 0, 1, 99); }), kStatusFatal);
  // Far-away coordinates are clipped, not refused.
  EXPECT_EQ(session.Run([] { DrawLine(-1e9f, 0, 1e9f, 0, 1); }), kStatusOk);
  EXPECT_EQ(session.Pixel(320, 0), 1);
}

}  // namespace
}  // namespace screen
