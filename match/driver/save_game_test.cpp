// The saved game: writing, reading and rewriting GAM17.STS, its checks and failed writes. One
// file past 500 lines because every case shares the fixture of a directory and a run of the
// save and restore calls.
#include "match/driver/save_game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "screen/testing.h"
#include "setup/game_file.h"
#include "testing/support.h"

namespace match {
namespace {

namespace fs = std::filesystem;

using testing_support::ReadFile;

// Replaces the whole file with exactly these bytes, so a shorter text leaves no tail of the one
// before it.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Each test runs in a fresh directory of its own, where GAM17.STS is written and read.
class SaveGameTest : public ::testing::Test {
 protected:

  struct Run {
    // Holds -1 until the session has run. The tests take 0 as a normal end and 1 as a fatal error.
    int status = -1;
    std::string err;    // the fatal line, or what went to stderr
    std::string trace;  // the trace events, one a line
  };
  // Runs body as the program `game` runs its entry (headless), so a fatal error is an exit
  // status and the trace can be read.
  Run InProgram(const std::function<void()>& body, const std::string& keys = "") {
    // The keys are the input the body will ask for, such as the two of the coin toss. Most tests
    // need none.
    screen::testing::Session session(keys);
    Run r;
    ::testing::internal::CaptureStderr();
    r.status = session.Run(body);
    r.err = ::testing::internal::GetCapturedStderr();
    // After a fatal error the message takes the place of the captured stderr, with one line end
    // added here. A test that counts exactly one line end therefore proves that the message itself
    // has none.
    if (r.status == 1) r.err = session.fatal_message() + "\n";
    for (const std::string& e : session.Events()) r.trace += e + "\n";
    return r;
  }

  testing_support::TempDir dir_{"save"};
};

// A match in the 3rd quarter with values that show every writing rule.
MatchState MidGame() {
  MatchState m;
  m.Possession = 2;
  m.Defense = 1;
  m.TeamName(1) = "BUF";
  m.TeamName(2) = "MIA";
  m.Team1Code = 1;
  m.Team2Code = 4;
  for (int k = 1; k <= 25; ++k) {
    m.TeamStats(1, k) = static_cast<float>(k);
    m.TeamStats(2, k) = static_cast<float>(2 * k);
  }
  // 2.5 and 3.5 together pin down the rounding: half-up would turn 2.5 into 3, and cutting off the
  // fraction would turn 3.5 into 3. Half-even gives 2 and 4.
  m.TeamStats(1, kRushes) = 2.5f;          // halves go to even: 2
  m.TeamStats(1, kRushingYards) = 123.6f;  // 124
  m.TeamStats(2, kRushingYards) = -7.5f;   // -8
  m.TeamStats(1, kCompletions) = 3.5f;     // 4
  m.TeamStats(1, kSackYards) = -0.4f;      // 0, not -0
  m.TeamStats(1, kTimeOfPossession) = 12.345678f;  // keeps its fraction
  m.TeamStats(2, kTimeOfPossession) = 17.5f;
  m.TeamStats(2, kSafeties) = 0;
  const float score1[] = {7, 3, 0, 10}, score2[] = {0, 14, 3, 0};
  for (int p = 1; p <= 4; ++p) {
    m.TeamScore(1, p) = score1[p - 1];
    m.TeamScore(2, p) = score2[p - 1];
  }
  // Cell 7 is the total and is stored on its own, not summed by the writer. The values agree with
  // the periods: 7 + 3 + 0 + 10 = 20 and 0 + 14 + 3 + 0 = 17.
  m.TeamScore(1, 7) = 20;
  m.TeamScore(2, 7) = 17;
  m.Quarter = 3;
  m.Down = 3;
  m.YardsToGo = 9.998999f;
  m.TimeOuts1 = 2;
  m.TimeOuts2 = 3;
  m.YardsToGoal = 41.25f;
  m.DrivePlays = 4;
  // A fraction with no exact decimal form; the shortest text that reads back to the same float is
  // 1.0666667.
  m.DriveTime = 16.0f / 15.0f;
  m.DriveYards = 13.75f;
  m.ClockMinutes = 7.93f;
  m.BallNewY = 171.5f;
  m.BallNewX = 284;
  m.FirstDownX = 300;
  m.KickoffPending = 0;
  m.FirstDownMarkerShown = 1;
  m.DriveChartY = 281;
  m.BallMarkerX = 284;
  return m;
}

// The expected bytes are spelled out by hand instead of being built with the writer's helpers, so
// a change in format can't slip through on both sides at once. A change to MidGame needs the same
// change here.
std::string MidGameFile() {
  std::string f = "2,1,\"BUF\",1,\"MIA\",4,\"\"\r\n";
  const char* stats[23] = {"1,2",   "2,4",   "124,-8", "4,8",   "5,10",  "6,12",  "7,14",  "0,16",
                           "9,18",  "10,20", "11,22",  "12,24", "13,26", "14,28", "15,30", "16,32",
                           "17,34", "18,36", "19,38",  "20,40", "21,42", "22,44", "23,46"};
  for (const char* s : stats) f += std::string(s) + "\r\n";
  f += "12.345678,17.5,25,0\r\n";
  f += "7,0\r\n3,14\r\n0,3\r\n10,0\r\n20,17,3\r\n";
  f += "3,9.998999,2,3,41.25,4\r\n";
  f += "1.0666667,13.75,7.93,171.5,284,300,0,1,281,284\r\n";
  return f;
}

// Splits at CR LF and drops the line ends. Every line, the last one too, must end in CR LF,
// because the result of the search is used as it comes. Empty input gives an empty list, so a test
// that indexes the result relies on the save having been accepted. Line n of the file is element n
// - 1.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

TEST_F(SaveGameTest, WritesTheItemsInOrderRoundedShortestWithCrLf) {
  MatchState m = MidGame();
  std::string problem;
  EXPECT_EQ(SavedGameBytes(m, &problem), MidGameFile()) << problem;

  Run r = InProgram([&] { SaveGame(m); });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile("GAM17.STS"), MidGameFile());
  // Nothing but the saved game is left in the directory (no temporary file).
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir_.path())) entries += e.path().filename() != "trace.txt";
  EXPECT_EQ(entries, 1);
}

TEST_F(SaveGameTest, RestoreReadsBackWhatWasSaved) {
  // The unrounded original, used below for values the file stores in full. Rounded statistics are
  // compared with literals instead.
  MatchState saved = MidGame();
  WriteFile("GAM17.STS", MidGameFile());
  MatchState m;
  m.TeamName(1) = "OLD";  // from GAME.DAT; the file's names replace it
  m.TeamScore(1, 5) = 99;  // overtime cells are not in the file
  Run r = InProgram([&] { RestoreGame(m); });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(m.TeamName(1), "BUF");
  EXPECT_EQ(m.TeamName(2), "MIA");
  EXPECT_EQ(m.Team2Code, 4);
  EXPECT_EQ(m.Possession, 2);
  EXPECT_EQ(m.Defense, 1);
  EXPECT_EQ(m.TeamStats(1, kRushingYards), 124);  // restored rounded
  EXPECT_EQ(m.TeamStats(2, kRushingYards), -8);
  EXPECT_EQ(m.TeamStats(1, kTimeOfPossession), saved.TeamStats(1, kTimeOfPossession));
  EXPECT_EQ(m.TeamStats(2, 23), 46);
  EXPECT_EQ(m.TeamScore(2, 2), 14);
  EXPECT_EQ(m.TeamScore(1, 5), 99);
  EXPECT_EQ(m.TeamScore(1, 7), 20);
  for (float MatchState::*f :
       {&MatchState::Quarter, &MatchState::Down, &MatchState::YardsToGo, &MatchState::TimeOuts1,
        &MatchState::TimeOuts2, &MatchState::YardsToGoal, &MatchState::DrivePlays, &MatchState::DriveTime,
        &MatchState::DriveYards, &MatchState::ClockMinutes, &MatchState::BallNewY, &MatchState::BallNewX,
        &MatchState::FirstDownX, &MatchState::KickoffPending, &MatchState::FirstDownMarkerShown,
        &MatchState::DriveChartY, &MatchState::BallMarkerX}) {
    EXPECT_EQ(m.*f, saved.*f);
  }
  // Saving the restored match writes the same bytes again.
  EXPECT_EQ(SavedGameBytes(m, nullptr), MidGameFile());
}

TEST_F(SaveGameTest, AwkwardValuesComeBackBitForBit) {
  // Within the items' bounds (time of possession up to 45 minutes in the third quarter).
  const float values[] = {1e-7f, 1.17549435e-38f, 1e-45f, 0.1f, 1.0f / 3.0f, 44.999996f,
                          0.07f, 9.998999f, 12.345679f, 2.5f / 60.0f};
  for (float v : values) {
    MatchState m = MidGame();
    m.TeamStats(1, kTimeOfPossession) = v;
    m.DriveTime = -v;
    m.YardsToGoal = v;
    std::string problem;
    ASSERT_TRUE(SaveGameTo(m, "GAM17.STS", &problem)) << problem;
    MatchState back;
    Run r = InProgram([&] { ReadSavedGame(back, "GAM17.STS"); });
    ASSERT_EQ(r.status, 0) << v << ": " << r.err;
    EXPECT_EQ(back.TeamStats(1, kTimeOfPossession), v);
    EXPECT_EQ(back.DriveTime, -v);
    EXPECT_EQ(back.YardsToGoal, v);
  }
  // Negative zero is written "0".
  MatchState m = MidGame();
  m.DriveYards = -0.0f;
  EXPECT_EQ(Lines(SavedGameBytes(m, nullptr))[31].substr(0, 12), "1.0666667,0,");
}

TEST_F(SaveGameTest, FinishedGameHasThirtyLines) {
  struct Case {
    float quarter, total1, total2;
    std::size_t lines;
  };
  // A game is over only when the quarter is above 4 and the totals differ, so the rows vary both
  // halves of that test. Only cell 7 is changed, since the writer doesn't compare the totals with
  // the period scores.
  const Case cases[] = {
      {5, 27, 24, 30},  // decided in overtime
      {7, 3, 0, 30},    // a later overtime period
      {5, 17, 17, 32},  // regulation ended tied: overtime to come
      {4, 30, 0, 32},   // the 4th quarter still runs
  };
  for (const Case& c : cases) {
    MatchState m = MidGame();
    m.Quarter = c.quarter;
    m.TeamScore(1, 7) = c.total1;
    m.TeamScore(2, 7) = c.total2;
    std::vector<std::string> lines = Lines(SavedGameBytes(m, nullptr));
    EXPECT_EQ(lines.size(), c.lines) << c.quarter << " " << c.total1 << "-" << c.total2;
    EXPECT_EQ(lines[29], setup::ShortestNumber(c.total1) + "," + setup::ShortestNumber(c.total2) + "," +
                             setup::ShortestNumber(c.quarter));
  }
}

// A save at the snap check after a play that made a first down holds the new series that play
// gets next (MidGame: team 2 at x 284, 41.25 yards to go, chains at 300, 2 first downs).
TEST_F(SaveGameTest, DownAndDistanceAreWrittenAsARestartCanReadThemButTheMatchIsLeftAlone) {
  struct Case {
    float down, yards_to_go, ball_x, yards_to_goal;
    const char* line31;          // down, distance, time-outs, yards to the goal, drive plays
    const char* line32_chains;   // FirstDownX and the items to FirstDownMarkerShown
    float first_downs;           // TeamStats(2, 1) written
  };
  const Case cases[] = {
      {3, -0.001f, 284, 41.25f, "1,9.998999,2,3,41.25,4", "284,0,1", 3},  // 10.0 yards on 1st and 9.998999
      {2, -12.5f, 284, 41.25f, "1,9.998999,2,3,41.25,4", "284,0,1", 3},
      {2, 0.0f, 284, 41.25f, "1,9.998999,2,3,41.25,4", "284,0,1", 3},     // 0 starts a series too
      {2, -3, 150, 41.25f, "1,7.75,2,3,7.75,4", "150,0,1", 3},            // first and goal at the 7.75
      {2, -3, 100, -4.75f, "1,10,2,3,-4.75,4", "300,0,0", 2},             // touchdown first: no series
      {2, -3, 100, 41.25f, "1,10,2,3,-4.75,4", "100,0,1", 3},             // the series' ball is past the goal
      {4, 0.5f, 284, 41.25f, "4,0.5,2,3,41.25,4", "300,0,0", 2},
      {0, 3, 284, 41.25f, "1,3,2,3,41.25,4", "300,0,0", 2},  // a try replayed after fouls: down below 1
      {-1, 3, 284, 41.25f, "1,3,2,3,41.25,4", "300,0,0", 2},
  };
  for (const Case& c : cases) {
    MatchState m = MidGame();
    m.Down = c.down;
    m.YardsToGo = c.yards_to_go;
    m.BallNewX = c.ball_x;
    m.BallMarkerX = c.ball_x;
    m.YardsToGoal = c.yards_to_goal;
    m.FirstDownMarkerShown = 0;
    std::string problem;
    std::vector<std::string> lines = Lines(SavedGameBytes(m, &problem));
    ASSERT_EQ(lines.size(), 32u) << problem;
    SCOPED_TRACE(std::to_string(c.down) + " and " + std::to_string(c.yards_to_go));
    EXPECT_EQ(lines[30], c.line31);
    EXPECT_NE(lines[31].find("," + std::string(c.line32_chains) + ","), std::string::npos) << lines[31];
    EXPECT_EQ(lines[1], "1," + setup::ShortestNumber(c.first_downs));
    EXPECT_EQ(m.Down, c.down);
    EXPECT_EQ(m.YardsToGo, c.yards_to_go);
    EXPECT_EQ(m.TeamStats(2, kFirstDowns), 2);
  }
}

// The file of a finished match books no series to come: an overtime touchdown on the return of
// a fumble lost after a first-down gain leaves that gain's distance behind, and the file's first
// downs must still be those of the final statistics.
TEST_F(SaveGameTest, FinishedGameBooksNoFirstDownToCome) {
  MatchState m = MidGame();
  m.Quarter = 6;
  m.TeamScore(1, 7) = 27;
  m.TeamScore(2, 7) = 21;
  m.YardsToGo = -5.9f;
  m.YardsToGoal = 58.78f;
  std::vector<std::string> lines = Lines(SavedGameBytes(m, nullptr));
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[1], "1,2");
  m.Quarter = 4;  // the same play in regulation: the snap check goes on to the new series
  EXPECT_EQ(Lines(SavedGameBytes(m, nullptr))[1], "1,3");
}

TEST_F(SaveGameTest, StaleKickoffPendingIsWrittenAsZero) {
  struct Case {
    const char* what;
    float pending, save_key, in_play, pat_try, kick_good;
    float written;
  };
  // A pending kick-off is dropped only if SaveKey and KickoffInPlay are both 1 and neither PatTry
  // nor KickGood is 1. The first row meets all of this; each later row with a pending kick-off
  // breaks at least one condition and must keep its 1.
  const Case cases[] = {
      {"F9 at the snap check after a kick-off", 1, 1, 1, 0, 0, 0},
      {"period end after a point-after at 0:00", 1, 0, 0, 1, 1, 1},
      {"period end with F9 pressed during a point-after", 1, 1, 1, 1, 0, 1},
      {"period end with F9 pressed during a good field goal", 1, 1, 1, 0, 1, 1},
      {"half-time kick-off to come", 1, 0, 1, 0, 0, 1},
      {"no kick-off", 0, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MatchState m = MidGame();
    m.KickoffPending = c.pending;
    m.SaveKey = c.save_key;
    m.KickoffInPlay = c.in_play;
    m.PatTry = c.pat_try;
    m.KickGood = c.kick_good;
    std::string line32 = Lines(SavedGameBytes(m, nullptr))[31];
    // The whole line is compared, so the test also shows that item 7 is the only one affected.
    EXPECT_EQ(line32, "1.0666667,13.75,7.93,171.5,284,300," + setup::ShortestNumber(c.written) + ",1,281,284")
        << c.what;
    EXPECT_EQ(m.KickoffPending, c.pending) << c.what;
  }
}

TEST_F(SaveGameTest, FailedSaveKeepsTheOldFileAndPlayGoesOn) {
  WriteFile("GAM17.STS", MidGameFile());
  MatchState m = MidGame();
  // Makes this match differ from the file on disk, so an overwrite would be noticed.
  m.Quarter = 4;
  m.BallNewY = 300;  // a value the reader would refuse is never written
  bool went_on = false;
  Run r = InProgram([&] {
    SaveGame(m);
    went_on = true;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(went_on);
  EXPECT_EQ(ReadFile("GAM17.STS"), MidGameFile());
  // The trace fields are row 7, column 28, colour 12 and the text, parted by tabs.
  EXPECT_NE(r.trace.find("PRINT\t7\t28\t12\t SAVE FAILED"), std::string::npos) << r.trace;
  EXPECT_NE(r.trace.find("WARN\tGAM17.STS not saved: line 32 item 4: BallNewY is 300"), std::string::npos)
      << r.trace;
  EXPECT_NE(r.err.find("GAM17.STS not saved"), std::string::npos);

  m.TeamStats(2, kPuntYards) = std::nanf("");
  r = InProgram([&] { SaveGame(m); });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile("GAM17.STS"), MidGameFile());
  EXPECT_NE(r.trace.find("TeamStats(2, 11) is not a number"), std::string::npos) << r.trace << r.err;

  // The next save tries again.
  m = MidGame();
  m.Quarter = 4;
  r = InProgram([&] { SaveGame(m); });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(ReadFile("GAM17.STS"))[29], "20,17,4");
}

TEST_F(SaveGameTest, FailedWriteLeavesNoTemporaryFile) {
  // A directory where the file should go: the rename over it fails.
  fs::create_directory("GAM17.STS");
  WriteFile("GAM17.STS/keep", "x");
  MatchState m = MidGame();
  bool went_on = false;
  Run r = InProgram([&] {
    SaveGame(m);
    went_on = true;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(went_on);
  EXPECT_NE(r.trace.find(" SAVE FAILED"), std::string::npos);
  EXPECT_EQ(ReadFile("GAM17.STS/keep"), "x");
  for (const auto& e : fs::directory_iterator(dir_.path())) {
    EXPECT_TRUE(e.path().filename() == "GAM17.STS" || e.path().filename() == "trace.txt") << e.path();
  }
  std::string error;
  EXPECT_FALSE(SaveGameTo(m, (dir_ / "no-such-dir" / "GAM17.STS").string(), &error));
  EXPECT_NE(error.find("GAM17.STS"), std::string::npos) << error;
}

// A leftover older than a minute is a killed save's; a younger one may be another match's save
// in the same directory, being written right now, and stays.
TEST_F(SaveGameTest, ASaveClearsTemporariesLeftByAKilledSaveOnly) {
  WriteFile("GAM17.STS.Xy12Ab", "2,1,\"BU");  // what a save killed before its rename leaves
  fs::last_write_time("GAM17.STS.Xy12Ab", fs::file_time_type::clock::now() - std::chrono::seconds(61));
  WriteFile("GAM17.STS.Live01", "2,1,\"BU");  // another game's save, not renamed yet
  fs::last_write_time("GAM17.STS.Live01", fs::file_time_type::clock::now() - std::chrono::seconds(50));
  WriteFile("GAM17.STS.bak", "a copy of the player's own");
  WriteFile("GAM17.STS.1234567", "not ours either");
  MatchState m = MidGame();
  Run r = InProgram([&] { SaveGame(m); });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists("GAM17.STS.Xy12Ab"));
  EXPECT_TRUE(fs::exists("GAM17.STS.Live01"));
  EXPECT_TRUE(fs::exists("GAM17.STS.bak"));
  EXPECT_TRUE(fs::exists("GAM17.STS.1234567"));
  EXPECT_EQ(ReadFile("GAM17.STS"), MidGameFile());
}

// Replaces item `item` of line `line` (1-based) of a good file.
std::string WithItem(int line, int item, const std::string& text) {
  std::vector<std::string> lines = Lines(MidGameFile());
  std::string& l = lines[static_cast<std::size_t>(line - 1)];
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = l.find(',', start);
    items.push_back(l.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  items[static_cast<std::size_t>(item - 1)] = text;
  l.clear();
  for (std::size_t i = 0; i < items.size(); ++i) l += (i ? "," : "") + items[i];
  return Join(lines);
}

// Keeps the first lines of the good file and adds the extra ones after them. A count above 32
// would pad the file with empty lines.
std::string WithLines(int keep, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> lines = Lines(MidGameFile());
  lines.resize(static_cast<std::size_t>(keep));
  for (const auto& e : extra) lines.push_back(e);
  return Join(lines);
}

TEST_F(SaveGameTest, MalformedFilesAreRefusedWithOneLineAndLeftAsTheyWere) {
  struct Case {
    std::string bytes;
    std::string says;  // part of the one line
  };
  const std::vector<Case> cases = {
      {WithLines(31), "31 lines"},
      {WithLines(20), "20 lines"},
      {WithLines(32, {"1,2"}), "33 lines"},
      {WithLines(30), "not over"},
      {"", "0 lines"},
      {WithItem(31, 6, "4,5"), "line 31"},
      {WithItem(32, 10, ""), "line 32"},
      {WithItem(1, 3, "\"BUF"), "line 1 item 3"},
      {WithItem(1, 3, "\"B\"UF\""), "line 1 item 3"},
      {WithItem(1, 3, "BUF"), "TeamName(1) is not in double quotes"},
      {WithItem(1, 5, "\"MI\""), "line 1 item 5: TeamName(2)"},
      {WithItem(1, 5, "\"MIAM\""), "line 1 item 5"},
      {WithItem(1, 5, "\"M\tA\""), "line 1 item 5"},
      {WithItem(1, 4, "0"), "Team1Code is 0"},
      {WithItem(1, 6, "31"), "Team2Code is 31"},
      {WithItem(1, 6, "4.5"), "Team2Code is 4.5"},
      {WithItem(1, 1, "3"), "Possession is 3"},
      {WithItem(1, 1, "\"2\""), "line 1 item 1"},
      {WithItem(1, 2, "2"), "Defense is 2, not the other team"},
      {WithItem(4, 1, "abc"), "line 4 item 1"},
      {WithItem(4, 2, " 5"), "line 4 item 2"},
      {WithItem(5, 1, "1e39"), "line 5 item 1"},
      {WithItem(5, 2, "nan"), "line 5 item 2"},
      {WithItem(25, 1, "inf"), "line 25 item 1"},
      {WithItem(30, 3, "0"), "Quarter is 0"},
      {WithItem(30, 3, "2.5"), "Quarter is 2.5"},
      {WithItem(31, 1, "0"), "Down is 0"},
      {WithItem(31, 1, "6"), "Down is 6"},
      {WithItem(31, 1, "1.5"), "Down is 1.5"},
      {WithItem(31, 3, "4"), "TimeOuts1 is 4"},
      {WithItem(31, 4, "-1"), "TimeOuts2 is -1"},
      {WithItem(32, 3, "15.5"), "ClockMinutes is 15.5"},
      {WithItem(32, 3, "-0.1"), "ClockMinutes is -0.1"},
      {WithItem(32, 4, "99"), "BallNewY is 99"},
      {WithItem(32, 4, "260"), "BallNewY is 260"},
      {WithItem(32, 5, "640"), "BallNewX is 640"},
      {WithItem(32, 6, "-1"), "FirstDownX is -1"},
      {WithItem(32, 10, "700"), "BallMarkerX is 700"},
      {WithItem(32, 9, "264"), "DriveChartY is 264"},
      {WithItem(32, 9, "355"), "DriveChartY is 355"},
      {WithItem(32, 7, "2"), "KickoffPending is 2"},
      {WithItem(32, 8, "0.5"), "FirstDownMarkerShown is 0.5"},
      {WithItem(27, 1, "-3"), "TeamScore(1, 2) is -3"},
      {WithItem(30, 2, "-1"), "TeamScore(2, 7) is -1"},
      // Values no match reaches, which would stop the restarted match later.
      {WithItem(5, 1, "1e30"), "line 5 item 1: TeamStats(1, 4) is 1000000015047466219876688855040, outside"},
      {WithItem(25, 2, "1e30"), "line 25 item 2: TeamStats(2, 24)"},
      {WithItem(25, 1, "-0.5"), "TeamStats(1, 24) is -0.5, outside 0 to 45 minutes"},
      {WithItem(25, 1, "45.5"), "TeamStats(1, 24) is 45.5, outside 0 to 45 minutes"},
      {WithItem(26, 1, "1000001"), "TeamScore(1, 1) is 1000001"},
      {WithItem(31, 2, "1e30"), "line 31 item 2: YardsToGo"},
      {WithItem(31, 5, "-201"), "YardsToGoal is -201"},
      {WithItem(31, 6, "-1"), "DrivePlays is -1"},
      {WithItem(32, 1, "-3e38"), "line 32 item 1: DriveTime"},
      {WithItem(32, 2, "501"), "DriveYards is 501"},
  };
  for (const Case& c : cases) {
    WriteFile("GAM17.STS", c.bytes);
    MatchState m = MidGame();
    m.Quarter = 1;
    Run r = InProgram([&] { RestoreGame(m); });
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_NE(r.err.find("GAM17.STS"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << "wanted \"" << c.says << "\" in: " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(ReadFile("GAM17.STS"), c.bytes) << c.says;
  }
  fs::remove("GAM17.STS");
  MatchState m;
  Run r = InProgram([&] { RestoreGame(m); });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("GAM17.STS not found"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists("GAM17.STS"));
}

// The refusal shows a bad quoted item escaped and cut, as the GAME.DAT reader does.
TEST_F(SaveGameTest, RefusalShowsABadTextEscapedAndCut) {
  struct Case {
    std::string item;
    std::string shown;
  };
  const Case cases[] = {
      {"\"M\x1b[2JA\"", "\"M\\x1B[2JA\" holds a character that is not printable"},
      {"\"A\rB\"", "\"A\\x0DB\" holds"},
      {std::string("\"A\0B\"", 5), "\"A\\x00B\" holds"},
      {"\"" + std::string(100000, 'M') + "\"", "\"" + std::string(24, 'M') + "...\" is not 3 characters"},
  };
  for (const Case& c : cases) {
    WriteFile("GAM17.STS", WithItem(1, 5, c.item));
    MatchState m;
    Run r = InProgram([&] { RestoreGame(m); });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 1 item 5: TeamName(2) " + c.shown), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 200u);
    for (std::size_t i = 0; i + 1 < r.err.size(); ++i) {
      EXPECT_TRUE(r.err[i] >= 0x20 && r.err[i] < 0x7F) << "byte " << i << " of " << r.err;
    }
  }
}

// When the final save of a game fails, the last line says what the file on disk is, and each
// failure says once that the previous saved game is kept.
TEST_F(SaveGameTest, FinalSaveFailureSaysWhatTheFileOnDiskIs) {
  struct Case {
    bool file_on_disk;
    int saves_written;
    const char* last_line;
  };
  const Case cases[] = {
      {true, 0, "GAM17.STS: no save of this match was written; the file on disk is an older save"},
      {false, 0, "GAM17.STS: no save of this match was written; there is no saved game on disk"},
      {true, 2, "GAM17.STS: the final save failed; the file on disk is an earlier save of this match"},
  };
  for (const Case& c : cases) {
    fs::remove("GAM17.STS");
    if (c.file_on_disk) WriteFile("GAM17.STS", MidGameFile());
    MatchState m = MidGame();
    m.Quarter = 5;  // 20-17 after four quarters: the game is over
    m.SavesWritten = c.saves_written;
    m.TeamStats(1, kPunts) = std::nanf("");
    Run r = InProgram([&] { SaveGame(m); });
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> err;
    std::stringstream ss(r.err);
    for (std::string l; std::getline(ss, l);) err.push_back(l);
    ASSERT_EQ(err.size(), 2u) << r.err;
    EXPECT_EQ(err[0], "GAM17.STS not saved: line 11 item 1: TeamStats(1, 10) is not a number; the previous saved game is kept");
    EXPECT_EQ(err[1], c.last_line);
    if (c.file_on_disk) {
      EXPECT_EQ(ReadFile("GAM17.STS"), MidGameFile());
    }
  }
  // A failed save before the end adds no such line; the one that works is counted.
  MatchState m = MidGame();
  m.TeamStats(1, kPunts) = std::nanf("");
  Run r = InProgram([&] { SaveGame(m); });
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  m = MidGame();
  r = InProgram([&] { SaveGame(m); });
  EXPECT_EQ(m.SavesWritten, 1);
}

TEST_F(SaveGameTest, EdgesOfTheRulesAndOtherNumberFormsAreAccepted) {
  struct Case {
    std::string bytes;
    float MatchState::*field;
    float value;
  };
  std::string lf_only = MidGameFile();
  // Each pass turns one CR LF into LF, and the loop ends when none is left. The reader must take
  // both line ends, though the writer uses only CR LF.
  for (std::size_t p; (p = lf_only.find("\r\n")) != std::string::npos;) lf_only.replace(p, 2, "\n");
  // The counterpart of the refused values: 354, 15 and 5 are the last ones allowed for their
  // items. ".5" and "-1E+02" are forms the writer need not produce but the reader must understand,
  // as 0.5 and -100.
  const std::vector<Case> cases = {
      {WithItem(32, 5, "7"), &MatchState::BallNewX, 7},       // a try or field goal at 0:00
      {WithItem(32, 5, "629"), &MatchState::BallNewX, 629},
      {WithItem(32, 4, "103"), &MatchState::BallNewY, 103},   // a team 2 sideline catch
      {WithItem(32, 9, "354"), &MatchState::DriveChartY, 354},
      {WithItem(32, 3, "0"), &MatchState::ClockMinutes, 0},
      {WithItem(32, 3, "15"), &MatchState::ClockMinutes, 15},
      {WithItem(31, 1, "5"), &MatchState::Down, 5},
      {WithItem(31, 3, "0"), &MatchState::TimeOuts1, 0},
      {WithItem(31, 5, ".5"), &MatchState::YardsToGoal, 0.5f},
      {WithItem(31, 5, "-1E+02"), &MatchState::YardsToGoal, -100},
      {WithItem(30, 3, "12"), &MatchState::Quarter, 12},
      {lf_only, &MatchState::BallMarkerX, 284},
  };
  for (const Case& c : cases) {
    WriteFile("GAM17.STS", c.bytes);
    MatchState m;
    Run r = InProgram([&] { RestoreGame(m); });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(m.*c.field, c.value) << r.err;
  }
}

TEST_F(SaveGameTest, FinishedGameIsNotRestoredButStartsANewGame) {
  MatchState over = MidGame();
  over.Quarter = 5;
  over.TeamScore(1, 7) = 23;
  ASSERT_TRUE(SaveGameTo(over, "GAM17.STS", nullptr));
  const std::string bytes = ReadFile("GAM17.STS");
  ASSERT_EQ(Lines(bytes).size(), 30u);

  MatchState m;
  m.TeamName(1) = "NYJ";
  m.RestartAnswer = "Y";
  // Starts as the opposite of the expected answer, so the check below passes only if the call
  // really returned Finished.
  SavedGameKind kind = SavedGameKind::Resumable;
  Run r = InProgram([&] { kind = ReadSavedGame(m, "GAM17.STS"); });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(kind, SavedGameKind::Finished);
  EXPECT_EQ(m.TeamName(1), "NYJ");
  // Still the value of a fresh match, although the file says 5: a finished game is checked but not
  // copied.
  EXPECT_EQ(m.Quarter, 0);

  // Through RestoreGame: a notice, the new-game values and the coin toss (its two keys).
  r = InProgram([&] { RestoreGame(m); }, "HV");
  // Rules out a fatal error only; the session may end with another status once its keys are used.
  ASSERT_NE(r.status, 1) << r.err;
  EXPECT_NE(r.trace.find("The saved game is over: a new game starts"), std::string::npos) << r.trace << r.err;
  EXPECT_EQ(m.RestartAnswer, "N");
  EXPECT_EQ(m.TeamName(1), "NYJ");
  EXPECT_EQ(m.Quarter, 1);
  EXPECT_EQ(m.ClockMinutes, 15);
  EXPECT_EQ(m.KickoffPending, 1);
  EXPECT_EQ(m.YardsToGoal, 65);
  EXPECT_EQ(m.TimeOuts1, 3);
  EXPECT_EQ(m.BallMarkerX, 320);
  // Starting the new game does not write the file, so the finished game stays on disk until the
  // next save.
  EXPECT_EQ(ReadFile("GAM17.STS"), bytes);
}

}  // namespace
}  // namespace match
