#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "screen/services.h"
#include "screen/testing.h"

namespace screen {
namespace {

struct UsingCase {
  const char* format;
  std::vector<float> values;
  const char* expected;
};

std::string Format(const UsingCase& c) {
  switch (c.values.size()) {
    case 0: return FormatUsing(c.format, {});
    case 1: return FormatUsing(c.format, {c.values[0]});
    case 2: return FormatUsing(c.format, {c.values[0], c.values[1]});
    case 3: return FormatUsing(c.format, {c.values[0], c.values[1], c.values[2]});
    default: return FormatUsing(c.format, {c.values[0], c.values[1], c.values[2], c.values[3]});
  }
}

TEST(FormatUsing, PictureFormats) {
  const UsingCase cases[] = {
      {"##.##", {5.0f}, " 5.00"},
      {"##.##", {123.4f}, "%123.40"},
      {"##.##", {99.996f}, "%100.00"},  // the fit is decided after rounding
      {"##.##", {99.994f}, "99.99"},
      {"##.##", {0.5f}, " 0.50"},       // a position before the point gets the zero
      {"##.##", {-0.5f}, "-0.50"},
      {"##.##", {-0.001f}, " 0.00"},    // no sign on a value that rounds to zero
      {"##.##", {-12.5f}, "%-12.50"},
      {"##.## ", {7.25f}, " 7.25 "},
      {"  .##", {0.456f}, "  .46"},     // leading-point field: no zero before the point
      {"  .##", {0.0f}, "  .00"},
      {"  .##", {1.5f}, "  %1.50"},
      {"  ##.#", {3.25f}, "   3.2"},    // 3.25 is exact: the tie goes to even
      {"  ##.#", {3.35f}, "   3.3"},    // 3.35f is a little below 3.35
      {" ###.#", {-45.55f}, " -45.5"},  // -45.55f is a little above -45.55
      {"#", {7.0f}, "7"},
      {"#", {10.0f}, "%10"},
      {"##", {2.5f}, " 2"},
      {"##", {3.5f}, " 4"},
      {"###", {-7.0f}, " -7"},
      {"### YD PENALTY", {15.0f}, " 15 YD PENALTY"},
      {"# #", {1.0f, 2.0f}, "1 2"},
      {" ## ###", {3.0f, 250.0f}, "  3 250"},
      {"## ## ### ##", {1.0f, 22.0f, 333.0f, 4.0f}, " 1 22 333  4"},
      {"  ##  ##", {10.0f}, "  10  "},         // output stops at the first field without a number
      {"##,", {1.0f, 2.0f}, " 1, 2,"},         // numbers left over: the format starts again
      {"ABC", {}, "ABC"},
  };
  for (const UsingCase& c : cases) EXPECT_EQ(Format(c), c.expected) << "format \"" << c.format << "\"";
}

TEST(FormatUsing, RefusesWhatItCannotWrite) {
  testing::Session session;
  EXPECT_EQ(session.Run([] { FormatUsing("ABC", {1.0f}); }), kStatusFatal);
  EXPECT_NE(session.fatal_message().find("no field"), std::string::npos);
  EXPECT_EQ(session.Run([] { FormatUsing("##", {NAN}); }), kStatusFatal);
  EXPECT_EQ(session.Run([] { FormatUsing("##", {INFINITY}); }), kStatusFatal);
}

TEST(FormatUsing, HugeValueIsWrittenInFull) {
  std::string s = FormatUsing("##", {FLT_MAX});
  EXPECT_EQ(s.front(), '%');
  EXPECT_EQ(s.size(), 40u);  // "%" and 39 digits
}

TEST(FormatNumber, SignPlaceDigitsAndTrailingBlank) {
  const std::pair<float, const char*> cases[] = {
      {3.0f, " 3 "},         {-3.0f, "-3 "},          {0.0f, " 0 "},       {-0.0f, " 0 "},
      {0.5f, " 0.5 "},       {-2.25f, "-2.25 "},      {1234567.0f, " 1234567 "},
      {0.1f, " 0.1 "},       {100.0f, " 100 "},       {12345678.0f, " 1.234568E+07 "},
      {1.0f / 3.0f, " 0.3333333 "},
  };
  for (auto [v, expected] : cases) EXPECT_EQ(FormatNumber(v), expected) << v;
}

TEST(TextHelpers, CountsAndCodes) {
  testing::Session session;
  EXPECT_EQ(StringOf(3, '\xDB'), "\xDB\xDB\xDB");
  EXPECT_EQ(StringOf(0, 'x'), "");
  EXPECT_EQ(Chr(205), "\xCD");
  EXPECT_EQ(Chr(0), std::string(1, '\0'));
  Locate(1, 1);
  Spaces(83);  // modulo 80: three blanks
  EXPECT_EQ(session.CursorColumn(), 4);
  for (auto bad : std::vector<std::function<void()>>{[] { StringOf(-1, 'x'); }, [] { Spaces(-1); },
                                                      [] { Chr(256); }, [] { Chr(-1); }}) {
    EXPECT_EQ(session.Run(bad), kStatusFatal);
  }
}

}  // namespace
}  // namespace screen
