// The coach of `game`, played by a person against the computer on a scripted stream: every
// refused code, every function key, every interception, lost fumble, touchdown and field goal of
// the play log, and the side to call at every prompt of the trace have their coach line.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "match/driver/game.h"
#include "screen/program.h"
#include "setup/game_file.h"
#include "setup/team_setup.h"
#include "testing/support.h"
#include "tools/batch/game_check.h"

namespace {

struct Line {
  std::string time, event, rest;
};

// Tab-separated lines: time, first field, the rest.
std::vector<Line> Lines(const std::string& text) {
  std::vector<Line> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    Line l;
    std::size_t a = line.find('\t');
    l.time = line.substr(0, a);
    std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    l.event = a == std::string::npos ? "" : line.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    l.rest = b == std::string::npos ? "" : line.substr(b + 1);
    out.push_back(l);
  }
  return out;
}

int Count(const std::vector<Line>& coach, const std::string& part) {
  int n = 0;
  for (const Line& l : coach) n += l.event.find(part) != std::string::npos;
  return n;
}

// A stream that gets through any question: a refused code, the computer's call for the person
// (20), a punt or a field goal try at the 4th-down menu, an accepted foul, one spare digit;
// function keys now and then.
std::string Stream(int blocks) {
  std::string keys = "VNHV";
  for (int i = 1; i <= blocks; ++i) {
    if (i % 5 == 0) keys += "{F6}";
    if (i % 9 == 0) keys += "{F3}";
    if (i % 13 == 0) keys += "{F9}";
    if (i % 11 == 0) keys += "{F10}";
    if (i % 17 == 0) keys += "{F8}{F8}";
    keys += i % 3 == 0 ? "99" : "39";
    // odd: a stream put out of step by a one-key answer falls back in step
    keys += i % 4 == 0 ? "20FA2" : "20PA2";
  }
  return keys;
}

TEST(Coach, NamesEveryRefusalKeyTurnoverScoreAndSide) {
  match::testing::MatchDir dir("coach");
  ASSERT_TRUE(dir.ok());
  const std::string visitor = setup::ReadGameDat("GAME.DAT").name1;
  screen::Settings s;
  s.seed = 5;
  s.keys = Stream(700);
  s.draw = false;
  s.trace_path = "trace.txt";
  s.playlog_path = "playlog.jsonl";
  s.coach_path = "coach.txt";
  screen::RunResult r = screen::RunProgramHere("game", s, match::RunGame);
  EXPECT_EQ(r.status, screen::kStatusOk);
  const std::string saved = testing_support::ReadFile("GAM17.STS");
  {
    // The same stream without the coach: the same match, byte for byte.
    screen::Settings quiet = s;
    quiet.coach_path.clear();
    quiet.trace_path = "trace-quiet.txt";
    quiet.playlog_path = "playlog-quiet.jsonl";
    EXPECT_EQ(screen::RunProgramHere("game", quiet, match::RunGame).status, screen::kStatusOk);
    EXPECT_TRUE(testing_support::ReadFile("trace.txt") == testing_support::ReadFile("trace-quiet.txt"));
    EXPECT_TRUE(testing_support::ReadFile("playlog.jsonl") == testing_support::ReadFile("playlog-quiet.jsonl"));
    EXPECT_TRUE(saved == testing_support::ReadFile("GAM17.STS"));
  }
  const std::vector<Line> trace = Lines(testing_support::ReadFile("trace.txt"));
  const std::vector<Line> coach = Lines(testing_support::ReadFile("coach.txt"));
  std::string error;
  const std::vector<batch::Action> log = batch::ParsePlayLog(testing_support::ReadFile("playlog.jsonl"), &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_GT(log.size(), 100u);

  // The coach's lines at each program time.
  std::multimap<std::string, std::string> at;
  for (const Line& l : coach) at.emplace(l.time, l.event);
  auto said_at = [&](const std::string& time, const std::string& part) {
    auto [from, to] = at.equal_range(time);
    for (auto i = from; i != to; ++i) {
      if (i->second.find(part) != std::string::npos) return true;
    }
    return false;
  };

  // Every prompt: the coach names the side to call (or the question) at the same moment.
  const std::vector<std::pair<std::string, std::string>> prompts = {
      {" DEF:10-20  ", visitor + " (visitor, you) is on defence"},
      {" OFF:20-60  ", visitor + " (visitor, you) has the ball"},
      {"4TH DOWN!", visitor + " (visitor, you), 4th down"},
      {"TIME OUTS", "Time-out: H "},
      {")ccept  ", "decides: A accepts"},
      {"HIT ANY KEY TO CONTINUE", "press any key"}};
  std::map<std::string, int> asked;
  for (const Line& l : trace) {
    if (l.event != "PRINT") continue;
    for (const auto& [prompt, words] : prompts) {
      if (l.rest.size() < prompt.size() || l.rest.compare(l.rest.size() - prompt.size(), prompt.size(), prompt) != 0) continue;
      ++asked[prompt];
      EXPECT_TRUE(said_at(l.time, words)) << "at " << l.time << " the prompt \"" << prompt << "\" without \"" << words << "\"";
    }
  }
  EXPECT_GT(asked[" DEF:10-20  "], 20);
  EXPECT_GT(asked[" OFF:20-60  "], 20);

  // Every refused code: two keys and the same prompt again.
  std::vector<std::string> refused;
  std::string prompt, keys;
  for (const Line& l : trace) {
    if (l.event == "KEY" && l.rest.rfind("{F", 0) != 0) {
      keys += l.rest;
    } else if (l.event == "PRINT") {
      const bool code_prompt = l.rest.find(" DEF:10-20  ") != std::string::npos || l.rest.find(" OFF:20-60  ") != std::string::npos;
      if (code_prompt && l.rest == prompt && keys.size() == 2) refused.push_back(keys);
      prompt = code_prompt ? l.rest : "";
      keys.clear();
    }
  }
  std::vector<std::string> named;
  for (const Line& l : coach) {
    std::size_t k = l.event.find(" is not a ");
    if (k != std::string::npos && (l.event.find("defence") != std::string::npos || l.event.find("play:") != std::string::npos)) {
      named.push_back(l.event.substr(0, k));
    }
  }
  EXPECT_GT(refused.size(), 50u);
  EXPECT_EQ(named, refused);

  // Every function key the match served.
  for (int n = 1; n <= 10; ++n) {
    const std::string name = "{F" + std::to_string(n) + "}";
    int served = 0;
    for (const Line& l : trace) served += l.event == "KEY" && l.rest == name;
    EXPECT_EQ(Count(coach, "F" + std::to_string(n) + ": "), served) << name;
  }
  EXPECT_GT(Count(coach, "F9: "), 0);

  // Every interception, lost fumble, touchdown and field goal of the play log.
  int interceptions = 0, fumbles = 0, touchdowns = 0, field_goals = 0;
  for (const batch::Action& a : log) {
    interceptions += a.result.F("Intercepted") == 1;
    fumbles += a.result.F("FumbleLost") == 1;
    for (int t = 1; t <= 2; ++t) touchdowns += a.end.Cell("TeamScore", t, 7) - a.snap.Cell("TeamScore", t, 7) >= 6;
    field_goals += a.kind == "place kick" && a.snap.F("PatTry") != 1;
  }
  EXPECT_GT(interceptions + fumbles, 0);
  EXPECT_GT(touchdowns, 0);
  EXPECT_EQ(Count(coach, "intercepted by "), interceptions);
  EXPECT_EQ(Count(coach, "fumble lost"), fumbles);
  EXPECT_EQ(Count(coach, "TOUCHDOWN"), touchdowns);
  EXPECT_EQ(Count(coach, "-yard field goal"), field_goals);

  // A try the coach calls hopeless is never good, and every one from 80 yards or more is called so.
  int hopeless = 0, far = 0;
  for (const batch::Action& a : log) {
    if (a.kind != "place kick" || a.snap.F("PatTry") == 1) continue;
    const std::string length = std::to_string(std::lround(17 + a.snap.F("YardsToGoal")));
    const bool named = Count(coach, "A " + length + "-yard try cannot be good") > 0;
    hopeless += named;
    if (named) {
      EXPECT_EQ(a.result.F("KickGood"), 0) << length << " yards";
    }
    if (17 + a.snap.F("YardsToGoal") >= 80) {
      ++far;
      EXPECT_TRUE(named) << length << " yards";
    }
  }
  EXPECT_GT(far, 0);
  EXPECT_GT(field_goals, hopeless);
}

// A person against the computer typing keys that are no code: Tab, Esc, Backspace, a byte above
// 126. The coach names the refused keys with no control byte, one tab to a line of its file.
TEST(Coach, ShowsControlKeysTypedAsPlainCharacters) {
  match::testing::MatchDir dir("coach-garbage");
  ASSERT_TRUE(dir.ok());
  screen::Settings s;
  s.seed = 3;
  s.keys = std::string("VNHV") + "\t\x1b" + "\x7f\xff" + "9\x07" + "20";
  s.draw = false;
  s.coach_path = "coach.txt";
  EXPECT_EQ(screen::RunProgramHere("game", s, match::RunGame).status, screen::kStatusExhausted);
  const std::string text = testing_support::ReadFile("coach.txt");
  std::istringstream in(text);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    for (char c : line.substr(tab + 1)) EXPECT_TRUE(c >= 32 && c <= 126) << static_cast<int>(c) << " in " << line;
  }
  EXPECT_GT(lines, 5);
  for (const char* said : {"?? is not a ", "9? is not a ", "Typed: ?_"}) {
    EXPECT_NE(text.find(said), std::string::npos) << said;
  }
}

// teamsetup's coach, a club number typed with Tab and Esc in it: named with no control byte.
TEST(Coach, TeamSetupShowsControlKeysTypedAsPlainCharacters) {
  match::testing::MatchDir dir("coach-setup-garbage");
  ASSERT_TRUE(dir.ok());
  screen::Settings s;
  s.keys = "1\t\x1bx{Enter}11{Enter}21{Enter}YY";
  s.coach_path = "coach.txt";
  EXPECT_EQ(screen::RunProgramHere("teamsetup", s, setup::RunTeamSetup).status, screen::kStatusOk);
  const std::string text = testing_support::ReadFile("coach.txt");
  EXPECT_NE(text.find("\t1??x is not a club on the list"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
}

// Two people at one keyboard: the coach shows that a digit was typed, never which, and a refused
// code is not spelled out.
TEST(Coach, KeepsTheCallsOfTwoPeopleHidden) {
  match::testing::MatchDir dir("coach-two");
  ASSERT_TRUE(dir.ok());
  screen::Settings s;
  s.seed = 5;
  s.keys = "PNHV" + std::string(12, '2') + "39" + "3";
  s.draw = false;
  s.coach_path = "coach.txt";
  EXPECT_EQ(screen::RunProgramHere("game", s, match::RunGame).status, screen::kStatusExhausted);
  const std::vector<Line> coach = Lines(testing_support::ReadFile("coach.txt"));
  EXPECT_GT(Count(coach, "Typed: *_"), 0);
  EXPECT_GT(Count(coach, "That code is not a"), 0);
  for (const char* shown : {"Typed: 2", "Typed: 3", "39 is not", "22 is not"}) EXPECT_EQ(Count(coach, shown), 0) << shown;
}

}  // namespace
