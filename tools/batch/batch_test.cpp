// The batch: in-process matches equal `game`'s own, on any number of threads; rows, shards,
// summaries and the league studies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "match/driver/game.h"
#include "tools/batch/league_play.h"
#include "tools/batch/play_match.h"
#include "tools/batch/table.h"

namespace batch {
namespace {

const LeagueFiles& League() {
  static const LeagueFiles league = [] {
    LeagueFiles l;
    std::string error;
    EXPECT_TRUE(l.Load(BuildBinDir(), &error)) << error;
    return l;
  }();
  return league;
}

MatchPlan LeaguePlan(long long seed) {
  MatchPlan s;
  s.seed = seed;
  LeagueClubsForSeed(seed, &s.visitor, &s.home);
  s.home_field = seed % 2 == 0;
  s.game_dat = League().GameDat(s.visitor, s.home, s.home_field);
  s.visitor_name = League().Name(s.visitor);
  s.home_name = League().Name(s.home);
  return s;
}

// Runs body(i) for i in [0, n) on `threads` threads.
template <typename Body>
void OnThreads(int n, int threads, Body body) {
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (int i; (i = next++) < n;) body(i);
    });
  }
  for (auto& t : pool) t.join();
}

std::string RunBatch(const std::string& args) {
  const std::string command = (BuildBinDir() / "fieldcall-batch").string() + " " + args + " 2>/dev/null";
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// In-process matches on eight threads give the rows, the saved game and no problems exactly as
// one `game` process a match does.
TEST(InProcess, RowsEqualOneProcessAMatch) {
  const int n = 300;
  const fs::path root = MakeTempDir("fieldcall-batch-test");
  std::vector<MatchOutcome> fast(n), slow(n);
  OnThreads(n, 8, [&](int i) { fast[static_cast<std::size_t>(i)] = PlayInProcess(LeaguePlan(i + 1)); });
  OnThreads(n, 4, [&](int i) {
    slow[static_cast<std::size_t>(i)] = PlayInChild(LeaguePlan(i + 1), BuildBinDir(), root / std::to_string(i));
  });
  fs::remove_all(root);
  for (int i = 0; i < n; ++i) {
    const MatchOutcome &f = fast[static_cast<std::size_t>(i)], &s = slow[static_cast<std::size_t>(i)];
    ASSERT_EQ(CsvLine(f.row), CsvLine(s.row)) << "seed " << i + 1;
    ASSERT_EQ(f.saved_game, s.saved_game) << "seed " << i + 1;
    EXPECT_TRUE(f.problems.empty()) << "seed " << i + 1 << ": " << f.problems.front();
    EXPECT_EQ(f.row.status, 0);
  }
}

// Each thread keeps the final score of its own last match: matches ending together on eight
// threads each see theirs, and a thread that has played none sees none.
TEST(InProcess, FinalScoreIsTheThreadsOwn) {
  const int n = 64;
  std::vector<std::string> alone(n), together(n);
  std::thread([&] {
    for (int i = 0; i < n; ++i) {
      PlayInProcess(LeaguePlan(i + 1));
      alone[static_cast<std::size_t>(i)] = match::LastFinalScore();
    }
  }).join();
  ASSERT_GT(std::count_if(alone.begin(), alone.end(), [](const std::string& s) { return !s.empty(); }), n / 2);
  // Right after a match that ended with a score, a new thread sees none.
  const auto won = std::find_if(alone.begin(), alone.end(), [](const std::string& s) { return !s.empty(); });
  const int seed = static_cast<int>(won - alone.begin()) + 1;
  std::string after = "unset", fresh = "unset";
  std::thread([&] {
    PlayInProcess(LeaguePlan(seed));
    after = match::LastFinalScore();
  }).join();
  std::thread([&] { fresh = match::LastFinalScore(); }).join();
  EXPECT_EQ(after, *won);
  EXPECT_EQ(fresh, "");
  OnThreads(n, 8, [&](int i) {
    PlayInProcess(LeaguePlan(i + 1));
    together[static_cast<std::size_t>(i)] = match::LastFinalScore();
  });
  for (int i = 0; i < n; ++i) EXPECT_EQ(together[static_cast<std::size_t>(i)], alone[static_cast<std::size_t>(i)]) << "seed " << i + 1;
}

// F9 all through the match, timed, or due at once together with F10 right after the keys the
// match reads: every save is served at the same moment of the match whether nothing is drawn
// (no trace: the drawing routines return at once) or the screen is kept (a trace open),
// in-process or in a process of its own.
TEST(InProcess, SavesOnF9EqualOneProcessAMatch) {
  std::string timed = "CNXH", at_once = "CNXH{F9}{F10}";
  for (int period = 0; period < 8; ++period) {
    for (int t = 0; t < 400; t += 3) timed += "{wait 3}{F9}";
    timed += "X";
    at_once += "X{F9}{F10}";
  }
  for (const std::string& script : {timed, at_once}) {
    SCOPED_TRACE(script.substr(0, 40));
    const std::string keys = script + std::string(20, 'X');
    const int n = 24;
    const fs::path root = MakeTempDir("fieldcall-batch-test");
    std::vector<MatchOutcome> fast(n), slow(n);
    OnThreads(n, 4, [&](int i) {
      MatchPlan plan = LeaguePlan(500 + i);
      plan.keys = keys;
      fast[static_cast<std::size_t>(i)] = PlayInProcess(plan);
      slow[static_cast<std::size_t>(i)] = PlayInChild(plan, BuildBinDir(), root / std::to_string(i));
      plan.trace = root / ("trace-" + std::to_string(i));
      const MatchOutcome seen = PlayInProcess(plan);
      EXPECT_GT(seen.saves, 5);
      EXPECT_EQ(seen.saves, fast[static_cast<std::size_t>(i)].saves);
      EXPECT_EQ(seen.saves_hash, fast[static_cast<std::size_t>(i)].saves_hash);
    });
    fs::remove_all(root);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(CsvLine(fast[static_cast<std::size_t>(i)].row), CsvLine(slow[static_cast<std::size_t>(i)].row));
      EXPECT_EQ(fast[static_cast<std::size_t>(i)].saved_game, slow[static_cast<std::size_t>(i)].saved_game);
      EXPECT_TRUE(fast[static_cast<std::size_t>(i)].problems.empty());
    }
  }
}

// The play log of an in-process match with nothing drawn equals the play log of `game` headless
// with drawing on, byte for byte.
TEST(InProcess, PlayLogEqualsGameDrawingOn) {
  const int n = 40;
  const fs::path root = MakeTempDir("fieldcall-batch-test");
  std::vector<std::string> fast(n), drawn(n);
  OnThreads(n, 4, [&](int i) {
    const fs::path dir = root / std::to_string(i);
    fs::create_directories(dir);
    MatchPlan plan = LeaguePlan(1000 + i);
    plan.playlog = dir / "fast.jsonl";
    PlayInProcess(plan);
    fast[static_cast<std::size_t>(i)] = ReadBytes(plan.playlog);
    WriteBytes(dir / "GAME.DAT", plan.game_dat);
    RunOptions run;
    run.bin = BuildBinDir();
    run.dir = dir;
    run.seed = plan.seed;
    run.draw = true;
    const RunResult r = RunMatch(run);
    EXPECT_EQ(r.status, 0) << r.err;
    drawn[static_cast<std::size_t>(i)] = r.PlayLog();
  });
  fs::remove_all(root);
  for (int i = 0; i < n; ++i) {
    ASSERT_FALSE(fast[static_cast<std::size_t>(i)].empty());
    ASSERT_EQ(fast[static_cast<std::size_t>(i)], drawn[static_cast<std::size_t>(i)]) << "seed " << 1000 + i;
  }
}

// The invariants checked from the match state find what the play-log checks find: a broken
// record is reported, and a statistic that stays broken is reported at every action.
TEST(InProcess, StateChecksCatchABrokenAction) {
  MatchPlan plan = LeaguePlan(7);
  plan.playlog = MakeTempDir("fieldcall-batch-test") / "log.jsonl";
  const MatchOutcome out = PlayInProcess(plan);
  ASSERT_TRUE(out.problems.empty());
  std::string error;
  std::vector<ActionRecord> records = Records(ParsePlayLog(ReadBytes(plan.playlog), &error));
  fs::remove_all(plan.playlog.parent_path());
  ASSERT_TRUE(error.empty()) << error;
  const SavedFile saved = ParseSavedFile(out.saved_game);
  EXPECT_TRUE(CheckGame(records, &saved, true).empty());
  std::vector<ActionRecord> passes = records;
  passes[5].end.stats[0][match::kPassAttempts - 1] += 3;  // three passes at once
  const std::vector<std::string> bad = CheckGame(passes, &saved, true);
  ASSERT_FALSE(bad.empty());
  EXPECT_NE(bad.front().find("play log line 6"), std::string::npos) << bad.front();
  // Half a rush from the sixth action on: not a count at the sixth and at every one after it
  // (the list stops at 40).
  for (std::size_t i = 5; i < records.size(); ++i) records[i].end.stats[0][match::kRushes - 1] += 0.5f;
  const std::vector<std::string> rushes = CheckGame(records, &saved, true);
  ASSERT_EQ(rushes.size(), 40u);
  for (std::size_t i = 0; i < rushes.size(); ++i) {
    EXPECT_EQ(rushes[i].rfind("play log line " + std::to_string(i + 6) + ": TeamStats(1, 2) = ", 0), 0u) << rushes[i];
    EXPECT_NE(rushes[i].find("is not a count"), std::string::npos) << rushes[i];
  }
}

// Times of possession add to the time played; a restarted game may hold a few whole seconds
// put back before its save, which its log cannot show.
TEST(InProcess, PossessionTimeCheckKnowsTheSecondsBeforeARestart) {
  MatchPlan plan = LeaguePlan(11);
  plan.playlog = MakeTempDir("fieldcall-batch-test") / "log.jsonl";
  const MatchOutcome out = PlayInProcess(plan);
  std::string error;
  const std::vector<ActionRecord> records = Records(ParsePlayLog(ReadBytes(plan.playlog), &error));
  fs::remove_all(plan.playlog.parent_path());
  const struct {
    float seconds;
    bool new_game_ok, restart_ok;
  } cases[] = {{0, true, true}, {1, false, true}, {3, false, true}, {0.4f, true, true}, {-1, false, false},
               {30, false, false}};
  for (const auto& c : cases) {
    SavedFile saved = ParseSavedFile(out.saved_game);
    ASSERT_TRUE(saved.ok);
    saved.items[24][0] = Num(saved.Stat(1, 24) + c.seconds / 60);
    auto possession_problem = [&](bool new_game) {
      for (const std::string& p : CheckGame(records, &saved, new_game)) {
        if (p.find("times of possession") != std::string::npos) return true;
      }
      return false;
    };
    EXPECT_EQ(!possession_problem(true), c.new_game_ok) << c.seconds;
    // The restarted log is the same log here: only the possession check is looked at.
    EXPECT_EQ(!possession_problem(false), c.restart_ok) << c.seconds;
  }
}

TEST(Rows, CsvAndJsonLinesReadBackTheSameRow) {
  const MatchOutcome out = PlayInProcess(LeaguePlan(3));
  std::vector<std::string> header;
  {
    std::stringstream h(CsvHeader().substr(0, CsvHeader().size() - 1));
    for (std::string item; std::getline(h, item, ',');) header.push_back(item);
  }
  std::string line = CsvLine(out.row);
  line.pop_back();
  MatchRow from_csv, from_json;
  std::string error;
  ASSERT_TRUE(ParseCsvLine(line, header, &from_csv, &error)) << error;
  ASSERT_TRUE(ParseJsonLine(JsonLine(out.row), &from_json, &error)) << error;
  EXPECT_EQ(CsvLine(from_csv), CsvLine(out.row));
  EXPECT_EQ(CsvLine(from_json), CsvLine(out.row));
  EXPECT_EQ(out.row.total[0], out.row.period[0][0] + out.row.period[0][1] + out.row.period[0][2] +
                                  out.row.period[0][3] + out.row.overtime_points[0]);
  // A damaged row is refused with its line.
  std::stringstream damaged(CsvHeader() + "1,2,3\n");
  EXPECT_FALSE(ReadRows(damaged, [](const MatchRow&) {}, &error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// Drives, in-process and from a `game` process's play log alike: their plays add up to the
// match's scrimmage plays, their yards to each club's total yards, and their ends agree with
// the scores (touchdowns on the offence's own plays, field goals made, safeties given up).
TEST(Drives, AddUpToTheMatch) {
  const int n = 40;
  const fs::path root = MakeTempDir("fieldcall-batch-test");
  std::vector<MatchOutcome> fast(n), slow(n);
  OnThreads(n, 4, [&](int i) {
    MatchPlan plan = LeaguePlan(2000 + i);
    plan.drives = true;
    fast[static_cast<std::size_t>(i)] = PlayInProcess(plan);
    slow[static_cast<std::size_t>(i)] = PlayInChild(plan, BuildBinDir(), root / std::to_string(i));
  });
  fs::remove_all(root);
  std::map<std::string, int> ends;
  for (int i = 0; i < n; ++i) {
    const MatchOutcome &f = fast[static_cast<std::size_t>(i)], &s = slow[static_cast<std::size_t>(i)];
    const MatchRow& row = f.row;
    ASSERT_EQ(f.drives.size(), s.drives.size()) << "seed " << row.seed;
    int plays = 0;
    float minutes = 0;
    for (std::size_t d = 0; d < f.drives.size(); ++d) {
      EXPECT_EQ(DriveTable().CsvLine(f.drives[d]), DriveTable().CsvLine(s.drives[d])) << "seed " << row.seed;
      plays += f.drives[d].plays;
      minutes += f.drives[d].minutes;
      EXPECT_GE(f.drives[d].minutes, 0) << "seed " << row.seed;
      EXPECT_EQ(f.drives[d].club, f.drives[d].team == 1 ? row.visitor : row.home);
      ++ends[f.drives[d].end];
    }
    EXPECT_EQ(plays, row.plays) << "seed " << row.seed;
    EXPECT_LE(minutes, 15.0f * static_cast<float>(row.periods) + 0.01f) << "seed " << row.seed;
    for (int t = 1; t <= 2; ++t) {
      float yards = 0;
      std::map<std::string, int> team_ends;
      for (const DriveRow& d : f.drives) {
        if (d.team != t) continue;
        yards += d.yards;
        ++team_ends[d.end];
      }
      // The saved game holds each statistic rounded to a whole number.
      const float total = row.Stat(t, match::kRushingYards) + row.Stat(t, match::kPassingYards) + row.Stat(t, match::kSackYards);
      EXPECT_NEAR(yards, total, 1.5f) << "seed " << row.seed << " team " << t;
      EXPECT_EQ(team_ends["touchdown"], row.td_rushing[t - 1] + row.td_passing[t - 1]) << "seed " << row.seed;
      EXPECT_EQ(team_ends["field goal"], row.Stat(t, match::kFieldGoalsMade)) << "seed " << row.seed;
      EXPECT_EQ(team_ends["safety"], row.Stat(3 - t, match::kSafeties)) << "seed " << row.seed;
    }
  }
  for (const auto& [end, count] : ends) {
    EXPECT_NE(std::find(std::begin(kDriveEnds), std::end(kDriveEnds), end), std::end(kDriveEnds)) << end;
  }
  for (const char* common : {"touchdown", "field goal", "punt", "interception", "fumble", "end of half", "end of match"}) {
    EXPECT_GT(ends[common], 0) << common;
  }
}

// A play log whose figures are missing (null) is read without undefined behaviour: an action
// without its team belongs to no drive and to no club's counts.
TEST(Drives, ADamagedPlayLogLosesOnlyItsDamagedAction) {
  MatchPlan plan = LeaguePlan(31);
  plan.playlog = MakeTempDir("fieldcall-batch-test") / "log.jsonl";
  const MatchOutcome out = PlayInProcess(plan);
  std::string log = ReadBytes(plan.playlog), error;
  fs::remove_all(plan.playlog.parent_path());
  std::vector<ActionRecord> whole = Records(ParsePlayLog(log, &error));
  ASSERT_TRUE(error.empty()) << error;
  // The first scrimmage snap loses its team and period.
  const std::size_t at = log.find("{\"action\":\"scrimmage\",\"snap\":{\"Quarter\":");
  ASSERT_NE(at, std::string::npos);
  const std::size_t quarter = log.find("\"Quarter\":", at), possession = log.find("\"Possession\":", at);
  log.replace(possession + 13, log.find(',', possession) - possession - 13, "null");
  log.replace(quarter + 10, log.find(',', quarter) - quarter - 10, "null");
  const std::vector<ActionRecord> damaged = Records(ParsePlayLog(log, &error));
  ASSERT_EQ(damaged.size(), whole.size());
  int plays = 0, damaged_plays = 0;
  for (const DriveRow& d : Drives(whole)) plays += d.plays;
  for (const DriveRow& d : Drives(damaged)) damaged_plays += d.plays;
  EXPECT_EQ(plays, out.row.plays);
  EXPECT_EQ(damaged_plays, plays - 1);
  MatchRow row;
  FillRow(row, ParseSavedFile(out.saved_game), damaged);
  EXPECT_EQ(row.plays, out.row.plays);
  EXPECT_LE(row.third_downs[0] + row.third_downs[1], out.row.third_downs[0] + out.row.third_downs[1]);
}

// --drives FILE writes CSV or JSON lines by the file's ending, the same drives either way; any
// other ending is refused.
TEST(Drives, FileByItsEnding) {
  const fs::path dir = MakeTempDir("fieldcall-batch-test");
  const std::string csv = (dir / "d.csv").string(), jsonl = (dir / "d.jsonl").string();
  RunBatch("--games 3 --league --jobs 2 --drives " + csv);
  RunBatch("--games 3 --league --jobs 3 --drives " + jsonl);
  std::stringstream c(ReadBytes(csv)), j(ReadBytes(jsonl));
  std::string line, error;
  ASSERT_TRUE(std::getline(c, line));
  EXPECT_EQ(line + "\n", DriveTable().CsvHeader());
  const std::vector<int> columns = DriveTable().Columns(SplitCsv(line));
  int drives = 0;
  for (std::string from_json; std::getline(j, from_json); ++drives) {
    ASSERT_TRUE(std::getline(c, line));
    DriveRow a, b;
    ASSERT_TRUE(DriveTable().ReadCsv(line, columns, &a, &error)) << error;
    ASSERT_TRUE(DriveTable().ReadJson(from_json, &b, &error)) << error;
    EXPECT_EQ(DriveTable().CsvLine(a), DriveTable().CsvLine(b));
    EXPECT_EQ(DriveTable().CsvLine(a), line + "\n");
  }
  EXPECT_GT(drives, 3 * 15);
  EXPECT_FALSE(std::getline(c, line));
  EXPECT_EQ(RunBatch("--games 1 --drives " + (dir / "d.txt").string()), "");
  EXPECT_FALSE(fs::exists(dir / "d.txt"));
  fs::remove_all(dir);
}

// A drive row is read whole or refused, as a match row is: a count that is not a whole number
// or a figure that is not finite never reads as 0.
TEST(Drives, ReadWholeOrRefused) {
  const std::string header = DriveTable().CsvHeader();
  const std::vector<int> columns = DriveTable().Columns(SplitCsv(header.substr(0, header.size() - 1)));
  DriveRow row;
  std::string error;
  ASSERT_TRUE(DriveTable().ReadCsv("7,1,0,2,36,3,80,11,80,5.5,touchdown", columns, &row, &error)) << error;
  EXPECT_EQ(row.plays, 11);
  EXPECT_FLOAT_EQ(row.minutes, 5.5f);
  EXPECT_FALSE(DriveTable().ReadCsv("7,1,0,2,36,3,80,abc,80,5.5,touchdown", columns, &row, &error));
  EXPECT_NE(error.find("column plays"), std::string::npos) << error;
  EXPECT_FALSE(DriveTable().ReadCsv("7,1,0,2,36,3,80,11,nan,5.5,touchdown", columns, &row, &error));
  EXPECT_NE(error.find("column yards"), std::string::npos) << error;
  EXPECT_FALSE(DriveTable().ReadCsv("7,1,0,2,36,3,80,1.5,80,5.5,touchdown", columns, &row, &error));
  EXPECT_FALSE(DriveTable().ReadJson(R"({"seed":7,"season":1,"round":0,"team":2,"club":36,"period":3,"start":80,)"
                                     R"("plays":1e300,"yards":80,"minutes":5.5,"end":"touchdown"})",
                                     &row, &error));
  EXPECT_NE(error.find("plays"), std::string::npos) << error;
}

// Clubs go by the league numbers the screens show, in --clubs and in the rows; the record is a
// column of its own. A number that is not on the league screen is refused.
TEST(Rows, ClubsByLeagueNumber) {
  std::stringstream out(RunBatch("--games 2 --clubs 46,36 --csv -"));
  std::vector<MatchRow> rows;
  std::string error;
  ASSERT_TRUE(ReadRows(out, [&](const MatchRow& r) { rows.push_back(r); }, &error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  for (const MatchRow& r : rows) {
    EXPECT_EQ(r.visitor, 46);
    EXPECT_EQ(r.home, 36);
    EXPECT_EQ(setup::ClubOfRecord(r.visitor_record).league_number, 46);
    EXPECT_EQ(setup::ClubOfRecord(r.home_record).league_number, 36);
    EXPECT_EQ(r.visitor_name, League().Name(r.visitor_record));
  }
  for (const char* bad : {"1,4", "46", "46,", "18,36", "46,36x", "29,50"}) {
    EXPECT_EQ(RunBatch(std::string("--games 1 --clubs ") + bad + " --csv -"), "") << bad;
  }
}

// The column dictionary of the README names every column of the header once, and no other;
// `*_name` stands for the visitor's `v_name` and the home club's `h_name`.
TEST(Rows, TheReadmeDictionaryNamesEveryColumn) {
  std::stringstream readme(ReadBytes(FIELDCALL_BATCH_README));
  std::vector<std::string> named;
  bool in_table = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.find("<!-- columns:") == 0) in_table = true;
    else if (in_table && line.empty()) break;
    if (!in_table || line.compare(0, 3, "| `") != 0) continue;
    const std::string name = line.substr(3, line.find('`', 3) - 3);
    std::vector<std::string> cells;  // column, meaning, unit, sign
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 4u) << line;
    EXPECT_NE(cells[1].find_first_not_of(' '), std::string::npos) << name << " has no meaning";
    if (name.compare(0, 2, "*_") == 0) {
      named.push_back("v_" + name.substr(2));
      named.push_back("h_" + name.substr(2));
    } else {
      named.push_back(name);
    }
  }
  std::vector<std::string> header = SplitCsv(CsvHeader().substr(0, CsvHeader().size() - 1));
  std::sort(header.begin(), header.end());
  std::sort(named.begin(), named.end());
  EXPECT_EQ(std::adjacent_find(named.begin(), named.end()), named.end()) << "a column is named twice";
  std::vector<std::string> missing, extra;
  std::set_difference(header.begin(), header.end(), named.begin(), named.end(), std::back_inserter(missing));
  std::set_difference(named.begin(), named.end(), header.begin(), header.end(), std::back_inserter(extra));
  EXPECT_TRUE(missing.empty()) << "not in the README: " << missing.front();
  EXPECT_TRUE(extra.empty()) << "not a column: " << extra.front();
}

// Runs over two seed ranges, concatenated, are the run over both; the summary of the rows is
// the run's summary.
TEST(Rows, ShardsConcatenateAndTheSummaryComesBackFromRows) {
  const fs::path dir = MakeTempDir("fieldcall-batch-test");
  const std::string a = (dir / "a.csv").string(), b = (dir / "b.csv").string(), all = (dir / "all.csv").string();
  const std::string j = (dir / "all.jsonl").string();
  const std::string whole = RunBatch("--games 30 --seed 1 --league --jobs 3 --csv " + all + " --jsonl " + j);
  RunBatch("--games 12 --seed 1 --league --jobs 2 --csv " + a);
  RunBatch("--games 18 --seed 13 --league --jobs 5 --csv " + b);
  const std::string header = CsvHeader();
  std::string joined = ReadBytes(a) + ReadBytes(b).substr(header.size());
  EXPECT_EQ(joined, ReadBytes(all));
  auto body = [](const std::string& summary) { return summary.substr(summary.find('\n')); };
  ASSERT_NE(whole.find("30 of 30 games without problems"), std::string::npos) << whole;
  EXPECT_EQ(body(RunBatch("--summary-from " + all)), body(whole));
  EXPECT_EQ(body(RunBatch("--summary-from " + j)), body(whole));
  // Several files, and shards concatenated with their headers, give the same summary; a seed
  // that comes twice is refused, naming it and its files.
  EXPECT_EQ(body(RunBatch("--summary-from " + a + " " + b)), body(whole));
  const std::string cat = (dir / "cat.csv").string();
  WriteBytes(cat, ReadBytes(a) + ReadBytes(b));
  EXPECT_EQ(body(RunBatch("--summary-from " + cat)), body(whole));
  long long rows = 0;
  std::string error;
  EXPECT_TRUE(ReadRowFiles({b, a}, [&](const MatchRow&) { ++rows; }, &error)) << error;
  EXPECT_EQ(rows, 30);
  EXPECT_FALSE(ReadRowFiles({b, all}, [](const MatchRow&) {}, &error));
  EXPECT_NE(error.find("seed 13 comes twice (in " + b + " and in " + all + ")"), std::string::npos) << error;
  EXPECT_FALSE(ReadRowFiles({cat, a}, [](const MatchRow&) {}, &error));
  EXPECT_NE(error.find("seed 1 comes twice"), std::string::npos) << error;
  EXPECT_TRUE(RunBatch("--summary-from " + a + " " + all).empty());
  fs::remove_all(dir);
}

TEST(League, SeasonScheduleGivesEveryClubSixteenMatchesAsDescribed) {
  const std::vector<Fixture> season = SeasonSchedule();
  ASSERT_EQ(season.size(), 28u * 16 / 2);
  std::map<int, int> group;
  for (const LeagueClubRef& c : LeagueClubList()) group[c.record] = c.group;
  ASSERT_EQ(group.size(), 28u);
  std::map<int, int> games, home;
  std::map<std::pair<int, int>, int> met;  // (home, visitor)
  for (const Fixture& f : season) {
    ++games[f.visitor];
    ++games[f.home];
    ++home[f.home];
    ++met[{f.home, f.visitor}];
    EXPECT_NE(f.home, f.visitor);
  }
  for (const auto& [club, g] : group) {
    EXPECT_EQ(games[club], 16) << club;
    EXPECT_EQ(home[club], 8) << club;
    for (const auto& [other, h] : group) {
      if (other == club || h != g) continue;
      EXPECT_EQ(met[std::make_pair(club, other)], 1) << club << " at home to " << other;
    }
  }
  // The four others: the partner group (RED EAST with BLUE EAST, RED WEST with BLUE WEST).
  for (const Fixture& f : season) {
    if (group[f.home] != group[f.visitor]) {
      EXPECT_EQ((group[f.home] + 1) % 2, (group[f.visitor] + 1) % 2);
    }
  }
  const std::vector<Fixture> pairings = MatchupSchedule(2);
  EXPECT_EQ(pairings.size(), 28u * 27 * 2);
  std::set<std::pair<int, int>> distinct;
  for (const Fixture& f : pairings) distinct.insert({f.home, f.visitor});
  EXPECT_EQ(distinct.size(), 28u * 27);
}

// The playoff field and the standings' rule on a made-up season in which the club with the
// lower league number always wins 20-10: group winners 11 and 21 (16-0 both: level on record,
// net points and points for, so the lower league number is seed 1), then 12 and 22, 13 and 23.
TEST(League, PlayoffFieldFollowsTheStatedRule) {
  SeasonTable table;
  auto number = [](int record) { return setup::ClubOfRecord(record).league_number; };
  auto record = [](int club) {
    for (const setup::LeagueClub& c : setup::LeagueClubs()) {
      if (c.league_number == club) return c.record;
    }
    return 0;
  };
  for (const Fixture& f : SeasonSchedule()) {
    MatchRow row;
    row.visitor_record = f.visitor;
    row.home_record = f.home;
    const bool home_wins = number(f.home) < number(f.visitor);
    row.total[0] = home_wins ? 10 : 20;
    row.total[1] = home_wins ? 20 : 10;
    table.Add(row);
  }
  Playoffs playoffs(table);
  const int red[6] = {11, 21, 12, 22, 13, 23};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(playoffs.Seed(record(red[i])), i + 1) << red[i];
  auto clubs = [&](const std::vector<Playoffs::Match>& round) {
    std::vector<std::pair<int, int>> out;  // (visitor, home) by league number
    for (const Playoffs::Match& m : round) out.emplace_back(number(m.visitor), number(m.home));
    return out;
  };
  using Pairs = std::vector<std::pair<int, int>>;
  EXPECT_EQ(clubs(playoffs.Round(1)), (Pairs{{23, 12}, {13, 22}, {43, 32}, {33, 42}}));
  EXPECT_TRUE(playoffs.Round(2).empty());
  // 23 at 12 did not end normally: the better seed goes through. 13 wins at 22.
  auto result = [&](int round, int visitor, int home, float v, float h, int status) {
    MatchRow row;
    row.round = round;
    row.visitor_record = record(visitor);
    row.home_record = record(home);
    row.total[0] = v;
    row.total[1] = h;
    row.status = status;
    playoffs.Add(row);
  };
  result(1, 23, 12, 30, 0, 3);
  result(1, 13, 22, 17, 14, 0);
  result(1, 43, 32, 0, 7, 0);
  result(1, 33, 42, 7, 0, 0);
  // Seed 1 meets the lowest seed left (5: 13), seed 2 the other (3: 12).
  EXPECT_EQ(clubs(playoffs.Round(2)), (Pairs{{13, 11}, {12, 21}, {33, 31}, {32, 41}}));
  result(2, 13, 11, 3, 10, 0);
  result(2, 12, 21, 21, 20, 0);
  result(2, 33, 31, 3, 10, 0);
  result(2, 32, 41, 6, 3, 0);
  EXPECT_EQ(clubs(playoffs.Round(3)), (Pairs{{12, 11}, {32, 31}}));
  result(3, 12, 11, 3, 10, 0);
  result(3, 32, 31, 28, 27, 0);
  // The final: no home field; the club ranked higher over the season (11, 16-0) is team 2.
  const std::vector<Playoffs::Match> final = playoffs.Round(4);
  ASSERT_EQ(clubs(final), (Pairs{{32, 11}}));
  EXPECT_FALSE(final.front().home_field);
  EXPECT_EQ(playoffs.Champion(), 0);
  result(4, 32, 11, 24, 23, 0);
  EXPECT_EQ(number(playoffs.Champion()), 32);
}

// A season's rows: 224 of the regular season, then the playoffs on the seeds after them, with
// the bracket's invariants: the group winners rest the first round, wild cards are the best of
// the rest, only winners go on, the final (round 4) has one club of each conference and no home
// field; the printed champion is its winner.
TEST(League, SeasonRowsHoldThePlayoffs) {
  const fs::path dir = MakeTempDir("fieldcall-batch-test");
  const std::string rows_path = (dir / "season.csv").string();
  const std::string report = RunBatch("--season --seed 40 --jobs 6 --csv " + rows_path);
  std::vector<MatchRow> rows;
  std::string error;
  ASSERT_TRUE(ReadRowFiles({rows_path}, [&](const MatchRow& r) { rows.push_back(r); }, &error)) << error;
  fs::remove_all(dir);
  ASSERT_EQ(rows.size(), 224u + 11u);
  std::map<int, int> conference, group, wins;  // by record
  for (const LeagueClubRef& c : LeagueClubList()) {
    group[c.record] = c.group;
    conference[c.record] = (c.group - 1) / 2;
  }
  std::map<int, std::vector<const MatchRow*>> by_round;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MatchRow& r = rows[i];
    EXPECT_EQ(r.seed, 40 + static_cast<long long>(i));
    EXPECT_EQ(r.season, 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.round == 0, i < 224) << r.seed;
    by_round[r.round].push_back(&r);
    if (r.round == 0) {
      EXPECT_NE(r.total[0], r.total[1]) << "seed " << r.seed << " ended level";
      ++wins[r.total[0] > r.total[1] ? r.visitor_record : r.home_record];
    }
  }
  ASSERT_EQ(by_round[1].size(), 4u);
  ASSERT_EQ(by_round[2].size(), 4u);
  ASSERT_EQ(by_round[3].size(), 2u);
  ASSERT_EQ(by_round[4].size(), 1u);
  auto winner = [](const MatchRow* r) { return r->total[0] > r->total[1] ? r->visitor_record : r->home_record; };
  std::set<int> first_round, resting, alive;
  for (const MatchRow* r : by_round[1]) {
    EXPECT_TRUE(r->home_field);
    EXPECT_EQ(conference[r->visitor_record], conference[r->home_record]);
    first_round.insert({r->visitor_record, r->home_record});
    alive.insert(winner(r));
  }
  for (const MatchRow* r : by_round[2]) {
    const int rested = first_round.count(r->home_record) ? r->visitor_record : r->home_record;
    EXPECT_FALSE(first_round.count(rested)) << rested;
    EXPECT_TRUE(alive.count(r->visitor_record + r->home_record - rested)) << "a loser of round 1 plays on";
    resting.insert(rested);
  }
  ASSERT_EQ(resting.size(), 4u);
  for (int rested : resting) {
    // A group winner: no club of its group won more.
    for (const auto& [club, g] : group) {
      if (g == group[rested]) {
        EXPECT_LE(wins[club], wins[rested]) << club << " beats group winner " << rested;
      }
    }
  }
  for (int wild : first_round) {
    // A wild card: no club of its conference left out of the playoffs won more.
    for (const auto& [club, c] : conference) {
      if (c == conference[wild] && !first_round.count(club) && !resting.count(club)) {
        EXPECT_LE(wins[club], wins[wild]) << club << " left out, wild card " << wild;
      }
    }
  }
  for (int r = 2; r <= 4; ++r) {
    std::set<int> next;
    for (const MatchRow* m : by_round[r]) {
      for (int club : {m->visitor_record, m->home_record}) {
        const bool went_on = r == 2 ? alive.count(club) || resting.count(club) : alive.count(club);
        EXPECT_TRUE(went_on) << "round " << r << ": " << club;
      }
      next.insert(winner(m));
    }
    alive = next;
  }
  const MatchRow& final = *by_round[4].front();
  EXPECT_FALSE(final.home_field);
  EXPECT_NE(conference[final.visitor_record], conference[final.home_record]);
  EXPECT_NE(report.find("champion: " + std::string(setup::ClubOfRecord(winner(&final)).text)), std::string::npos)
      << report.substr(report.find("playoffs"));
}

// --seasons N: N seasons one after another, each with its playoffs; each club's line gives its
// regular-season wins (mean and SD over the seasons), titles and finals as the rows have them.
TEST(League, ManySeasonsCountWinsAndTitles) {
  const int n = 3;
  const fs::path dir = MakeTempDir("fieldcall-batch-test");
  const std::string rows_path = (dir / "seasons.jsonl").string();
  const std::string report = RunBatch("--seasons 3 --seed 900 --jobs 6 --jsonl " + rows_path);
  std::map<int, std::vector<double>> wins;  // league number -> wins a season
  std::map<int, int> titles, finals;
  std::string error;
  long long rows = 0;
  ASSERT_TRUE(ReadRowFiles({rows_path}, [&](const MatchRow& r) {
    ++rows;
    const int winner = r.total[0] > r.total[1] ? r.visitor : r.home;
    if (r.round == 0) {
      for (int club : {r.visitor, r.home}) wins[club].resize(n);
      wins[winner][static_cast<std::size_t>(r.season - 1)] += 1;
    }
    if (r.round == 4) {
      ++titles[winner];
      ++finals[r.visitor];
      ++finals[r.home];
    }
  }, &error)) << error;
  fs::remove_all(dir);
  EXPECT_EQ(rows, n * 235);
  const std::size_t table = report.find("clubs over 3 seasons");
  ASSERT_NE(table, std::string::npos) << report;
  EXPECT_NE(report.find("season   3: "), std::string::npos);
  std::stringstream lines(report.substr(table));
  int clubs = 0;
  for (std::string line; std::getline(lines, line);) {
    // "  13-CINCINATT1          7.50  1.29       0       0": the club's number, the last four figures.
    std::vector<std::string> words;
    std::stringstream split(line);
    for (std::string w; split >> w;) words.push_back(w);
    if (words.size() < 5 || words[0].find('-') != 2) continue;
    const int club = std::atoi(words[0].c_str());
    const double mean = std::atof(words[words.size() - 4].c_str()), sd = std::atof(words[words.size() - 3].c_str());
    const int title = std::atoi(words[words.size() - 2].c_str()), final = std::atoi(words.back().c_str());
    ++clubs;
    const std::vector<double>& w = wins[club];
    ASSERT_EQ(w.size(), static_cast<std::size_t>(n)) << club;
    const double m = (w[0] + w[1] + w[2]) / n;
    const double s = std::sqrt(((w[0] - m) * (w[0] - m) + (w[1] - m) * (w[1] - m) + (w[2] - m) * (w[2] - m)) / (n - 1));
    EXPECT_NEAR(mean, m, 0.005) << line;
    EXPECT_NEAR(sd, s, 0.005) << line;
    EXPECT_EQ(title, titles[club]) << line;
    EXPECT_EQ(final, finals[club]) << line;
  }
  EXPECT_EQ(clubs, 28);
}

TEST(League, SeasonOutputRepeatsForTheSameSeed) {
  const std::string first = RunBatch("--season --seed 5 --jobs 4");
  const std::string again = RunBatch("--season --seed 5 --jobs 7");
  EXPECT_EQ(first, again);
  for (const char* part : {"RED - EAST", "BLUE - WEST", "11-BUFFALO", "rushing", "passing", "defence",
                           "235 of 235 games without problems"}) {
    EXPECT_NE(first.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(first.find("29-RED ALL STAR"), std::string::npos);
  const std::string matrix = RunBatch("--matchups 1 --seed 9 --jobs 8");
  EXPECT_NE(matrix.find("win percentage"), std::string::npos);
  EXPECT_NE(matrix.find("average margin"), std::string::npos);
  EXPECT_NE(matrix.find("756 of 756 games without problems"), std::string::npos) << matrix.substr(0, 400);
}

}  // namespace
}  // namespace batch
