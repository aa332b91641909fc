/*
 * Checks captures and exclusive-or puts against a picture that holds the 16 colour numbers. The
 * pixel tests start a Session, draw the scene, capture from it, and compare the whole surface with
 * a copy taken before the puts. Failing calls go through Session::Run, which hands back a status,
 * so the test can go on after them.
 */
#include <gtest/gtest.h>

#include "screen/services.h"
#include "screen/testing.h"

namespace screen {
namespace {

using testing::Session;

// A small figure on a busy background: every colour number present.
void Scene() {
  SetScreen(9);
  for (int i = 0; i < 16; ++i) FillBox(static_cast<float>(i * 40), 0, static_cast<float>(i * 40 + 39), 349, i);
  DrawCircle(100, 100, 20, 15, 0.7f);
}

TEST(Images, WordsForMatchesTheBufferSizes) {
  EXPECT_EQ(Image::WordsFor(7, 5), 2 + 4 * 1 * 5 / 2);
  EXPECT_EQ(Image::WordsFor(9, 3), 2 + 4 * 2 * 3 / 2);
  EXPECT_EQ(Image::WordsFor(1, 1), 4);
}

TEST(Images, XorTwiceRestoresAlsoWhereImagesOverlap) {
  Session session;
  Scene();
  Image a(Image::WordsFor(30, 20)), b(Image::WordsFor(30, 20));
  GetImage(90, 90, 119, 109, a);
  GetImage(30, 10, 59, 29, b);
  ASSERT_EQ(a.width(), 30);
  ASSERT_EQ(a.height(), 20);
  Surface before = session.surface();
  PutImage(100, 100, a);
  PutImage(110, 105, b);  // overlaps a
  PutImage(100, 100, a);  // erased in another order than drawn
  PutImage(110, 105, b);
  // Exclusive-or does not depend on order, so two puts of each image cancel even where a and b
  // share pixels.
  EXPECT_TRUE(before.pixels == session.surface().pixels);
  // The put is an exclusive-or of the colour numbers.
  PutImage(200, 200, a);
  EXPECT_EQ(session.Pixel(200, 200), before.Pixel(200, 200) ^ a.pixel(0, 0));
}

TEST(Images, PutPastAnEdgeIsClippedWarnedAndStillSelfInverse) {
  Session session;
  Scene();
  Image a(Image::WordsFor(7, 5));
  GetImage(96, 96, 102, 100, a);
  Surface before = session.surface();
  for (auto [x, y] : std::vector<std::pair<float, float>>{{636, 10}, {-3, 10}, {10, 347}, {10, -4}, {-3, -2}, {700, 10}}) {
    PutImage(x, y, a);
    PutImage(x, y, a);
    EXPECT_TRUE(before.pixels == session.surface().pixels) << x << "," << y;
  }
  PutImage(636, 10, a);
  // Screen column 639 is image column 639 - 636 = 3, the last one still visible.
  EXPECT_EQ(session.Pixel(639, 10), before.Pixel(639, 10) ^ a.pixel(3, 0));
  std::vector<std::string> e = session.Events();
  EXPECT_EQ(e.back(), "WARN\tPutImage: a 7x5 image at (636, 10) reaches past the edge of the screen; clipped");
  // Inside the screen: no warning.
  session.ClearTrace();
  // 633 + 7 = 640 and 345 + 5 = 350, so the image ends exactly at both edges.
  PutImage(633, 345, a);
  EXPECT_TRUE(session.Events().empty());
}

TEST(Images, CapacityAndCaptureAreChecked) {
  Session session;
  Scene();
  Image small(Image::WordsFor(7, 5));
  EXPECT_EQ(session.Run([&] { GetImage(0, 0, 7, 4, small); }), kStatusOk);  // 8 wide: the same bytes a row
  // 9 wide doubles the row bytes: 2 + 40 / 2 = 22 words against the 12 held.
  EXPECT_EQ(session.Run([&] { GetImage(0, 0, 8, 4, small); }), kStatusFatal);
  Image tiny(Image::WordsFor(8, 4));
  EXPECT_EQ(session.Run([&] { GetImage(0, 0, 7, 4, tiny); }), kStatusFatal);
  EXPECT_NE(session.fatal_message().find("needs"), std::string::npos);
  Image never(100);
  EXPECT_EQ(session.Run([&] { PutImage(0, 0, never); }), kStatusFatal);
  EXPECT_NE(session.fatal_message().find("never captured"), std::string::npos);
  // Column 640 is one past the last. The screen check comes before the capacity check, which this
  // 11 wide capture would fail too.
  EXPECT_EQ(session.Run([&] { GetImage(630, 0, 640, 4, small); }), kStatusFatal);
}

}  // namespace
}  // namespace screen
