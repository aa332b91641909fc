/*
 * Checks the key script parser in both directions: valid scripts are parsed and written out again
 * through Describe, placements must survive PlacementText and parsing unchanged, and malformed
 * scripts must fail with a message that names the fault. The tests are tables of input and
 * expected text, and the failing input or message is printed so that a broken row can be found.
 */
#include "screen/host/key_script.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

// Writes a parsed script as text for comparison. Placements are left out, so the {at} row below
// proves only that such a script parses and keeps its keys.
std::string Describe(const KeyScript& s) {
  std::string out;
  for (const ScriptKey& k : s) {
    if (k.kind == ScriptKey::Kind::Char) out += KeyName(k.ch);
    if (k.kind == ScriptKey::Kind::Function) out += FunctionKeyName(k.function);
    // to_string gives six decimals, so four characters turn 1.25 into "1.25" and 2 into "2.00".
    if (k.kind == ScriptKey::Kind::Wait) out += "<" + std::to_string(k.seconds).substr(0, 4) + ">";
  }
  return out;
}

TEST(KeyScriptSyntax, ParsesNamesWaitsAndBraces) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"1Y n", "1Y n"},
      {"{Enter}{esc}{BACKSPACE}{Tab}", "{Enter}{Esc}{Backspace}{Tab}"},
      {"{F1}{f10}", "{F1}{F10}"},
      {"{wait 2}{wait 0.5}{wait  1.25 }", "<2.00><0.50><1.25>"},
      {"{{x}", "{{x}"},
      {"a}b", "a}b"},
      {"{at 1.5 2 30}x{at 0 1 0 w}{F3}", "x{F3}"},
  };
  for (auto [text, expected] : cases) {
    KeyScript s;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(text, s, error)) << text << ": " << error;
    EXPECT_EQ(Describe(s), expected) << text;
  }
}

// The recorder's placements are read back exactly: the time to the last bit, the program, the
// call and whether the key came inside a wait.
TEST(KeyScriptSyntax, PlacementsReadBackExactly) {
  // A time that needs all seventeen digits: one digit fewer in PlacementText would break the exact
  // comparison below.
  const double at = 309.37780667833238;
  KeyScript s;
  std::string error;
  // The second placed key is a literal brace, so "{{" must also take a placement.
  ASSERT_TRUE(ParseKeyScript(PlacementText(at, 3, 40819, true) + "{F6}" + PlacementText(0.1, 1, 7, false) + "{{",
                             s, error))
      << error;
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].at, at);
  EXPECT_EQ(s[0].program, 3);
  EXPECT_EQ(s[0].call, 40819u);
  EXPECT_TRUE(s[0].in_wait);
  EXPECT_EQ(s[0].function, 6);
  EXPECT_EQ(s[1].at, 0.1);
  EXPECT_FALSE(s[1].in_wait);
  EXPECT_EQ(s[1].ch, '{');
}

TEST(KeyScriptSyntax, RefusesMalformedScripts) {
  // Each row pairs a script with a fragment of its message. "{wait}" has no blank after the name
  // and so counts as an unknown key, whereas "{wait x}" is a wait with a bad number.
  const std::pair<const char*, const char*> cases[] = {
      {"ab{Enter", "unclosed"},   {"{F11}", "no function key"}, {"{F0}", "no function key"},
      {"{Home}", "unknown key"},  {"{wait}", "unknown key"},    {"{wait x}", "bad {wait x}"},
      {"{wait -1}", "bad"},       {"{wait 1.2.3}", "bad"},      {"{}", "unknown key"},
      {"{at 1 2}x", "bad {at 1 2}"}, {"{at 1 0 3}x", "bad"},       {"{at -1 1 3}x", "bad"},
      {"{at nan 1 3}x", "bad"},     {"{at 1e13 1 3}x", "bad"},   {"{at 1 1 3 q}x", "bad"},     {"{at 1 1 3}", "not followed by a key"},
      {"{at 1 1 3}{wait 2}x", "not followed by a key"},         {"{at 1 1 3}{at 1 1 3}x", "bad"},
  };
  for (auto [text, fragment] : cases) {
    KeyScript s;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(text, s, error)) << text;
    EXPECT_NE(error.find(fragment), std::string::npos) << text << ": " << error;
  }
}

// Script text in a message is escaped and cut: control bytes never reach the terminal, and a
// long name never makes a long line.
TEST(KeyScriptSyntax, MessagesShowTheTextEscapedAndCut) {
  // The length 10 is given because the text holds a NUL byte, at which a plain literal would end.
  // The cut falls after 24 characters: "wait " and 19 nines make 24.
  const std::pair<std::string, std::string> cases[] = {
      {std::string("{a\x1b[2J\r\0b}", 10), "unknown key {a\\x1B[2J\\x0D\\x00b} at character 1"},
      {"x{" + std::string(100000, 'q') + "}", "unknown key {" + std::string(24, 'q') + "...} at character 2"},
      {"{wait " + std::string(30, '9') + "}", "bad {wait " + std::string(19, '9') + "...} at character 1"},
      {"{wait 1\x7f}", "bad {wait 1\\x7F} at character 1"},
  };
  for (const auto& [text, message] : cases) {
    KeyScript s;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(text, s, error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
    // Even the script of 100000 letters must give a short message.
    EXPECT_LT(error.size(), 200u);
  }
}

}  // namespace
}  // namespace screen
