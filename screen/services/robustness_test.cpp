// Random texts through the parsers of the services: every one either works or ends the program
// with a clear error; none may crash (run under the sanitizers).
#include <gtest/gtest.h>

#include <random>

#include "screen/host/key_script.h"
#include "screen/services.h"
#include "screen/testing.h"

namespace screen {
namespace {

// The length is uniform over 0..max_len inclusive, so empty texts come up too. The alphabet must
// not be empty, since size() - 1 would wrap around. A character listed twice is picked twice as
// often: in "#.# ,%YD" the '#' has two chances in eight.
std::string RandomText(std::mt19937& gen, const std::string& alphabet, int max_len) {
  std::uniform_int_distribution<int> len(0, max_len);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string s;
  for (int i = len(gen); i > 0; --i) s += alphabet[pick(gen)];
  return s;
}

TEST(Robustness, RandomDrawTextsAndFormatsEndCleanly) {
  testing::Session session;
  SetScreen(9);
  // A fixed seed gives the same texts on every run, so a failing text can be reproduced.
  std::mt19937 gen(2024);
  int ok = 0, fatal = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = RandomText(gen, "UDLREFGHBMNC0123456789,+- ;X", 24);
    int status = session.Run([&] { Draw(text); });
    ASSERT_TRUE(status == kStatusOk || status == kStatusFatal) << text;
    (status == kStatusOk ? ok : fatal)++;
    if (status == kStatusFatal) {
      ASSERT_NE(session.fatal_message().find("Draw \""), std::string::npos);
    }
  }
  // These floors keep the test meaningful: if nearly every text were refused, or nearly every one
  // accepted, one of the two paths would go untested.
  EXPECT_GT(ok, 100);
  EXPECT_GT(fatal, 100);
  std::uniform_real_distribution<float> value(-1e6f, 1e6f);
  for (int i = 0; i < 3000; ++i) {
    std::string format = RandomText(gen, "#.# ,%YD", 12);
    float a = value(gen), b = value(gen);
    std::string out;
    int status = session.Run([&] { out = FormatUsing(format, {a, b}); });
    ASSERT_TRUE(status == kStatusOk || status == kStatusFatal) << format;
  }
}

TEST(Robustness, RandomKeyScriptsParseOrExplain) {
  std::mt19937 gen(7);
  for (int i = 0; i < 3000; ++i) {
    std::string text = RandomText(gen, "{}Fwait 0123456789.EnterBackspace", 20);
    KeyScript script;
    std::string error;
    // A refused script must leave a message, and it is not run.
    if (!ParseKeyScript(text, script, error)) {
      EXPECT_FALSE(error.empty()) << text;
      continue;
    }
    // A script that parses runs to its end.
    testing::Session session(text);
    // The loop has no exit of its own, so Run returns only when something inside stops the
    // program; the expected stop is the end of the script.
    int status = session.Run([] {
      for (;;) InputKeys(1);
    });
    EXPECT_EQ(status, kStatusExhausted) << text;
  }
}

}  // namespace
}  // namespace screen
