#include "screen/program.h"
#include "screen/coach.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "screen/host/record.h"
#include "screen/key_feed.h"
#include "screen/services.h"
#include "testing/support.h"

namespace screen {
namespace {

namespace fs = std::filesystem;

// Sets the FIELDCALL_* variables of one run and clears them afterwards.
class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Set("FIELDCALL_VIDEO", "headless");
  }
  void TearDown() override {
    for (const char* v : {"FIELDCALL_VIDEO", "FIELDCALL_CLOCK", "FIELDCALL_SEED", "FIELDCALL_KEYS", "FIELDCALL_KEYS_FILE",
                          "FIELDCALL_TRACE", "FIELDCALL_SCREENSHOT", "FIELDCALL_DRAW", "FIELDCALL_PLAYLOG",
                          "FIELDCALL_SCRATCH", "FIELDCALL_COACH", "FIELDCALL_RECORD"}) {
      ::unsetenv(v);
    }
  }
  static void Set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The lines without their time field.
  static std::vector<std::string> Events(const std::string& path) {
    std::vector<std::string> out;
    for (const std::string& l : Lines(path)) out.push_back(l.substr(l.find('\t') + 1));
    return out;
  }
  testing_support::TempDir dir_{"program", false};
};

TEST_F(ProgramRun, FatalErrorEndToEnd) {
  Set("FIELDCALL_TRACE", Path("t.tsv"));
  Set("FIELDCALL_SCREENSHOT", Path("t.png"));
  bool after = false;
  ::testing::internal::CaptureStderr();
  int status = RunProgram("prog", [&] {
    SetScreen(0);
    PrintText("HELLO");
    // Fatal does not return to the lambda, so the assignment after it must not happen.
    Fatal("GAME.DAT not found: run teamsetup first");
    after = true;
  });
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kStatusFatal);
  EXPECT_FALSE(after);
  EXPECT_EQ(err, "prog: GAME.DAT not found: run teamsetup first\n");
  // The PRINT fields are row, column, colour and text: HELLO starts at 1,1 in colour 7.
  std::vector<std::string> expected = {"MODE\t0", "PRINT\t1\t1\t7\tHELLO", "END\t1"};
  EXPECT_EQ(Events(Path("t.tsv")), expected);
  EXPECT_TRUE(fs::exists(Path("t.png")));
  // An index out of range reads the same way.
  ::testing::internal::CaptureStderr();
  status = RunProgram("game", [] {
    // The template arguments are the inclusive bounds 1..2 and 1..25, so index 3 breaks the first
    // range while 1 is valid in the second.
    Arr2<float, 1, 2, 1, 25> stats("TeamStats");
    stats(3, 1) = 1.0f;
  });
  EXPECT_EQ(status, kStatusFatal);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "game: TeamStats(3, 1): index 3 out of range 1..2\n");
}

TEST_F(ProgramRun, TraceFormatAndNormalEnds) {
  Set("FIELDCALL_TRACE", Path("t.tsv"));
  Set("FIELDCALL_KEYS", "x{wait 1.5}\xC9");
  int status = RunProgram("prog", [] {
    SetScreen(9);
    ClearScreen();
    InputKeys(2);
    Sound(440, 3);
    Warn("something odd");
    Locate(2, 3);
    SetColor(30);
    PrintText("\xC9\xCD\xBB");
    EndProgram();
    PrintText("never");
  });
  EXPECT_EQ(status, kStatusOk);
  // Program time goes on from an earlier program of the process: the times from the first.
  std::vector<std::string> lines = Lines(Path("t.tsv"));
  ASSERT_FALSE(lines.empty());
  const double start = std::stod(lines[0]);
  for (std::string& l : lines) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", std::stod(l) - start);
    l = at + l.substr(l.find('\t'));
  }
  std::vector<std::string> expected = {
      "0.000\tMODE\t9", "0.000\tCLS", "0.000\tKEY\tx", "1.500\tKEY\t╔", "1.500\tTONE\t440\t3",
      "1.500\tWARN\tsomething odd", "1.500\tPRINT\t2\t3\t14\t╔═╗", "1.500\tEND\t0"};
  EXPECT_EQ(lines, expected);
  // A program may also just return.
  EXPECT_EQ(RunProgram("prog", [] {}), kStatusOk);
}

TEST_F(ProgramRun, ScriptExhaustedWhenAKeyIsAwaited) {
  Set("FIELDCALL_TRACE", Path("t.tsv"));
  Set("FIELDCALL_KEYS", "ab");
  ::testing::internal::CaptureStderr();
  // Asks for three keys while the script holds two, so the third wait can never be met.
  int status = RunProgram("prog", [] { InputKeys(3); });
  // Unlike a fatal error, this message has no program name in front.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "key script exhausted\n");
  EXPECT_EQ(status, kStatusExhausted);
  EXPECT_EQ(Events(Path("t.tsv")).back(), "END\t3");
  // Without a script a program that reads no key is not "exhausted".
  ::unsetenv("FIELDCALL_KEYS");
  EXPECT_EQ(RunProgram("prog", [] { Delay(1); }), kStatusOk);
}

TEST_F(ProgramRun, ProgramsInTurnShareTheScreenAndTheScriptButNotTraps) {
  Set("FIELDCALL_TRACE", Path("t.tsv"));
  Set("FIELDCALL_KEYS", "1{F2}2");
  int fired = 0;
  std::string first, second;
  EXPECT_EQ(RunProgram("one", [&] {
              SetScreen(0);
              SetColor(14, 1);
              ClearScreen();
              PrintText("LEFT BY ONE");
              OnKey(2, [&] { ++fired; });
              KeyOn(2);
              // Takes only "1" and leaves {F2} unread in the script for the next program.
              first = InputKeys(1);
            }),
            kStatusOk);
  std::string row;
  EXPECT_EQ(RunProgram("two", [&] {
              second = InputKeys(1);  // {F2} arrives here: no trap in this program
              PrintText("+");
            }),
            kStatusOk);
  EXPECT_EQ(first, "1");
  EXPECT_EQ(second, "2");
  EXPECT_EQ(fired, 0);
  std::vector<std::string> events = Events(Path("t.tsv"));
  // The second program printed after the first one's text, in its colours.
  EXPECT_EQ(events[events.size() - 3], "KEY\t2");
  // "LEFT BY ONE" fills columns 1 to 11, so the plus sign lands in column 12, still in colour 14.
  EXPECT_EQ(events[events.size() - 2], "PRINT\t1\t12\t14\t+");
  EXPECT_EQ(std::count(events.begin(), events.end(), "END\t0"), 2);
}

TEST_F(ProgramRun, BadSettingsNameTheVariableAndValue) {
  const std::string huge = Path("huge-keys.txt");
  std::ofstream(huge) << "x";
  fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);  // sparse: no disk is filled
  const std::pair<const char*, const char*> cases[] = {
      {"FIELDCALL_VIDEO", "tv"},   {"FIELDCALL_CLOCK", "fast"}, {"FIELDCALL_SEED", "12x"},
      {"FIELDCALL_SEED", "99999999999999999999"}, {"FIELDCALL_DRAW", "no"}, {"FIELDCALL_KEYS", "{Home}"},
      {"FIELDCALL_KEYS_FILE", "/nonexistent/keys.txt"}, {"FIELDCALL_KEYS_FILE", "/"},
      // Endless, and past the bound: refused in one line, not read into the memory.
      {"FIELDCALL_KEYS_FILE", "/dev/zero"}, {"FIELDCALL_KEYS_FILE", huge.c_str()},
      {"FIELDCALL_SCRATCH", "yes"},
      {"FIELDCALL_SEED", " 12"}, {"FIELDCALL_SEED", "12 "}, {"FIELDCALL_SEED", "\t12"},
      // A screenshot path that is refused is found before the program runs.
      {"FIELDCALL_SCREENSHOT", "/dev/null"}, {"FIELDCALL_SCREENSHOT", "/"},
      {"FIELDCALL_SCREENSHOT", "/nonexistent/x.png"},
  };
  // A program refused for a setting keeps nothing of an earlier program's settings: the
  // screenshot of this one is not written.
  Set("FIELDCALL_SCREENSHOT", Path("earlier.png"));
  ASSERT_EQ(RunProgram("prog", [] {}), kStatusOk);
  ::unsetenv("FIELDCALL_SCREENSHOT");
  fs::remove(Path("earlier.png"));
  for (auto [name, value] : cases) {
    Set(name, value);
    if (std::string(name) == "FIELDCALL_VIDEO") ::setenv("FIELDCALL_VIDEO", value, 1);
    ::testing::internal::CaptureStderr();
    bool ran = false;
    int status = RunProgram("prog", [&] { ran = true; });
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, kStatusFatal) << name;
    EXPECT_FALSE(ran);
    EXPECT_NE(err.find(name), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    ::unsetenv(name);
    Set("FIELDCALL_VIDEO", "headless");
  }
  EXPECT_FALSE(fs::exists(Path("earlier.png")));
  // Two settings that write one file: refused before the program runs, naming both.
  Set("FIELDCALL_TRACE", Path("same.out"));
  Set("FIELDCALL_RECORD", Path("./same.out"));
  ::testing::internal::CaptureStderr();
  bool ran = false;
  EXPECT_EQ(RunProgram("prog", [&] { ran = true; }), kStatusFatal);
  const std::string both = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ran);
  EXPECT_NE(both.find("FIELDCALL_TRACE and FIELDCALL_RECORD name the same file"), std::string::npos) << both;
  // A device takes them all.
  Set("FIELDCALL_TRACE", "/dev/null");
  Set("FIELDCALL_RECORD", "/dev/null");
  EXPECT_EQ(RunProgram("prog", [] {}), kStatusOk);
  ::unsetenv("FIELDCALL_RECORD");
  Set("FIELDCALL_TRACE", Path("missing-dir/t.tsv"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram("prog", [] {}), kStatusFatal);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("FIELDCALL_TRACE"), std::string::npos);
}

// A trace that cannot be written (a full disk) is named in one line and the program ends with
// status 1; it is not written further.
TEST_F(ProgramRun, TraceWriteFailureIsOneLineAndAFatalStatus) {
  Set("FIELDCALL_TRACE", "/dev/full");
  ::testing::internal::CaptureStderr();
  bool finished = false;
  const int status = RunProgram("prog", [&] {
    SetScreen(0);
    for (int i = 0; i < 2000; ++i) PrintText("A LINE OF THE TRACE THAT FILLS ITS BUFFER");
    finished = true;
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(finished);
  EXPECT_EQ(status, kStatusFatal);
  EXPECT_EQ(err, "prog: FIELDCALL_TRACE: cannot write /dev/full: No space left on device\n");
  // A short trace fails only at its close: the same line.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram("prog", [] {}), kStatusFatal);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "prog: FIELDCALL_TRACE: cannot write /dev/full: No space left on device\n");
  // The failure was the program's: a later program of the process, with no trace, ends well.
  ::unsetenv("FIELDCALL_TRACE");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram("prog", [] {}), kStatusOk);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// FIELDCALL_COACH: every new line of the coach, program time and text, from program to program
// of one process; the trace never sees it. A file that cannot be made or written is one line
// naming the setting and a fatal status.
TEST_F(ProgramRun, CoachLinesGoToTheirFile) {
  Set("FIELDCALL_COACH", Path("coach.txt"));
  Set("FIELDCALL_TRACE", Path("t.tsv"));
  Set("FIELDCALL_KEYS", "{wait 2}A");
  EXPECT_EQ(RunProgram("one", [] {
              EXPECT_TRUE(CoachWanted());
              CoachAsks("Type A or B.", "AB");
              CoachAsks("Type A or B.", "AB");  // the same question again: no new line
              InputKeys(1);
              CoachSays("A was typed.", true);
            }),
            kStatusOk);
  EXPECT_EQ(RunProgram("two", [] { CoachSays("The second program."); }), kStatusOk);
  // Program time goes on from program to program in one process: the times are relative.
  std::vector<std::string> lines = Lines(Path("coach.txt"));
  ASSERT_EQ(lines.size(), 3u);
  std::vector<double> at;
  std::vector<std::string> said;
  for (const std::string& l : lines) {
    at.push_back(std::stod(l.substr(0, l.find('\t'))));
    said.push_back(l.substr(l.find('\t') + 1));
  }
  EXPECT_EQ(said, (std::vector<std::string>{"Type A or B.", "A was typed.", "The second program."}));
  EXPECT_DOUBLE_EQ(at[1] - at[0], 2.0);
  EXPECT_DOUBLE_EQ(at[2], at[1]);
  for (const std::string& e : Events(Path("t.tsv"))) EXPECT_EQ(e.find("A was typed"), std::string::npos) << e;
  ::unsetenv("FIELDCALL_COACH");
  EXPECT_EQ(RunProgram("three", [] { EXPECT_FALSE(CoachWanted()); }), kStatusOk);

  for (const std::string& bad : {Path("missing-dir/coach.txt"), std::string("/dev/full")}) {
    Set("FIELDCALL_COACH", bad);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram("prog", [] { CoachSays("A line that cannot be kept."); }), kStatusFatal) << bad;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("FIELDCALL_COACH"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// A recording that cannot be made or written: one line naming the setting, a fatal status,
// and the program does not run.
TEST_F(ProgramRun, ARecordingThatCannotBeWrittenIsOneLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/full", "prog: FIELDCALL_RECORD: cannot write /dev/full: No space left on device\n"},
      {Path("missing-dir/run.rec"),
       "prog: FIELDCALL_RECORD: cannot write " + Path("missing-dir/run.rec") + ": No such file or directory\n"},
  };
  // An earlier program's recording, still open in the process, is not this one's to report.
  Set("FIELDCALL_RECORD", Path("earlier.rec"));
  ASSERT_EQ(RunProgram("prog", [] {}), kStatusOk);
  for (const auto& [path, line] : cases) {
    Set("FIELDCALL_RECORD", path);
    // A later program of the process given the same path tries it again.
    for (int program = 1; program <= 2; ++program) {
      ::testing::internal::CaptureStderr();
      bool ran = false;
      EXPECT_EQ(RunProgram("prog", [&] { ran = true; }), kStatusFatal) << path;
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
      EXPECT_FALSE(ran) << path;
    }
  }
}

TEST_F(ProgramRun, KeysFileAndSeed) {
  {
    std::ofstream f(Path("keys.txt"));
    f << "4{Enter}\n";
  }
  Set("FIELDCALL_KEYS_FILE", Path("keys.txt"));
  Set("FIELDCALL_SEED", "-17");
  float value = 0, a = 0, b = 0;
  EXPECT_EQ(RunProgram("prog", [&] {
              value = InputNumber();
              Randomize(static_cast<double>(Timer()));
              a = Rnd();
            }),
            kStatusOk);
  ::unsetenv("FIELDCALL_KEYS_FILE");
  EXPECT_EQ(RunProgram("prog", [&] {
              Randomize(12.0);
              b = Rnd();
            }),
            kStatusOk);
  EXPECT_EQ(value, 4.0f);
  EXPECT_EQ(a, b);
  Set("FIELDCALL_KEYS", "x");
  Set("FIELDCALL_KEYS_FILE", Path("keys.txt"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram("prog", [] {}), kStatusFatal);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("both"), std::string::npos);
}

TEST_F(ProgramRun, ExceptionsAndUnwritableScreenshotAreFatal) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram("prog", [] { throw std::runtime_error("bad thing"); }), kStatusFatal);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "prog: bad thing\n");
  // The program itself ends normally here, so the fatal status comes from the failed screenshot
  // alone.
  Set("FIELDCALL_SCREENSHOT", Path("no-dir/x.png"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram("prog", [] {}), kStatusFatal);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("FIELDCALL_SCREENSHOT"), std::string::npos);
}

// A run recorded on the real clock replays on the virtual clock, where its waits take other
// times (a real wait overshoots), with every key acting at the same point: the function keys
// at the step of the loop where they acted, the characters in turn.
TEST_F(ProgramRun, ARealClockRecordingReplaysAtTheSamePointsOnTheVirtualClock) {
  struct Seen {
    int f3_at = -1, f4_at = -1;
    std::string typed;
    float draw = 0;
  };
  auto program = [](Seen& seen) {
    return [&seen] {
      int step = 0;
      OnKey(3, [&] { seen.f3_at = step; });
      OnKey(4, [&] { seen.f4_at = step; });
      KeyOn(3);
      KeyOn(4);
      for (step = 0; step < 40; ++step) {
        Delay(0.005f);
        Locate(1, 1);
      }
      seen.typed = InputKeys(2);
      seen.draw = Rnd();
    };
  };
  Set("FIELDCALL_CLOCK", "real");
  Set("FIELDCALL_KEYS", "{wait 0.05}{F3}{wait 0.07}{F4}ab");
  Set("FIELDCALL_RECORD", Path("run.rec"));
  Seen recorded;
  ASSERT_EQ(RunProgram("prog", program(recorded)), kStatusOk);
  ASSERT_GT(recorded.f3_at, 0);
  ASSERT_GT(recorded.f4_at, recorded.f3_at);
  Recording rec;
  std::string error;
  ASSERT_TRUE(ReadRecording(Path("run.rec"), rec, error)) << error;

  ::unsetenv("FIELDCALL_RECORD");
  Set("FIELDCALL_CLOCK", "virtual");
  Set("FIELDCALL_KEYS", rec.keys);
  Set("FIELDCALL_SEED", std::to_string(rec.seed));
  Seen replayed;
  ASSERT_EQ(RunProgram("prog", program(replayed)), kStatusOk);
  EXPECT_EQ(replayed.f3_at, recorded.f3_at);
  EXPECT_EQ(replayed.f4_at, recorded.f4_at);
  EXPECT_EQ(replayed.typed, "ab");
  EXPECT_EQ(replayed.draw, recorded.draw);
}

// A feed for one machine of a match on two: every question is the other player's, the home's
// (his side when the question names none); its keys never come.
class TheirFeed final : public KeyFeed {
 public:
  void Asked(const Question&, const RunPoint&, std::uint64_t) override {}
  bool LocalFunction(int, const RunPoint&) override { return true; }
  void DueFunctions(const RunPoint&, std::vector<Due>&) override {}
  bool Holding() override { return false; }
  std::optional<char> Char(const RunPoint&, const std::function<std::optional<char>(bool)>&) override { return std::nullopt; }
  void Wait(double) override {}
  std::string Stopped() override { return ""; }
  int TheirSide(const Question& q) override { return q.side == 0 ? 2 : q.side; }
};

// The coach of the machine whose player waits names the club whose question it is, in the shape
// of the question; the player who may type his call ahead is told so; the codes of the other's
// question are not listed; before the clubs are known the question itself is shown.
TEST(Coach, TheOtherPlayersQuestionIsShownAsHisToWaitFor) {
  using K = Question::Kind;
  const struct {
    K kind;
    int side;
    bool next_calls;
    const char* visitor;
    std::string shown;
  } cases[] = {
      {K::DefenceCall, 2, false, "BUF", "waiting for ATL's call."},
      {K::DefenceCall, 2, true, "BUF",
       "waiting for ATL's call, sealed: type your own call now; neither sees the other's before both are in."},
      {K::OffenceCall, 1, false, "BUF", "waiting for BUF's call."},
      {K::FourthDown, 1, false, "BUF", "waiting for BUF's 4th-down choice."},
      {K::Penalty, 2, false, "BUF", "waiting for ATL's penalty decision."},
      {K::TimeOut, 0, false, "BUF", "waiting for ATL's time-out choice."},
      {K::CoinToss, 1, false, "", "waiting for the visitor's coin-toss call."},  // before the clubs are read
      {K::KickOff, 1, false, "BUF", "waiting for BUF's kick-off choice."},
      {K::GoOn, 0, false, "BUF", "waiting for ATL to go on."},
      {K::Other, 0, false, "", "waiting for the other player: Type the club's number."},
  };
  TheirFeed feed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Settings s;
    s.feed = &feed;
    s.keep_picture = true;
    RunResult run = RunProgramHere("game", s, [&] {
      Asking(c.kind, c.side, c.next_calls, c.visitor, *c.visitor != '\0' ? "ATL" : "");
      CoachAsks("Type the club's number.", "0123456789", {{{15, "10 "}, {11, "3-4"}}});
    });
    EXPECT_EQ(run.status, kStatusOk);
    EXPECT_EQ(run.coach.asked, c.shown);
    EXPECT_TRUE(run.coach.codes.empty());
    // No touch key is the other player's; the call typed ahead takes the digits.
    EXPECT_EQ(run.coach.keys, c.kind == K::DefenceCall && c.next_calls ? "0123456789" : "");
  }
  // Nor is the key that lets the other player's statistics go.
  Settings s;
  s.feed = &feed;
  s.keep_picture = true;
  RunResult go_on = RunProgramHere("game", s, [] {
    Asking(K::GoOn, 0, false, "BUF", "ATL");
    CoachWaitsForKey("The statistics after the 1st period: press any key to go on.");
  });
  EXPECT_EQ(go_on.coach.asked, "waiting for ATL to go on.");
  EXPECT_FALSE(go_on.coach.any_key);
}

}  // namespace
}  // namespace screen
