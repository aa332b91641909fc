/*
 * Checks how keys reach a program: number and key input, function-key traps, timed key scripts,
 * and a live keyboard behind a fake window. Each test builds a Session from a key script, and the
 * service calls after it take their keys from that script, with {wait} measured on the session's
 * clock. Results are read back from the screen, the clock and the recorded events. A call expected
 * to stop the program goes through Session::Run, which returns the stop as a status. The order of
 * calls matters, because keys are consumed at check points inside the services.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <deque>

#include "screen/services.h"
#include "screen/testing.h"

namespace screen {
namespace {

using testing::Session;

TEST(InputNumber, ReadsTheNumberAtTheStartOfTheLine) {
  // Parsing ends at the first character that cannot continue a number, so "1e5" reads as 1 and
  // "1.2.3" as 1.2. A line without digits, even a lone sign, reads as 0. Backspace on an empty
  // line does nothing.
  const std::pair<const char*, float> cases[] = {
      {"12{Enter}", 12.0f},
      {"-3.5{Enter}", -3.5f},
      {"+4{Enter}", 4.0f},
      {"12abc{Enter}", 12.0f},
      {"abc{Enter}", 0.0f},
      {"{Enter}", 0.0f},
      {"1.2.3{Enter}", 1.2f},
      {".5{Enter}", 0.5f},
      {"  7{Enter}", 7.0f},
      {"1e5{Enter}", 1.0f},
      {"-{Enter}", 0.0f},
      {"12{Backspace}3{Enter}", 13.0f},
      {"{Backspace}{Backspace}5{Enter}", 5.0f},
      {"99999999999999999999999999999999999999999999999{Enter}", FLT_MAX},
      {"-99999999999999999999999999999999999999999999999{Enter}", -FLT_MAX},
  };
  for (auto [keys, expected] : cases) {
    Session session(keys);
    // Starts at a value no case expects, so a call that never stored its result cannot pass as 0.
    float v = -1.0f;
    EXPECT_EQ(session.Run([&] { v = InputNumber(); }), kStatusOk) << keys;
    EXPECT_EQ(v, expected) << keys;
  }
}

TEST(InputNumber, EchoesInTheCurrentColourAndBlanksOnBackspace) {
  Session session("42{Backspace}7{Enter}");
  SetScreen(0);
  SetColor(14, 1);
  Locate(5, 10);
  float v = InputNumber();
  EXPECT_EQ(v, 47.0f);
  // The prompt takes columns 10 and 11, so the 4 lands in column 12. Backspace blanks the 2 in
  // column 13 and the 7 replaces it. The substring starts at index 9, which is column 10.
  EXPECT_EQ(session.RowText(5).substr(9, 6), "? 47  ");
  EXPECT_EQ(session.CellAt(5, 12).foreground, 14);
  EXPECT_EQ(session.CellAt(5, 12).background, 1);
  EXPECT_EQ(session.CursorRow(), 6);
  EXPECT_EQ(session.CursorColumn(), 1);
}

TEST(InputNumber, TheLineNeverRunsPastTheRowsEnd) {
  Session session("123456789012345{Enter}");
  SetScreen(0);
  Locate(3, 70);
  float v = InputNumber();
  EXPECT_EQ(v, 123456789.0f);  // columns 72..80 hold nine digits
  EXPECT_EQ(session.RowText(3).substr(69), "? 123456789");
  EXPECT_EQ(session.RowText(4).substr(0, 5), "     ");
  EXPECT_EQ(session.CursorRow(), 4);
}

TEST(InputKeys, ReturnsTypedCharactersWithoutEcho) {
  // "{{" stands for one literal brace: the program receives "{", while the event keeps the
  // script's spelling.
  Session session("aB{Enter}{Esc}{Backspace}{{");
  std::string got = InputKeys(6);
  EXPECT_EQ(got, "aB\r\x1b\b{");
  EXPECT_EQ(session.RowText(1), std::string(80, ' '));
  std::vector<std::string> e = session.Events();
  std::vector<std::string> expected = {"KEY\ta", "KEY\tB", "KEY\t{Enter}", "KEY\t{Esc}", "KEY\t{Backspace}", "KEY\t{{"};
  EXPECT_EQ(e, expected);
  // The script is used up here, but a count of 0 asks for no key, so the call returns instead of
  // stopping.
  EXPECT_EQ(InputKeys(0), "");
}

TEST(Traps, FunctionKeyDuringDelayRunsAtItsTime) {
  Session session("{wait 1}{F2}");
  std::vector<double> fired;
  OnKey(2, [&] { fired.push_back(session.Now()); });
  KeyOn(2);
  // The wait is cut at the time the held key is due, so the handler sees 1.0 rather than 3.0, and
  // then the rest of the delay runs.
  Delay(3.0f);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(fired[0], 1.0);
  EXPECT_DOUBLE_EQ(session.Now(), 3.0);
}

TEST(Traps, FunctionKeyDuringInputKeysKeepsTheCountAndEarlierDigits) {
  Session session("1{F3}2");
  int fired = 0;
  std::string typed_at_fire;
  OnKey(3, [&] { ++fired; });
  KeyOn(3);
  // F3 is served at the check point before the second character is read. It adds nothing to the
  // count, and the "1" already collected stays.
  std::string got = InputKeys(2);
  EXPECT_EQ(got, "12");
  EXPECT_EQ(fired, 1);
  std::vector<std::string> expected = {"KEY\t1", "KEY\t{F3}", "KEY\t2"};
  EXPECT_EQ(session.Events(), expected);
}

TEST(Traps, DigitsTypedBeforeAFunctionKeySurviveItsHandler) {
  // The digit is read first; the function key waits behind it, then fires at the next check.
  Session session("5{F2}");
  int fired = 0;
  OnKey(2, [&] { ++fired; });
  KeyOn(2);
  Delay(1.0f);
  EXPECT_EQ(fired, 0);  // an earlier key is unread: nothing is handed over
  EXPECT_EQ(InputKeys(1), "5");
  Delay(0.1f);
  EXPECT_EQ(fired, 1);
}

TEST(Traps, KeysWithoutAnArmedTrapAreDropped) {
  // A function key arrives at the first check point: here before any trap is armed.
  Session early("{F1}1");
  int early_fired = 0;
  OnKey(1, [&] { ++early_fired; });
  KeyOn(1);
  EXPECT_EQ(InputKeys(1), "1");
  EXPECT_EQ(early_fired, 0);

  Session session("{F5}{F6}{F7}7");
  int fired = 0;
  OnKey(6, [&] { ++fired; });  // handler, but never armed
  OnKey(7, [&] { ++fired; });
  // Each check point takes one script function key: F5 goes at the first OnKey, F6 at the second,
  // and F7 here, because KeyOn passes its check point before it arms the trap.
  KeyOn(7);
  KeyOff(7);
  EXPECT_EQ(InputKeys(1), "7");
  EXPECT_EQ(fired, 0);
}

TEST(Traps, NoReEntryWhileAHandlerRuns) {
  // The first F1 fires at 0.5 and its handler waits until 2.5. The second F1 (1.0) and F4 (1.1)
  // arrive meanwhile and are only marked pending; they run one after another once the handler has
  // returned.
  Session session("{wait 0.5}{F1}{wait 0.5}{F1}{wait 0.1}{F4}");
  int depth = 0, max_depth = 0, f1 = 0, f4 = 0;
  OnKey(1, [&] {
    ++f1;
    max_depth = std::max(max_depth, ++depth);
    Delay(2.0f);  // the second F1 and the F4 arrive during this wait
    --depth;
  });
  OnKey(4, [&] {
    ++f4;
    max_depth = std::max(max_depth, ++depth);
    --depth;
  });
  KeyOn(1);
  KeyOn(4);
  Delay(10.0f);
  EXPECT_EQ(f1, 2);
  EXPECT_EQ(f4, 1);
  EXPECT_EQ(max_depth, 1);
}

TEST(Traps, ServedAtEveryServiceCall) {
  Session session("x{F8}");
  int fired = 0;
  OnKey(8, [&] { ++fired; });
  KeyOn(8);
  // The count is met as soon as "x" is read, so InputKeys returns without another check point and
  // F8 stays at the head of the script.
  EXPECT_EQ(InputKeys(1), "x");
  EXPECT_EQ(fired, 0);
  Locate(1, 1);  // any call is a check point
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(session.Run([] { KeyOn(11); }), kStatusFatal);
}

TEST(KeyScript, WaitHoldsTheNextKeyInProgramTime) {
  Session session("a{wait 2.5}b{wait 1}{wait 1}c");
  // A wait counts from the moment the key before it is read: "b" is due at 0 + 2.5. Two waits in a
  // row add up, so "c" is due at 2.5 + 2 = 4.5, which the five-second delay passes.
  EXPECT_EQ(InputKeys(1), "a");
  EXPECT_DOUBLE_EQ(session.Now(), 0.0);
  Delay(1.0f);
  EXPECT_EQ(InputKeys(1), "b");
  EXPECT_DOUBLE_EQ(session.Now(), 2.5);
  Delay(5.0f);  // the wait after b has passed already
  EXPECT_EQ(InputKeys(1), "c");
  EXPECT_DOUBLE_EQ(session.Now(), 7.5);
  EXPECT_EQ(session.TraceLines().back(), "7.500\tKEY\tc");
}

// The longest wait a script can hold, after some time has passed, is still reached at once on
// the virtual clock (it once made the reader wait for ever).
TEST(KeyScript, TheLongestWaitPassesAtOnceOnTheVirtualClock) {
  Session session("a{wait 1}b{wait 999999999999}c");
  EXPECT_EQ(InputKeys(2), "ab");
  EXPECT_EQ(InputKeys(1), "c");
  EXPECT_DOUBLE_EQ(session.Now(), 1.0 + 999999999999.0);
}

TEST(KeyScript, ExhaustedWhenAKeyIsAwaited) {
  Session session("ab");
  std::string got;
  int status = session.Run([&] {
    Delay(1.0f);  // waiting on time is fine
    // The stop leaves InputKeys before it returns, so the two characters it had collected never
    // reach got.
    got = InputKeys(3);
  });
  EXPECT_EQ(status, kStatusExhausted);
  EXPECT_EQ(session.fatal_message(), "key script exhausted");
  std::vector<std::string> expected = {"KEY\ta", "KEY\tb", "END\t3"};
  EXPECT_EQ(session.Events(), expected);
  Session empty;
  EXPECT_EQ(empty.Run([] { InputNumber(); }), kStatusExhausted);
}

using testing::FakeWindow;

KeyEvent Char(char c) { return KeyEvent{KeyEvent::Kind::Char, c, 0}; }

TEST(LiveKeys, TheKeyboardTakesOverAfterTheScript) {
  testing::Options o;
  o.keys = "s";
  auto host = std::make_unique<FakeWindow>();
  // The session takes over the window, so this plain pointer is kept to feed keys and read
  // counters; it must not be used after the session ends.
  FakeWindow* fake = host.get();
  o.host = std::move(host);
  Session session(std::move(o));
  fake->keys = {Char('x'), KeyEvent{KeyEvent::Kind::Function, 0, 2}};  // typed while the script runs: dropped
  int fired = 0;
  OnKey(2, [&] { ++fired; });
  KeyOn(2);
  EXPECT_EQ(InputKeys(1), "s");
  // Function keys and characters go into separate queues, so F2 runs its handler without splitting
  // "42".
  fake->keys = {Char('4'), KeyEvent{KeyEvent::Kind::Function, 0, 2}, Char('2')};
  EXPECT_EQ(InputKeys(2), "42");
  EXPECT_EQ(fired, 1);
  fake->keys = {Char('9'), KeyEvent{KeyEvent::Kind::Quit, 0, 0}, Char('8')};
  EXPECT_EQ(session.Run([] { Delay(1.0f); }), kStatusClosed);  // closing ends the program at once
}

TEST(LiveKeys, PresentsWhenWaitingAfterAChange) {
  testing::Options o;
  auto host = std::make_unique<FakeWindow>();
  FakeWindow* fake = host.get();
  o.host = std::move(host);
  Session session(std::move(o));
  SetScreen(9);
  FillBox(0, 0, 9, 9, 4);
  // Drawing alone shows nothing; the picture is presented when the program waits and the surface
  // has changed since the last present.
  EXPECT_EQ(fake->presents, 0);
  Delay(0.1f);
  EXPECT_EQ(fake->presents, 1);
  Delay(0.1f);  // nothing changed
  EXPECT_EQ(fake->presents, 1);
  // The captured block is put back over itself, which turns its pixels to 0 and so changes the
  // surface again.
  PutImage(0, 0, [] {
    Image i(Image::WordsFor(2, 2));
    GetImage(0, 0, 1, 1, i);
    return i;
  }());
  fake->keys = {Char('k')};
  EXPECT_EQ(InputKeys(1), "k");  // the key was there: no wait, no present
  EXPECT_EQ(fake->presents, 1);
  Sound(440, 0);
  // A delay of 0 is over at its first check and returns before presenting. The 0.01 delay really
  // waits, and so shows the put.
  Delay(0.0f);
  EXPECT_EQ(fake->presents, 1);
  Delay(0.01f);
  EXPECT_EQ(fake->presents, 2);
}

}  // namespace
}  // namespace screen
