// teamsetup driven with key scripts: in-process on the headless screen for what it shows and
// writes, and as the built program (FIELDCALL_BIN) for exit status, error line and files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "screen/services.h"
#include "screen/testing.h"
#include "setup/game_file.h"
#include "setup/team_data.h"
#include "setup/team_setup.h"
#include "testing/support.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the old contents whole. The stream closes on return, so a program started afterwards
// finds the bytes on disk.
void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

using testing_support::BinDir;

// The league files as the test reads them: its own little-endian decode of the 128-byte records.
struct Club {
  std::string name;
  // Zero-based, while the file's items count from 1: `value[k]` is item k + 1, so `value[1]` is
  // IncompletionFactor and `value[5]` is RushAverage.
  float value[18];
};

// `record` counts from 1 and its 128 bytes must be present, since the item reads don't check
// bounds. The name takes 3 bytes and 18 four-byte floats follow unaligned; the rest of the record
// is not read. Record 4 starts at byte 384, so its first item is at 387.
Club Decode(const std::string& file, int record) {
  Club c;
  std::size_t at = static_cast<std::size_t>(record - 1) * 128;
  c.name = file.substr(at, 3);
  for (int k = 0; k < 18; ++k) {
    std::uint32_t bits = 0;
    // Goes from the highest byte down, so the result doesn't depend on the byte order of the
    // machine. The cast to `uint8_t` stops a byte of 0x80 or more from sign-extending over the
    // bits already gathered.
    for (int b = 3; b >= 0; --b) bits = bits << 8 | static_cast<std::uint8_t>(file[at + 3 + 4 * static_cast<std::size_t>(k) + static_cast<std::size_t>(b)]);
    std::memcpy(&c.value[k], &bits, 4);
  }
  return c;
}

// Names without contents, in sorted order: comparing a listing from before a run with one from
// after it shows files created or left behind, but not files rewritten.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A fresh working directory holding copies of the built league files; the test runs in it.
class TeamSetupFlow : public ::testing::Test {
 protected:
  // 3840 bytes is 30 records of 128. A fatal failure here keeps the test body from running, so
  // `Decode` isn't let loose on a missing or short file. The originals stay in `offence_` and
  // `defence_` for computing expected values and for building damaged copies.
  void SetUp() override {
    offence_ = Slurp(BinDir() / "TMDO.DAT");
    defence_ = Slurp(BinDir() / "TMDD.DAT");
    ASSERT_EQ(offence_.size(), 3840u) << "TMDO.DAT missing in " << BinDir();
    ASSERT_EQ(defence_.size(), 3840u);
    Spit(dir_ / "TMDO.DAT", offence_);
    Spit(dir_ / "TMDD.DAT", defence_);
  }

  // Runs teamsetup in-process; returns the events of its trace ("PRINT\trow\tcol\tcolour\ttext").
  std::vector<std::string> RunInProcess(const std::string& keys, int expected_status = 0) {
    // The picture must be copied out while the session lives, as it ends with this function. Tests
    // whose keys run out at a prompt pass 3 as the expected status.
    screen::testing::Session session(keys);
    int status = session.Run([] { setup::RunTeamSetup(); });
    EXPECT_EQ(status, expected_status) << keys << ": " << session.fatal_message();
    // Both copies count from 0 while the screen counts from 1: row 23, column 34 is
    // `last_rows_[22][33]`.
    last_rows_.clear();
    last_colours_.clear();
    for (int r = 1; r <= 25; ++r) last_rows_.push_back(session.RowText(r));
    for (int r = 1; r <= 25; ++r) {
      std::vector<int> colours;
      // Blink is folded in as 16, to match the colour numbers in the trace: blinking light red is
      // 12 + 16 = 28.
      for (int c = 1; c <= 80; ++c) colours.push_back(session.CellAt(r, c).foreground + (session.CellAt(r, c).blink ? 16 : 0));
      last_colours_.push_back(colours);
    }
    return session.Events();
  }

  // Runs the built program in the working directory: exit status and what it wrote on stderr.
  struct Outcome {
    // The exit status, or -1 if a signal ended the program, so a crash can't pass for an expected
    // status. 127 means that the program could not be started.
    int status;
    std::string err;
  };
  // The child inherits the test's current directory, and its stderr goes into a pipe. The trace
  // and screenshot settings are removed from its environment, so values set for the test run
  // itself can't add files to the directory listings.
  Outcome RunProgram(const std::string& keys, rlim_t file_size_limit = RLIM_INFINITY) {
    int pipefd[2];
    EXPECT_EQ(::pipe(pipefd), 0);
    std::string program = (BinDir() / "teamsetup").string();
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(pipefd[1], 2);
      ::close(pipefd[0]);
      ::setenv("FIELDCALL_VIDEO", "headless", 1);
      ::setenv("FIELDCALL_KEYS", keys.c_str(), 1);
      ::unsetenv("FIELDCALL_TRACE");
      ::unsetenv("FIELDCALL_SCREENSHOT");
      if (file_size_limit != RLIM_INFINITY) {
        // By default SIGXFSZ kills a process that writes past the limit. An ignored signal stays
        // ignored across `exec`, so in the program the write fails with an error it can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{file_size_limit, file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::execl(program.c_str(), "teamsetup", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipefd[1]);
    // Reading ends when the last write end of the pipe closes, which is why the parent closes its
    // own copy first. Waiting for the child before draining the pipe could hang both if the
    // messages filled it.
    std::string err;
    char buf[512];
    ssize_t n;
    while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) err.append(buf, static_cast<std::size_t>(n));
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
  }

  // The game ratings the way the set-up computes them, written out from the rules.
  void Expected(int visitor, int home, bool home_field, float rating[2][18]) const {
    // Row 0 of `rating` is the visitor and row 1 the home team. A team's offence is set against
    // the other side's defence, so the visitor's figures mix `vo` with `hd`.
    Club vo = Decode(offence_, visitor), vd = Decode(defence_, visitor);
    Club ho = Decode(offence_, home), hd = Decode(defence_, home);
    for (int k = 0; k < 18; ++k) {
      // Items 1 to 12 except 5 are averaged; item 5 and items 13 to 18 come from the offence
      // record alone. With 4.0 in the visitor's offence and 5.0 in the home defence, an averaged
      // item becomes 4.5.
      bool averaged = k < 12 && k != 4;
      rating[0][k] = averaged ? (hd.value[k] + vo.value[k]) / 2.0f : vo.value[k];
      rating[1][k] = averaged ? (vd.value[k] + ho.value[k]) / 2.0f : ho.value[k];
    }
    if (home_field) {
      // The home side gains twice: its IncompletionFactor goes down and its RushAverage up, and
      // the visitor's move the other way. Tests compare these floats exactly, so dividing by 1.03f
      // can't be swapped for multiplying by 0.97f.
      rating[0][1] = rating[0][1] * 1.03f;
      rating[1][1] = rating[1][1] / 1.03f;
      rating[0][5] = rating[0][5] / 1.03f;
      rating[1][5] = rating[1][5] * 1.03f;
    }
  }

  // Matches a whole event, so position, colour and text must all agree; where in the run it was
  // printed doesn't matter.
  static bool Has(const std::vector<std::string>& events, const std::string& line) {
    return std::find(events.begin(), events.end(), line) != events.end();
  }
  static int Count(const std::vector<std::string>& events, const std::string& line) {
    return static_cast<int>(std::count(events.begin(), events.end(), line));
  }
  // Builds an event in the form the trace uses. Colours above 15 are blinking ones.
  static std::string Print(int row, int column, int colour, const std::string& text) {
    return "PRINT\t" + std::to_string(row) + "\t" + std::to_string(column) + "\t" + std::to_string(colour) + "\t" + text;
  }

  // Must stay declared before `dir_`, which is bound to its path during construction.
  testing_support::TempDir temp_{"teamsetup"};
  const fs::path& dir_ = temp_.path();
  std::string offence_, defence_;
  // Filled by `RunInProcess`; `RunProgram` leaves both pictures as they were.
  std::vector<std::string> last_rows_;
  std::vector<std::vector<int>> last_colours_;
};

// Runs the same pairing with and without home field in one directory, so the second pass also
// shows that an existing GAME.DAT is replaced. League numbers 11 and 21 are records 1 and 4.
TEST_F(TeamSetupFlow, KeyScriptWritesGameDatFromBothRecords) {
  for (bool home_field : {true, false}) {
    std::vector<std::string> events = RunInProcess(std::string("11{Enter}21{Enter}y") + (home_field ? "y" : "n"));
    std::string bytes = Slurp(dir_ / "GAME.DAT");
    // 19 lines, each ending CR LF, no bare LF, nothing after the last line end.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
      std::size_t end = bytes.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    ASSERT_EQ(lines.size(), 19u);
    Club buf = Decode(offence_, 1), den = Decode(offence_, 4);
    EXPECT_EQ(lines[0], "0,\"" + buf.name + "\",1,\"" + den.name + "\",4");
    float rating[2][18];
    Expected(1, 4, home_field, rating);
    for (int k = 1; k <= 18; ++k) {
      const std::string& line = lines[static_cast<std::size_t>(k)];
      // The split above looks for CR LF pairs, so a stray CR or LF would still be inside a line
      // and is caught here, along with padding spaces.
      EXPECT_EQ(line.find_first_of(" \n\r"), std::string::npos) << line;
      std::size_t comma = line.find(',');
      ASSERT_NE(comma, std::string::npos) << line;
      float v1 = -1, v2 = -1;
      ASSERT_TRUE(setup::ParseNumber(line.substr(0, comma), &v1)) << line;
      ASSERT_TRUE(setup::ParseNumber(line.substr(comma + 1), &v2)) << line;
      // Exact equality on purpose: the decimal text in the file must read back to the very float
      // that was computed.
      EXPECT_EQ(v1, rating[0][k - 1]) << "rating " << k << (home_field ? " with" : " without") << " home field";
      EXPECT_EQ(v2, rating[1][k - 1]) << "rating " << k;
    }
    // The averages screen: labels, values with their colours, one mark per row on the better
    // side (ties to the home side), the prediction.
    const char* labels[17] = {"%   - Passes", "%   - Completions", "YDS - Pass Averge", "%   - Interceptions",
                              "%   - QB Sacks", "%   - QB Escapes", "YDS - QB Run Ave", "YDS - Rushing",
                              "YDS - KO   Returns", "YDS - INT  Returns", "YDS - PUNT Returns", "%   - PUNT Returns",
                              "%   - Fumbles", "%   - Recover Fumbles", "YDS - Punt Ave", "%   - FG Made",
                              "%   - Penalties"};
    const int label_colour[17] = {11, 11, 11, 11, 11, 11, 11, 10, 10, 10, 10, 10, 10, 10, 14, 14, 15};
    // Marks the rows where the smaller figure is the better one: interceptions, QB sacks, fumbles
    // and penalties.
    const bool lower[17] = {false, false, false, true, true, false, false, false, false,
                            false, false, false, true, false, false, false, true};
    EXPECT_TRUE(Has(events, Print(1, 29, 15, "TEAM GAME AVERAGES")));
    EXPECT_TRUE(Has(events, Print(2, 51, 14, buf.name)));
    EXPECT_TRUE(Has(events, Print(2, 61, 11, den.name)));
    EXPECT_TRUE(Has(events, Print(3, 51, 14, "~~~")));
    EXPECT_TRUE(Has(events, Print(3, 54, 14, "       ")));
    EXPECT_TRUE(Has(events, Print(3, 61, 11, "~~~")));
    EXPECT_TRUE(Has(events, Print(4, 14, 15, "PASSING  ")));
    EXPECT_TRUE(Has(events, Print(11, 14, 15, "RUNNING")));
    EXPECT_TRUE(Has(events, Print(18, 14, 15, "KICKING")));
    float d[2][17];
    float ey[2];
    for (int t = 0; t < 2; ++t) {
      const float* r = rating[t];
      // Derives the 17 rows from the 18 ratings in screen order, not rating order. Completions are
      // what two weighted ratings leave of 100: with `r[1]` 0.15 and `r[3]` 0.04 the row is 100 *
      // (1 - (0.34815 + 0.0688)) = 58.305.
      const float row_value[17] = {100 * r[4], 100 * (1 - (2.321f * r[1] + 1.72f * r[3])), r[17],
                                   100 * r[3] * (std::exp(1.0f) - 1), 100 * r[0], 100 * r[13], r[12], r[5], r[8],
                                   r[9], r[10], 100 * r[11], 100 * r[2], 100 * r[16], 1.5f * r[14], 100 * r[15],
                                   100 * r[7]};
      std::copy(row_value, row_value + 17, d[t]);
      const float* e = d[t];
      // Splits 60 plays by the pass percentage: at 50 percent, 30 are passes and `60 - p` leaves
      // 30 rushes.
      float p = 0.6f * e[0];
      // Yards gained by QB runs, passes and rushes, less turnovers priced at the punt average.
      // With 2 percent fumbles, 50 percent recovered and a punt average of 40, the fumble term is
      // 2 * 70 * 50 * 40 / 10000 = 28 yards.
      ey[t] = (e[4] * p * e[5] / 2 * e[6] / 10000 - 4) + (e[1] * p * e[2] / 100 + e[7] * (60 - p)) -
              e[12] * 70 * (100 - e[13]) * e[14] / 10000 - e[3] * p / 100 * e[14];
    }
    for (int row = 1; row <= 17; ++row) {
      const std::string& label = labels[row - 1];
      EXPECT_TRUE(Has(events, Print(row + 3, 24, label_colour[row - 1], label))) << label;
      EXPECT_TRUE(Has(events, Print(row + 3, 50, 14, screen::FormatUsing("##.##", {d[0][row - 1]})))) << label;
      EXPECT_TRUE(Has(events, Print(row + 3, 60, 11, screen::FormatUsing("##.##", {d[1][row - 1]})))) << label;
      float v = d[0][row - 1], h = d[1][row - 1];
      // Column 48 is the visitor's mark and 58 the home team's. Both comparisons are strict, so
      // equal figures fall through to 58. `106 - mark` is the opposite column, which must stay
      // empty.
      int mark = (lower[row - 1] ? v < h : v > h) ? 48 : 58;
      EXPECT_TRUE(Has(events, Print(row + 3, mark, 15, "√"))) << label;
      EXPECT_EQ(Count(events, Print(row + 3, 106 - mark, 15, "√")), 0) << label;
    }
    // Home minus visitor: 100 expected yards more for the home team make 7 points. Zero or less
    // names the visitor, so a margin that rounds to nothing is shown as the visitor by 0.
    float spread = std::nearbyint(0.07f * (ey[1] - ey[0]));
    std::string winner = spread > 0 ? den.name : buf.name;
    EXPECT_TRUE(Has(events, Print(22, 24, 12, winner + " by "))) << spread;
    EXPECT_TRUE(Has(events, Print(22, 31, 15, screen::FormatNumber(std::fabs(spread)))));
    EXPECT_TRUE(Has(events, Print(22, 34, 12, " POINTS")));
    // The screen is left standing: the last picture is the averages screen.
    EXPECT_EQ(last_rows_[0].substr(28, 18), "TEAM GAME AVERAGES");
    EXPECT_EQ(last_rows_[21].substr(23, 3), winner);
  }
}

TEST_F(TeamSetupFlow, WrongNumbersAreRefusedAndNStartsOver) {
  // Seven wrong answers, then 11.5 (place 2) as visitor, 12.5 (place 2) as home, N: both asked
  // again on a fresh screen; then the two all-star teams.
  std::vector<std::string> events = RunInProcess(
      "18{Enter}10{Enter}50{Enter}0{Enter}abc{Enter}-11{Enter}{Enter}11.5{Enter}"
      "38{Enter}12.5{Enter}N29{Enter}49{Enter}Yn");
  // The seven wrong visiting answers plus 38, which is refused at the home prompt.
  EXPECT_EQ(Count(events, Print(23, 27, 12, "INCORRECT NUMBER")), 8);
  EXPECT_EQ(Count(events, Print(23, 34, 28, "VISITING ")), 9);  // 7 wrong, 11.5, after N
  EXPECT_EQ(Count(events, Print(23, 34, 27, "HOME ")), 3);      // 38 refused, 12.5, after N
  EXPECT_TRUE(Has(events, Print(4, 15, 28, "\u221a")));  // 11.5: place 2, "12-NEW ENGLAND"
  EXPECT_TRUE(Has(events, Print(4, 15, 27, "\u221a")));  // 12.5: place 2 as well
  // 29 and 49 share row 21 in different halves of the screen. The column follows the league of the
  // club and the colour its role: the home mark is 27 here at column 46, as it was at column 15
  // for 12.5.
  EXPECT_TRUE(Has(events, Print(21, 15, 28, "\u221a")));
  EXPECT_TRUE(Has(events, Print(21, 46, 27, "\u221a")));
  EXPECT_EQ(Count(events, "CLS"), 2 + 2 + 1 + 1);  // two league screens, GAME.DAT, averages
  // The file must hold the pair accepted after N, given as records 15 and 30 and not as the league
  // numbers typed.
  std::string bytes = Slurp(dir_ / "GAME.DAT");
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")),
            "0,\"" + Decode(offence_, 15).name + "\",15,\"" + Decode(offence_, 30).name + "\",30");
}

TEST_F(TeamSetupFlow, StartingOverClearsTheMarks) {
  RunInProcess("11{Enter}12{Enter}n", 3);  // the script runs out at the new visiting prompt
  // Rows 3 and 4, column 15, where the marks of clubs 11 and 12 stood. The club name checked below
  // shows that the list itself was drawn again.
  EXPECT_EQ(last_rows_[2][14], ' ');
  EXPECT_EQ(last_rows_[3][14], ' ');
  EXPECT_EQ(last_rows_[2].substr(16, 10), "11-BUFFALO");
  EXPECT_EQ(last_rows_[22].substr(26, 22), "Select VISITING Team? ");
  EXPECT_EQ(last_colours_[22][33], 28);  // "VISITING " blinks light red
}

TEST_F(TeamSetupFlow, PromptLineTextsColoursAndOrder) {
  // Everything printed on the prompt line, and the two marks, from the first prompt to the
  // averages screen; the echo of the typed digits is left out. A key other than Y or N at the
  // home-field question asks it again, blanks first.
  std::vector<std::string> events = RunInProcess("11{Enter}21{Enter}yqy");
  std::vector<std::string> seen;
  int clears = 0;
  for (const std::string& e : events) {
    // The third clear belongs to the step after the questions, so nothing printed from there on is
    // collected.
    if (e == "CLS" && ++clears > 2) break;  // past the league screen's two clears
    if (e.rfind("PRINT\t", 0) != 0) continue;
    // The text is what follows the last tab. A text of digits alone is taken as echo and dropped;
    // the 40 blanks that wipe the line are not digits and stay in.
    std::string text = e.substr(e.rfind('\t') + 1);
    bool typed = text.find_first_not_of("0123456789") == std::string::npos;
    // Marks are printed on the club rows, so they are picked by text instead of row. The legend's
    // "√ VISIT" and "√ HOME" are longer texts and don't match.
    if ((e.rfind("PRINT\t23\t", 0) == 0 && !typed) || text == "\u221a") seen.push_back(e);
  }
  const std::string blanks(40, ' ');
  const std::vector<std::string> home_field = {Print(23, 17, 10, "Is There a Home-Field Advantage? ("),
                                               Print(23, 51, 31, "Y/N"), Print(23, 54, 10, ")")};
  std::vector<std::string> expected = {
      Print(23, 27, 15, "Select "), Print(23, 34, 28, "VISITING "), Print(23, 43, 15, "Team"),
      Print(23, 47, 12, "? "),
      Print(3, 15, 28, "\u221a"), Print(23, 17, 28, blanks),
      Print(23, 27, 15, "Select "), Print(23, 34, 27, "HOME "), Print(23, 39, 15, "Team "),
      Print(23, 44, 11, "? "),
      Print(13, 15, 27, "\u221a"), Print(23, 17, 27, blanks),
      Print(23, 17, 11, "Are these the correct teams? ("), Print(23, 47, 31, "Y/N"), Print(23, 50, 11, ")"),
      Print(23, 17, 11, blanks)};
  expected.insert(expected.end(), home_field.begin(), home_field.end());
  // The wipe after `q`, in the colour of the question being repeated. The final `y` has no wipe
  // before the next clear, so the list ends with the question.
  expected.push_back(Print(23, 17, 10, blanks));
  expected.insert(expected.end(), home_field.begin(), home_field.end());
  // Comparing whole lists checks the order and catches extra prints, which `Has` would miss.
  EXPECT_EQ(seen, expected);
}

TEST_F(TeamSetupFlow, LeagueScreenTexts) {
  // With no keys the run stops at the first visiting prompt, leaving the league screen as the last
  // picture.
  std::vector<std::string> events = RunInProcess("", 3);
  const char* expected[] = {"PRINT\t1\t17\t12\tRED - ", "PRINT\t1\t23\t14\tEAST", "PRINT\t5\t17\t14\t13-CINCINATT1",
                            "PRINT\t9\t17\t14\t17-PITTSBURG", "PRINT\t11\t23\t10\tWEST",
                            "PRINT\t19\t17\t10\t27-SEATTLE", "PRINT\t21\t17\t12\t29-RED ALL STAR",
                            "PRINT\t1\t48\t11\tBLUE - ", "PRINT\t1\t55\t13\tEAST", "PRINT\t7\t48\t13\t35-PHILADEPHIA",
                            "PRINT\t11\t55\t15\tWEST", "PRINT\t19\t48\t15\t47-PHOENIX",
                            "PRINT\t21\t48\t11\t49-BLUE ALL STAR", "PRINT\t10\t30\t12\t\u221a VISIT",
                            "PRINT\t10\t40\t11\t\u221a HOME", "PRINT\t23\t27\t15\tSelect "};
  for (const char* line : expected) EXPECT_TRUE(Has(events, line)) << line;
  // The rule under a heading is as long as its text: 10 characters for "RED - EAST", 11 for "BLUE
  // - WEST".
  EXPECT_EQ(last_rows_[1].substr(16, 10), std::string(10, '\xdf'));
  EXPECT_EQ(last_rows_[11].substr(47, 11), std::string(11, '\xdf'));
  EXPECT_EQ(last_colours_[11][47], 11);
}

// One club on both sides gives two equal sets of ratings, but only if the home-field answer is N;
// Y would shift items 2 and 6 apart and break the ties.
TEST_F(TeamSetupFlow, SameClubTwiceIsATieOnEveryRowAndAZeroForTheVisitor) {
  std::vector<std::string> events = RunInProcess("11{Enter}11{Enter}{Enter}x{Enter}N");
  std::string name = Decode(offence_, 1).name;
  std::string bytes = Slurp(dir_ / "GAME.DAT");
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "0,\"" + name + "\",1,\"" + name + "\",1");
  // Enter accepted the teams; x and Enter did not answer the home-field question.
  EXPECT_EQ(Count(events, Print(23, 17, 10, "Is There a Home-Field Advantage? (")), 3);
  for (int row = 4; row <= 20; ++row) {
    EXPECT_TRUE(Has(events, Print(row, 58, 15, "\u221a"))) << row;
    // Index 47 is column 48, the visitor's mark column.
    EXPECT_EQ(last_rows_[static_cast<std::size_t>(row - 1)][47], ' ') << row;
  }
  EXPECT_TRUE(Has(events, Print(22, 24, 12, name + " by ")));
  EXPECT_TRUE(Has(events, Print(22, 31, 15, " 0 ")));
}

TEST_F(TeamSetupFlow, ANegativeZeroPredictionPrintsAsZeroForTheVisitor) {
  // A pairing whose margin rounds to -0: the visitor a fraction of a point better.
  const setup::LeagueClub* found[2] = {nullptr, nullptr};
  // Searches the league for a pairing instead of naming one, so the test survives changed team
  // data. The pointers are used after the loops, so the clubs must outlive them.
  for (const setup::LeagueClub& v : setup::LeagueClubs()) {
    for (const setup::LeagueClub& h : setup::LeagueClubs()) {
      float rating[2][18];
      // No home field, to agree with the `n` that ends the key script below.
      Expected(v.record, h.record, false, rating);
      setup::Ratings r;
      // Copies all 36 floats at once, which relies on `Ratings::r` having the same two-by-18
      // layout.
      std::memcpy(r.r, rating, sizeof rating);
      setup::DisplayTable d = setup::MakeDisplayTable(r);
      float exact = 0.07f * (setup::ExpectedYards(d, 2) - setup::ExpectedYards(d, 1));
      // A margin such as -0.3 rounds to -0, which compares equal to zero but could print with a
      // minus sign. The first pairing found is kept.
      if (exact < 0.0f && exact > -0.5f && !found[0]) found[0] = &v, found[1] = &h;
    }
  }
  ASSERT_TRUE(found[0]) << "the league has no such pairing";
  std::vector<std::string> events = RunInProcess(std::to_string(found[0]->league_number) + "{Enter}" +
                                                 std::to_string(found[1]->league_number) + "{Enter}yn");
  std::string visitor = Decode(offence_, found[0]->record).name;
  EXPECT_TRUE(Has(events, Print(22, 24, 12, visitor + " by "))) << found[0]->text << " at " << found[1]->text;
  EXPECT_TRUE(Has(events, Print(22, 31, 15, " 0 ")));
}

// Damaged team files: one line, status 1, nothing created.
TEST_F(TeamSetupFlow, DamagedTeamFilesStopBeforeTheLeagueScreen) {
  // Takes the file by value and returns a changed copy, so one case can't leak into another.
  // Record and item count from 1: record 17, item 3 is at byte 16 * 128 + 3 + 8 = 2059.
  auto put_float = [](std::string bytes, int record, int item, float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    std::size_t at = static_cast<std::size_t>(record - 1) * 128 + 3 + 4 * static_cast<std::size_t>(item - 1);
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(b >> (8 * i));
    return bytes;
  };
  struct Case {
    const char* what;
    // An empty string means that the file is not created at all.
    std::string offence, defence;
    std::string message;
  };
  std::string bad_name = offence_;
  // Second letter of record 2's name. A comma there would upset the comma-separated first line of
  // GAME.DAT.
  bad_name[128 + 1] = ',';
  std::string nul_name = offence_;
  nul_name[128 * 29 + 2] = '\0';
  // The file cut to 3800 bytes still holds 88 bytes of record 30, enough for its name and 18
  // items, yet it is refused: a record counts as present only with its full 128 bytes.
  const Case cases[] = {
      {"no offence file", "", defence_, "TMDO.DAT not found: "},
      {"no defence file", offence_, "", "TMDD.DAT not found: "},
      {"29 records", offence_, defence_.substr(0, 29 * 128),
       "TMDD.DAT record 30 (league number 49) is missing: the file holds 3712 bytes"},
      {"a record cut short", offence_.substr(0, 3800), defence_, "TMDO.DAT record 30 (league number 49) is missing"},
      {"NaN", offence_, put_float(defence_, 17, 3, std::nanf("")),
       "TMDD.DAT record 17 (league number 32) item 3 FumbleRate: NaN is off its scale 0 to 1"},
      {"FieldGoalRate 0", put_float(offence_, 7, 16, 0.0f), defence_,
       "TMDO.DAT record 7 (league number 24) item 16 FieldGoalRate: 0 is off its scale above 0 to 1"},
      {"short kick-off returns", put_float(offence_, 9, 9, 8.5f), defence_,
       "TMDO.DAT record 9 (league number 15) item 9 KickoffReturnAverage: 8.5 is off its scale 9 to 100"},
      {"infinite yards", offence_, put_float(defence_, 1, 6, INFINITY),
       "TMDD.DAT record 1 (league number 11) item 6 RushAverage: infinity is off its scale"},
      {"comma in a name", bad_name, defence_, "TMDO.DAT record 2 (league number 13) name: \"C,N\" is not 3 printable"},
      {"NUL in a name", nul_name, defence_, "TMDO.DAT record 30 (league number 49) name: \"BL\\x00\""},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / "TMDO.DAT");
    fs::remove(dir_ / "TMDD.DAT");
    if (!c.offence.empty()) Spit(dir_ / "TMDO.DAT", c.offence);
    if (!c.defence.empty()) Spit(dir_ / "TMDD.DAT", c.defence);
    // Taken after this case's files are in place, so an equal listing afterwards means neither
    // GAME.DAT nor a temporary file was left.
    std::set<std::string> before = Listing(dir_);
    Outcome out = RunProgram("11{Enter}21{Enter}yy");
    EXPECT_EQ(out.status, 1) << c.what;
    EXPECT_NE(out.err.find(c.message), std::string::npos) << c.what << ": " << out.err;
    EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << c.what << ": " << out.err;
    EXPECT_EQ(Listing(dir_), before) << c.what;
  }
  // The defence file's unused items are not looked at.
  Spit(dir_ / "TMDO.DAT", offence_);
  // Record 4 is club 21, the visitor in the next run, so the odd values sit in a team that is
  // really used. Items 5 and 18 are among those taken from the offence file alone.
  Spit(dir_ / "TMDD.DAT", put_float(put_float(defence_, 4, 5, std::nanf("")), 4, 18, -1e30f));
  EXPECT_EQ(RunProgram("21{Enter}11{Enter}yy").status, 0);
}

TEST_F(TeamSetupFlow, UnwritableGameDatLeavesTheOldOne) {
  const std::string old_bytes = "0,\"OLD\",1,\"OLD\",1\r\n(an older game)\r\n";
  Spit(dir_ / "GAME.DAT", old_bytes);
  // The new file can't fit in the 100 bytes allowed: its first line takes 19 bytes with CR LF, and
  // 18 more lines of at least 5 bytes bring it to 109 or more.
  std::set<std::string> before = Listing(dir_);
  // Writes to files past 100 bytes fail; stderr is a pipe, which the limit does not touch.
  Outcome out = RunProgram("11{Enter}21{Enter}yy", 100);
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(out.err.find("GAME.DAT: cannot write"), std::string::npos) << out.err;
  EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << out.err;
  EXPECT_EQ(Slurp(dir_ / "GAME.DAT"), old_bytes);
  // A partly written temporary file left behind would show up here.
  EXPECT_EQ(Listing(dir_), before);
  // Without the limit the same run replaces it.
  EXPECT_EQ(RunProgram("11{Enter}21{Enter}yy").status, 0);
  EXPECT_NE(Slurp(dir_ / "GAME.DAT"), old_bytes);
}

}  // namespace

// Records at the top of the IncompletionFactor and RushAverage scales pass the loader; with the
// home-field answer the adjusted values pass the file's scales too, and the match's reader
// takes the file teamsetup wrote.
TEST_F(TeamSetupFlow, RecordsAtTheTopOfTheAdjustedScalesStillGiveAGameDat) {
  // Unlike the helper of the damaged-file test, this one changes the string in place, so the
  // fixture's own copies carry the new values.
  auto put_float = [](std::string& bytes, int record, int item, float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    std::size_t at = static_cast<std::size_t>(record - 1) * 128 + 3 + 4 * static_cast<std::size_t>(item - 1);
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(b >> (8 * i));
  };
  // Records 1 and 4 (league numbers 11 and 21), offence and defence: IncompletionFactor 1 and
  // RushAverage 100, so the averages are at the top as well.
  for (std::string* file : {&offence_, &defence_}) {
    for (int record : {1, 4}) {
      // Offence and defence are both raised because the set-up averages them: (1 + 1) / 2 stays at
      // 1, and the home-field step then lifts the visitor's to 1.03.
      put_float(*file, record, 2, 1.0f);
      put_float(*file, record, 6, 100.0f);
    }
  }
  // `SetUp` has already written the unchanged files, so they must be replaced before the run.
  Spit(dir_ / "TMDO.DAT", offence_);
  Spit(dir_ / "TMDD.DAT", defence_);
  RunInProcess("11{Enter}21{Enter}yy");
  // The reader runs inside a session so that a refusal comes back as a status and a message for
  // the assertion.
  screen::testing::Session session;
  setup::GameDat game;
  ASSERT_EQ(session.Run([&] { game = setup::ReadGameDat("GAME.DAT"); }), screen::kStatusOk) << session.fatal_message();
  EXPECT_EQ(game.rating[0][1], 1.0f * 1.03f);     // the visitor's IncompletionFactor, raised
  EXPECT_EQ(game.rating[1][5], 100.0f * 1.03f);   // the home team's RushAverage, raised
  // Shows that the value read back really lies above the team files' limit of 100, so the reader's
  // scale has to be the wider one.
  EXPECT_GT(game.rating[1][5], 100.0f);
}
