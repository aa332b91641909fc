// The C library's number texts agree with <charconv>'s floats, which the native build uses and
// the browser build lacks: saved games and GAME.DAT files are the same bytes in both.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "setup/game_file.h"

namespace {

std::string Std(float value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  EXPECT_EQ(ec, std::errc());
  return std::string(buf, end);
}

float FromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

TEST(NumberText, ShortestFixedMatchesCharconv) {
  // The values the files hold (clock, yards, ratings), the edges of fixed notation and of the
  // float range, and numbers whose shortest form needs eight or nine digits.
  const float table[] = {0.07f, 27.7f, 1e-7f, 15.0f, 0.5f, 100.0f, 1234567.0f, 16777216.0f,
                         123456789.0f, 1e10f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f,
                         9.998999f, 0.1f, 0.3f, 2.0f / 3.0f, 59.99f, -0.07f, -1e-7f, -123.456f,
                         33554432.0f, 8.589973e9f, 0.000123f};
  for (float v : table) EXPECT_EQ(setup::number_text::ShortestFixed(v), Std(v)) << v;
  // Hundredths to a thousand, as the match keeps them.
  for (int i = 1; i <= 100000; ++i) {
    float v = static_cast<float>(i) / 100.0f;
    ASSERT_EQ(setup::number_text::ShortestFixed(v), Std(v)) << v;
  }
  // And any float at all.
  std::mt19937 gen(20261225);
  for (int i = 0; i < 200000; ++i) {
    float v = FromBits(static_cast<std::uint32_t>(gen()));
    if (!std::isfinite(v) || v == 0.0f) continue;
    ASSERT_EQ(setup::number_text::ShortestFixed(v), Std(v)) << std::hexfloat << v;
  }
}

std::string StdGeneral(float value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  EXPECT_EQ(ec, std::errc());
  return std::string(buf, end);
}

// The play log's numbers: the shorter of fixed and scientific.
TEST(NumberText, ShortestGeneralMatchesCharconv) {
  const float table[] = {0.0f, -0.0f, 0.07f, 1e-7f, 1e10f, 1.5e10f, 123456789.0f, 1e-5f, 0.0001f,
                         1e7f, 12345678.0f, 3.4028235e38f, 1.4e-45f, -2.5e-9f, 100.0f, 1e5f, 1e6f};
  for (float v : table) EXPECT_EQ(setup::number_text::ShortestGeneral(v), StdGeneral(v)) << v;
  std::mt19937 gen(11);
  for (int i = 0; i < 200000; ++i) {
    float v = FromBits(static_cast<std::uint32_t>(gen()));
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(setup::number_text::ShortestGeneral(v), StdGeneral(v)) << std::hexfloat << v;
  }
}

TEST(NumberText, ParseMatchesCharconv) {
  using setup::number_text::Parsed;
  const char* table[] = {"0.07", "27.7", "1e-7", ".5", "5.", "1E3", "3.4028235e38", "3.5e38", "1e-50",
                         "1.4e-45", "0.000000000000000000000000000000000000000000001", "12abc", "1e", "",
                         "99999999999999999999999999999999999999999", "16777217", "0.1000000000000000055511151231257827"};
  for (const char* text : table) {
    std::string_view s(text);
    float mine = -1.0f, std_value = -1.0f;
    Parsed p = setup::number_text::ParseFloat(s, &mine);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), std_value, std::chars_format::general);
    bool std_ok = ec == std::errc() && ptr == s.data() + s.size();
    bool std_range = ec == std::errc::result_out_of_range;
    EXPECT_EQ(p == Parsed::Ok, std_ok) << text;
    EXPECT_EQ(p == Parsed::OutOfRange, std_range) << text;
    if (std_ok) {
      EXPECT_EQ(mine, std_value) << text;
    }
  }
  // Every shortest text reads back to its float.
  std::mt19937 gen(7);
  for (int i = 0; i < 100000; ++i) {
    float v = FromBits(static_cast<std::uint32_t>(gen()) & 0x7fffffffu);
    if (!std::isfinite(v) || v == 0.0f || v < 1e-37f) continue;
    std::string text = setup::number_text::ShortestFixed(v);
    float back = 0.0f;
    ASSERT_EQ(setup::number_text::ParseFloat(text, &back), Parsed::Ok) << text;
    ASSERT_EQ(back, v) << text;
  }
}

}  // namespace
