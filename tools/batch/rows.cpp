/*
 * Turns a match's saved game and actions into one row, carries rows to and from CSV and JSON, and
 * adds them up into a printed summary. A single table describes every column with its name, path
 * and two conversions, so writers and readers work from the same list. FillRow makes the row, the
 * readers hand each parsed row to a callback as soon as its line is complete, and Summary gathers
 * totals in Add that Compute and Print later divide. Teams and statistics count from 1 in the
 * match's figures and from 0 in the row's arrays.
 */
#include "tools/batch/rows.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <type_traits>

#include "match/state/geometry.h"
#include "screen/read_file.h"
#include "tools/batch/table.h"

namespace batch {

using namespace match;  // the statistics by name: kRushes, kPassAttempts, ...

// Entry k - 1 names statistic k, the place where FillRow stores it, so the order is tied to the
// match's numbering. The names are part of the CSV header: after a rename, files written under the
// old name fail the header check.
const char* const kStatNames[25] = {
    "first_downs",   "rushes",        "rushing_yards",    "completions",      "pass_attempts",
    "interceptions", "sacks",         "sack_yards",       "passing_yards",    "punts",
    "punt_yards",    "returns",       "return_yards",     "penalties",        "penalty_yards",
    "fumbles_lost",  "fumbles",       "field_goals_made", "field_goals_tried", "points_after",
    "longest_run",   "longest_pass",  "longest_return",   "possession_minutes", "safeties"};

namespace {

// In the order of the indexes Band returns.
const char* const kBandNames[4] = {"u30", "30_39", "40_49", "50plus"};

std::string F(float v) {
  if (!std::isfinite(v)) return "nan";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Rounded to milliseconds, so 1.23456 is written as "1.235" and does not read back exactly.
std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", s);
  return buf;
}

// Writing and reading a field of a row; `at` gives the field of a row, const or not.
template <typename At>
void Number(Table<MatchRow>& t, std::string name, std::string path, At at) {
  t.Add(std::move(name), std::move(path), Table<MatchRow>::Kind::kNumber, [at](const MatchRow& r) { return F(at(r)); },
        [at](MatchRow& r, const std::string& v) { at(r) = ReadFinite<float>(v); });
}
template <typename At>
void Count(Table<MatchRow>& t, std::string name, std::string path, At at,
           Table<MatchRow>::Kind kind = Table<MatchRow>::Kind::kNumber) {
  // The type to parse is taken from the field that `at` refers to, so changing a field's type in
  // MatchRow changes its reader too, without an edit here.
  t.Add(std::move(name), std::move(path), kind, [at](const MatchRow& r) { return std::to_string(at(r)); },
        [at](MatchRow& r, const std::string& v) { at(r) = ReadWhole<std::remove_reference_t<decltype(at(r))>>(v); });
}
template <typename At>
void Text(Table<MatchRow>& t, std::string name, std::string path, At at) {
  t.Add(std::move(name), std::move(path), Table<MatchRow>::Kind::kText, [at](const MatchRow& r) { return at(r); },
        [at](MatchRow& r, const std::string& v) { at(r) = v; });
}

}  // namespace

const Table<MatchRow>& RowTable() {
  // Built once, on first use; the language makes that initialisation safe when several threads
  // arrive together, and callers get the table as const.
  static const Table<MatchRow> table = [] {
    using Kind = Table<MatchRow>::Kind;
    Table<MatchRow> t;
    const char* const side[2] = {"visitor", "home"};
    const char* const prefix[2] = {"v_", "h_"};
    // The seed has to stay the first column: ReadRowsFrom knows a header line by its opening
    // "seed,".
    Count(t, "seed", "seed", [](auto& r) -> auto& { return r.seed; });
    Count(t, "season", "season", [](auto& r) -> auto& { return r.season; });
    Count(t, "round", "round", [](auto& r) -> auto& { return r.round; });
    Count(t, "visitor", "visitor.club", [](auto& r) -> auto& { return r.visitor; });
    Count(t, "home", "home.club", [](auto& r) -> auto& { return r.home; });
    Count(t, "visitor_record", "visitor.record", [](auto& r) -> auto& { return r.visitor_record; });
    Count(t, "home_record", "home.record", [](auto& r) -> auto& { return r.home_record; });
    Text(t, "visitor_name", "visitor.name", [](auto& r) -> auto& { return r.visitor_name; });
    Text(t, "home_name", "home.name", [](auto& r) -> auto& { return r.home_name; });
    Count(t, "home_field", "home_field", [](auto& r) -> auto& { return r.home_field; }, Kind::kFlag);
    Count(t, "status", "status", [](auto& r) -> auto& { return r.status; });
    Count(t, "problems", "problems", [](auto& r) -> auto& { return r.problems; });
    for (int s = 0; s < 2; ++s) {
      const std::string v = prefix[s], j = side[s];
      for (int p = 0; p < 4; ++p) {
        // The indexes are captured by value because the accessors live on in the table after the
        // loops end. Side 0 and period 0 give the name v_q1 and the path visitor.periods[0].
        Number(t, v + "q" + std::to_string(p + 1), j + ".periods[" + std::to_string(p) + "]",
               [s, p](auto& r) -> auto& { return r.period[s][p]; });
      }
      Number(t, v + "ot", j + ".overtime", [s](auto& r) -> auto& { return r.overtime_points[s]; });
      Number(t, v + "total", j + ".total", [s](auto& r) -> auto& { return r.total[s]; });
    }
    Count(t, "overtime", "overtime", [](auto& r) -> auto& { return r.overtime; }, Kind::kFlag);
    Count(t, "periods", "periods", [](auto& r) -> auto& { return r.periods; });
    for (int s = 0; s < 2; ++s) {
      const std::string v = prefix[s], j = side[s];
      for (int k = 0; k < 25; ++k) {
        Number(t, v + kStatNames[k], j + ".stats." + kStatNames[k], [s, k](auto& r) -> auto& { return r.stats[s][k]; });
      }
      // Each member is an array with one count a side, so a pointer to it and the side are enough
      // to reach the field. The first entry gives h_td_rushing with the path
      // home.touchdowns.rushing for the home side.
      const struct {
        const char* name;
        const char* path;
        int (MatchRow::*member)[2];
      } counts[] = {
          {"td_rushing", "touchdowns.rushing", &MatchRow::td_rushing},
          {"td_passing", "touchdowns.passing", &MatchRow::td_passing},
          {"td_returns", "touchdowns.returns", &MatchRow::td_returns},
          {"pats", "points_after.tried", &MatchRow::pats},
          {"pats_good", "points_after.made", &MatchRow::pats_good},
          {"kickoffs", "kick_offs.kicked", &MatchRow::kickoffs},
          {"touchbacks", "kick_offs.touchbacks", &MatchRow::touchbacks},
          {"onside", "kick_offs.onside", &MatchRow::onside},
          {"returns_kickoff", "returns.kick_off", &MatchRow::returns_kickoff},
          {"returns_punt", "returns.punt", &MatchRow::returns_punt},
          {"returns_interception", "returns.interception", &MatchRow::returns_interception},
          {"returns_fumble", "returns.fumble", &MatchRow::returns_fumble},
          {"third_downs", "third_downs.tried", &MatchRow::third_downs},
          {"third_downs_made", "third_downs.made", &MatchRow::third_downs_made},
      };
      for (const auto& c : counts) {
        // The member pointer is copied into the accessor, since `counts` is gone once this pass of
        // the loop ends.
        Count(t, v + c.name, j + "." + c.path, [s, m = c.member](auto& r) -> auto& { return (r.*m)[s]; });
      }
      for (int b = 0; b < 4; ++b) {
        const std::string band = kBandNames[b];
        Count(t, v + "fg_tried_" + band, j + ".field_goals." + band + ".tried",
              [s, b](auto& r) -> auto& { return r.fg_tried[s][b]; });
        Count(t, v + "fg_made_" + band, j + ".field_goals." + band + ".made",
              [s, b](auto& r) -> auto& { return r.fg_made[s][b]; });
      }
    }
    Count(t, "actions", "actions", [](auto& r) -> auto& { return r.actions; });
    Count(t, "plays", "plays", [](auto& r) -> auto& { return r.plays; });
    // Added directly and not through Number, because it is a double and is written with three
    // decimals.
    t.Add("program_s", "program_s", Kind::kNumber, [](const MatchRow& r) { return Seconds(r.program_s); },
          [](MatchRow& r, const std::string& v) { r.program_s = ReadFinite<double>(v); });
    return t;
  }();
  return table;
}

// A limit belongs to the band above it: 29.9 falls in band 0, 30 in band 1 and 50 in band 3. A
// distance that is not a number fails every comparison and lands in band 3.
int Band(float distance) {
  if (distance < 30) return 0;
  if (distance < 40) return 1;
  if (distance < 50) return 2;
  return 3;
}

// Counts are added to what the row holds and not cleared first, so the row must be a new one. The
// two sources are independent: without a readable saved game the scores and statistics stay as
// they were, while the actions are still counted.
void FillRow(MatchRow& row, const SavedFile& saved, const std::vector<ActionRecord>& actions) {
  if (saved.ok) {
    for (int t = 1; t <= 2; ++t) {
      float sum = 0;
      for (int p = 1; p <= 4; ++p) {
        row.period[t - 1][p - 1] = saved.Score(t, p);
        sum += saved.Score(t, p);
      }
      // Index 7 holds the total. Periods of 7, 3, 0 and 10 with a total of 23 leave 3 points for
      // overtime below.
      row.total[t - 1] = saved.Score(t, 7);
      // The saved game keeps the regular periods and the total: the rest came in overtime.
      row.overtime_points[t - 1] = row.total[t - 1] - sum;
      for (int k = 1; k <= 25; ++k) row.stats[t - 1][k - 1] = saved.Stat(t, k);
    }
    // The saved quarter is read as one past the last period played: 5 means four periods and no
    // overtime, 6 means five periods and so overtime.
    row.periods = WholeOf(saved.Quarter()) - 1;
    row.overtime = row.periods > 4;
  }
  // The statistics run on through the match, so what one action added is its end figure less the
  // end figure before it. The snap cannot serve for this, as an in-process capture leaves its
  // statistics at zero. Null stands for the start, when all counts are 0.
  const Moment* before = nullptr;  // the end of the action before
  for (const ActionRecord& a : actions) {
    ++row.actions;
    row.plays += a.kind == ActionKind::Scrimmage;
    const int side = WholeOf(a.snap.Possession) - 1;  // the team with the ball at the snap
    // Without a team in possession nothing can be credited to a side, but `before` must still move
    // on, or the next action would be given this one's statistics as well.
    if (side != 0 && side != 1) {
      before = &a.end;
      continue;
    }
    bool offence_scored = false;
    // Both teams are examined, because the side without the ball can score or return it too.
    for (int t = 0; t < 2; ++t) {
      // Touchdowns: the offence's own on a scrimmage play (by a completed pass or else a
      // rush); any other, a kick's included, is a return.
      if (a.end.Score(t + 1, 7) - a.snap.Score(t + 1, 7) == 6) {
        if (a.kind == ActionKind::Scrimmage && t == side) {
          offence_scored = true;
          // The conditional picks one of the two arrays and the increment then goes to team t. Any
          // value of Completed other than 1 counts as a rush.
          ++(a.result.Completed == 1 ? row.td_passing : row.td_rushing)[t];
        } else {
          ++row.td_returns[t];
        }
      }
      // Returns: the statistics' count, by what the action returned (a blocked kick is a fumble).
      const float returned = a.end.Stat(t + 1, kReturns) - (before ? before->Stat(t + 1, kReturns) : 0.0f);
      if (returned > 0) {
        const int n = WholeOf(returned);
        // The order of the tests matters: a blocked punt fails the second one and falls through to
        // returns_fumble, as does a return on a scrimmage play without an interception.
        if (a.kind == ActionKind::KickOff) row.returns_kickoff[t] += n;
        else if (a.kind == ActionKind::Punt && a.result.KickBlocked != 1) row.returns_punt[t] += n;
        else if (a.kind == ActionKind::Scrimmage && a.result.Intercepted == 1) row.returns_interception[t] += n;
        else row.returns_fumble[t] += n;
      }
    }
    if (a.kind == ActionKind::KickOff) {
      ++row.kickoffs[side];
      // The onside flag is set inside the kick, after the snap group: a short kick is one.
      const bool short_kick = a.result.KickDistance < 30;
      // Print takes these short kicks out of the divisor of the touchback share.
      row.onside[side] += short_kick;
      const float x = a.end.BallNewX;
      // A touchback puts the ball on the receiver's 20.
      constexpr float kTouchbackLeft = match::kLeftGoalLine + 20 * match::kPixelsPerYard;
      constexpr float kTouchbackRight = match::kRightGoalLine - 20 * match::kPixelsPerYard;
      // Both 20-yard lines are accepted, so the direction of the kick need not be known. A return
      // that happens to end on the 20 is ruled out by its yards. Short kicks are excluded, which
      // keeps touchbacks no higher than kick-offs less onside kicks.
      if (a.result.KickoffReturnYards == 0 && !short_kick && (x == kTouchbackLeft || x == kTouchbackRight)) {
        ++row.touchbacks[side];
      }
    }
    if (a.kind == ActionKind::PlaceKick) {
      // As the statistics count them: a kick a foul has played again is no try (nor is a
      // blocked field goal, which the statistics leave out).
      const auto grew = [&](int k) { return a.end.Stat(side + 1, k) > (before ? before->Stat(side + 1, k) : 0.0f); };
      if (a.snap.PatTry == 1) {
        // A try played again shows up as two place kicks in a row with PatTry set and the same
        // team in possession. Only the last of them counts, so a try, a foul and a second try make
        // one. The bounds test covers a try that is the last action.
        const ActionRecord* next = &a + 1 < actions.data() + actions.size() ? &a + 1 : nullptr;
        const bool again = next && next->kind == ActionKind::PlaceKick && next->snap.PatTry == 1 &&
                           next->snap.Possession == a.snap.Possession;
        row.pats[side] += !again;
        // Made tries follow the statistic alone, so a kick that a foul wiped out adds nothing as
        // long as the statistic did not grow.
        row.pats_good[side] += grew(kPointsAfterMade);
      } else {
        // The band goes by the kick's distance, not by the line of scrimmage: 13 yards to goal
        // make a kick of 30 and band 1, while 12 make 29 and band 0.
        const int b = Band(17 + a.snap.YardsToGoal);
        row.fg_tried[side][b] += grew(kFieldGoalsAttempted);
        row.fg_made[side][b] += grew(kFieldGoalsMade);
      }
    }
    // A third down is tried unless a foul has it played again (it ends on third down with the
    // same team), and made by a touchdown or a new first down of the same team.
    if (a.kind == ActionKind::Scrimmage && a.snap.Down == 3) {
      // Possession alone does not settle it: the same team may keep the ball with a first down, a
      // fourth down or the third down over again.
      const bool kept = a.end.Possession == a.snap.Possession;
      // A touchdown is tested first because it counts whatever down and possession the action ends
      // with. Otherwise, the same team on first down is a try made; fourth down or a lost ball is
      // a try failed; third down again is no try at all.
      if (offence_scored || !(kept && a.end.Down == 3)) {
        ++row.third_downs[side];
        row.third_downs_made[side] += offence_scored || (kept && a.end.Down == 1);
      }
    }
    // Moved on only here, after all the differences above have been taken against the earlier
    // action.
    before = &a.end;
  }
}

std::string CsvHeader() { return RowTable().CsvHeader(); }
std::string CsvLine(const MatchRow& row) { return RowTable().CsvLine(row); }
std::string JsonLine(const MatchRow& row) { return RowTable().JsonLine(row); }

// The header is mapped to columns at every call, which suits a single line; ReadRowsFrom keeps the
// mapping from line to line.
bool ParseCsvLine(const std::string& line, const std::vector<std::string>& header, MatchRow* row, std::string* error) {
  return RowTable().ReadCsv(line, RowTable().Columns(header), row, error);
}

bool ParseJsonLine(const std::string& line, MatchRow* row, std::string* error) {
  return RowTable().ReadJson(line, row, error);
}

namespace {

// This is the 1 MiB that the error message names, so the two change together.
constexpr std::size_t kMostLineBytes = 1 << 20;

// Reads rows from the chunks `read` fills (0 at the end, -1 on a read error), a line at a time.
// Fix: a line is bounded (/dev/zero was one endless line) and a CSV header must hold every
// column (a missing one counted as 0).
bool ReadRowsFrom(const std::function<long(char*, std::size_t)>& read,
                  const std::function<void(const MatchRow&)>& each, std::string* error) {
  // Empty until a header has been read, which is how a CSV row that comes too early is noticed.
  // JSON rows do not use it.
  std::vector<int> columns;
  std::string line;
  int number = 0;
  // Deals with one complete line, its newline already removed. False means that *error is set and
  // reading must stop.
  auto take = [&]() -> bool {
    ++number;
    // Lines ending in CR LF are accepted. A line left empty is skipped but has been counted, so
    // the numbers in messages match the file's.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return true;
    MatchRow row;
    std::string why;
    bool ok;
    // The format is decided line by line from how the line starts, so one input may hold both JSON
    // and CSV rows.
    if (line.front() == '{') {
      ok = ParseJsonLine(line, &row, &why);
    } else if (line.compare(0, 5, "seed,") == 0) {
      // A header (shards concatenated with their headers repeat it).
      columns = RowTable().Columns(SplitCsv(line));
      // A repeated header replaces the mapping and is checked like the first, so joined shards
      // need not list their columns in the same order.
      const std::string lacks = RowTable().Lacks(columns);
      if (lacks.empty()) return true;
      ok = false;
      why = "the header lacks the column " + lacks + " or has it twice";
    } else if (columns.empty()) {
      ok = false;
      why = "a CSV row before the header";
    } else {
      ok = RowTable().ReadCsv(line, columns, &row, &why);
    }
    if (!ok) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    // The row is handed over at once, so the callback has already seen the rows before a bad line
    // when the read fails.
    each(row);
    return true;
  };
  std::vector<char> chunk(64 * 1024);
  for (long n; (n = read(chunk.data(), chunk.size())) != 0;) {
    // The message comes from errno, so a reader that returns -1 must have set it.
    if (n < 0) {
      *error = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    for (std::string_view rest(chunk.data(), static_cast<std::size_t>(n)); !rest.empty();) {
      const std::size_t end = rest.find('\n');
      // Appended, because a line may have begun in an earlier chunk. Without a newline `end` is
      // npos and the whole remainder is taken.
      line.append(rest.substr(0, end));
      // Tested after each append, so the buffer never holds more than the limit and one chunk of
      // 64 KiB. The number is one ahead because `take` has not counted this line yet.
      if (line.size() > kMostLineBytes) {
        *error = "line " + std::to_string(number + 1) + ": longer than 1 MiB, not a row";
        return false;
      }
      // The unfinished line stays in the buffer and the next chunk continues it.
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
      if (!take()) return false;
      line.clear();
    }
  }
  // A last line without a newline is still a row; an empty buffer means the input ended cleanly
  // after one.
  return line.empty() || take();
}

}  // namespace

bool ReadRows(std::istream& in, const std::function<void(const MatchRow&)>& each, std::string* error) {
  return ReadRowsFrom(
      [&](char* buf, std::size_t size) -> long {
        // A short read at the end sets eof and fail but not bad, so the last piece is still
        // returned by gcount; the call after it returns 0 and ends the loop.
        in.read(buf, static_cast<std::streamsize>(size));
        if (in.bad()) return errno = EIO, -1;
        return static_cast<long>(in.gcount());
      },
      each, error);
}

bool ReadRowFiles(const std::vector<std::string>& paths, const std::function<void(const MatchRow&)>& each,
                  std::string* error) {
  // One entry a row is kept until every file has been read, since the same seed may turn up in two
  // different files.
  std::vector<std::pair<long long, std::size_t>> seeds;  // seed, file
  for (std::size_t f = 0; f < paths.size(); ++f) {
    // Fix: opened without blocking and held to a regular file (a directory read as 0 games).
    screen::FileRead opened = screen::FileRead::kOk;
    int err = 0;
    const int fd = screen::OpenRegularFile(paths[f], &opened, &err);
    if (fd < 0) {
      *error = paths[f] + ": " + screen::FileReadFault(opened, err, 0);
      return false;
    }
    std::string why;
    const bool ok = ReadRowsFrom(
        [&](char* buf, std::size_t size) -> long {
          for (;;) {
            // A read interrupted by a signal is tried again; only other errors end the file.
            const ssize_t n = ::read(fd, buf, size);
            if (n >= 0 || errno != EINTR) return static_cast<long>(n);
          }
        },
        [&](const MatchRow& row) { seeds.emplace_back(row.seed, f), each(row); }, &why);
    ::close(fd);
    // The descriptor is closed before this test, so a failed file does not leak it.
    if (!ok) {
      *error = paths[f] + ": " + why;
      return false;
    }
  }
  // A seed settles its match: one that comes twice would count its match twice.
  std::stable_sort(seeds.begin(), seeds.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Sorting has put equal seeds side by side, and its stability keeps them in the order of the
  // files, so the message names the earlier file first. By now the callback has received all rows:
  // on false the caller must discard what it gathered.
  const auto twice = std::adjacent_find(seeds.begin(), seeds.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
  if (twice != seeds.end()) {
    const std::string& first = paths[twice->second];
    const std::string& second = paths[(twice + 1)->second];
    *error = "seed " + std::to_string(twice->first) + " comes twice (" +
             (first == second ? "in " + first : "in " + first + " and in " + second) + "): give each seed once";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the summary

void Summary::Add(const MatchRow& row) {
  // The first row sets both bounds whatever its seed, so negative seeds need no special starting
  // value.
  if (matches_ == 0 || row.seed < first_seed_) first_seed_ = row.seed;
  if (matches_ == 0 || row.seed > last_seed_) last_seed_ = row.seed;
  ++matches_;
  // A linear search is enough for the few different statuses a batch gives. A match ended by a
  // signal arrives from PlayInChild as the negative signal number.
  auto s = std::find_if(status_.begin(), status_.end(), [&](const auto& p) { return p.first == row.status; });
  if (s == status_.end()) status_.emplace_back(row.status, 1);
  else ++s->second;
  // Counted before the early return, so matches that did not finish are among the broken ones too.
  // It counts matches with problems, not the problems themselves.
  broken_ += row.problems > 0;
  // Matches that failed or have fewer than four periods show only in the counts above; their
  // partial figures would pull the averages down.
  if (row.status != 0 || row.periods < 4) return;
  ++finished_;
  // The league figures are the regular season's: playoff matches (a neutral final among them)
  // are counted as matches, not measured.
  if (row.round > 0) {
    // Playoff matches are in finished_ as well, so the number of measured matches is finished_ -
    // playoffs_, the divisor in both Compute and Print.
    ++playoffs_;
    return;
  }
  periods_ += row.periods;
  overtime_ += row.overtime;
  points_ += static_cast<double>(row.total[0] + row.total[1]);
  // A level score is not a home win, so the share of home wins is of all measured matches, ties
  // included.
  home_wins_ += row.total[1] > row.total[0];
  // Only the size is added here, while margins_ below keeps the sign: visitor 27 and home 20 add 7
  // here and give -7 there.
  margin_ += std::fabs(static_cast<double>(row.total[1] - row.total[0]));
  // Scores read back from rows are whole numbers; one that is not a number is left out of the
  // margins rather than turned into an integer.
  const float margin = row.total[1] - row.total[0];
  if (std::isfinite(margin) && std::fabs(margin) < 1e6f) margins_.Add(static_cast<int>(std::lround(margin)));
  seasons_.Add(row);
  // Both teams go into one sum, which is why the averages per team divide by twice the number of
  // matches.
  for (int k = 0; k < 25; ++k) stats_[k] += static_cast<double>(row.stats[0][k]) + static_cast<double>(row.stats[1][k]);
  actions_ += row.actions;
  plays_ += row.plays;
  program_s_ += row.program_s;
  for (int t = 0; t < 2; ++t) {
    kickoffs_ += row.kickoffs[t];
    touchbacks_ += row.touchbacks[t];
    onside_ += row.onside[t];
    pats_ += row.pats[t];
    pats_good_ += row.pats_good[t];
    for (int b = 0; b < 4; ++b) {
      fg_tried_[b] += row.fg_tried[t][b];
      fg_made_[b] += row.fg_made[t][b];
    }
  }
}

namespace {
// A zero divisor gives 0, so a figure without data prints as 0 and not as nan.
double Ratio(double a, double b) { return b == 0 ? 0 : a / b; }
}  // namespace

std::vector<Figure> Summary::Compute() const {
  // May be 0, when no regular-season match finished; each division below goes through Ratio for
  // that reason.
  const double n = static_cast<double>(finished_ - playoffs_);
  // Takes the match's statistic numbers, which start at 1, and shifts them to the array's index.
  auto s = [&](int k) { return stats_[k - 1]; };
  // Two matches with 84 points between all four teams give 84 / (2 * 2) = 21 points a team-game.
  auto per_team_game = [&](double total) { return Ratio(total, 2 * n); };
  auto pct = [&](double part, double whole) { return 100 * Ratio(part, whole); };
  // The first text of each entry is the key by which Print's `fig` looks figures up. Sacks are
  // measured against passes and sacks together: 30 passes and 2 sacks make 2 / 32, or 6.25 %.
  std::vector<Figure> f = {
      {"matches", "finished matches", n},
      {"first_seed", "the lowest seed of the rows", static_cast<double>(first_seed_)},
      {"last_seed", "the highest seed of the rows", static_cast<double>(last_seed_)},
      {"points", "points a team-game", per_team_game(points_)},
      {"total_yards", "total yards a team-game (rushing and passing, net of sacks)", per_team_game(s(kRushingYards) + s(kPassingYards) + s(kSackYards))},
      {"first_downs", "first downs a team-game", per_team_game(s(kFirstDowns))},
      {"rushes", "rushing attempts a team-game", per_team_game(s(kRushes))},
      {"yards_per_carry", "yards a carry", Ratio(s(kRushingYards), s(kRushes))},
      {"passes", "pass attempts a team-game", per_team_game(s(kPassAttempts))},
      {"completion_pct", "completions (% of passes)", pct(s(kCompletions), s(kPassAttempts))},
      {"interception_pct", "interceptions (% of passes)", pct(s(kInterceptionsThrown), s(kPassAttempts))},
      {"sack_pct", "sacks (% of drop-backs)", pct(s(kTimesSacked), s(kPassAttempts) + s(kTimesSacked))},
      {"fumbles_lost", "fumbles lost a team-game", per_team_game(s(kFumblesLost))},
      {"fouls", "fouls a team-game", per_team_game(s(kPenalties))},
      {"punts", "punts a team-game", per_team_game(s(kPunts))},
      {"punt_average", "yards a punt", Ratio(s(kPuntYards), s(kPunts))},
      {"fg_tries", "field-goal tries a team-game", per_team_game(s(kFieldGoalsAttempted))},
      {"fg_pct", "field goals made (% of tries)", pct(s(kFieldGoalsMade), s(kFieldGoalsAttempted))},
      {"overtime_pct", "overtime (% of matches)", pct(static_cast<double>(overtime_), n)},
      {"home_win_pct", "home club wins (% of matches)", pct(static_cast<double>(home_wins_), n)},
      {"plays", "plays (rushes, passes and sacks) a team-game", per_team_game(s(kRushes) + s(kPassAttempts) + s(kTimesSacked))},
  };
  // Adds the margin figures, and the next call the season figures; Print looks up their keys
  // beside those listed above.
  margins_.Fill(f);
  seasons_.Fill(f);
  return f;
}

void Summary::Print(std::FILE* out, const std::string& what) const {
  // At least 1, so that the plain divisions below print zeros when nothing was measured.
  const double n = static_cast<double>(std::max<long long>(1, finished_ - playoffs_));
  const double team_games = 2 * n;
  auto s = [&](int k) { return stats_[k - 1]; };
  std::fprintf(out, "FIELDCALL batch: %lld games, seeds %lld..%lld, %s\n", matches_, first_seed_, last_seed_,
               what.c_str());
  // A sorted copy, since Print is const and the statuses are held in order of first appearance.
  // Negative codes come first, so signals are listed before exit statuses.
  std::vector<std::pair<int, long long>> status = status_;
  std::sort(status.begin(), status.end());
  std::fprintf(out, "exit status:");
  for (auto [code, count] : status) {
    // A code of -9 is printed as "signal 9".
    if (code < 0) std::fprintf(out, "  signal %d: %lld", -code, count);
    else std::fprintf(out, "  %d: %lld", code, count);
  }
  if (playoffs_ > 0) {
    std::fprintf(out, "\n\nper team and game (%lld finished games of the regular season; %lld playoff matches left out)\n",
                 finished_ - playoffs_, playoffs_);
  } else {
    std::fprintf(out, "\n\nper team and game (%lld finished games)\n", finished_);
  }
  // A single match that ends 27 to 13 prints 20.0 points a team, 40.0 a game and a margin of 14.0.
  std::fprintf(out, "  points              %6.1f   (game %.1f, margin %.1f, home wins %.0f%%)\n", points_ / team_games,
               points_ / n, margin_ / n, 100 * static_cast<double>(home_wins_) / n);
  std::fprintf(out, "  first downs         %6.1f   total yards %.1f\n", s(kFirstDowns) / team_games,
               (s(kRushingYards) + s(kPassingYards) + s(kSackYards)) / team_games);
  std::fprintf(out, "  rushes              %6.1f   %.2f yards each\n", s(kRushes) / team_games, Ratio(s(kRushingYards), s(kRushes)));
  std::fprintf(out, "  passes              %6.1f   %.1f%% complete, %.2f yards an attempt, %.1f a completion\n",
               s(kPassAttempts) / team_games, 100 * Ratio(s(kCompletions), s(kPassAttempts)), Ratio(s(kPassingYards), s(kPassAttempts)), Ratio(s(kPassingYards), s(kCompletions)));
  std::fprintf(out, "  sacks               %6.2f   %.2f yards each, %.1f%% of drop-backs\n", s(kTimesSacked) / team_games,
               Ratio(s(kSackYards), s(kTimesSacked)), 100 * Ratio(s(kTimesSacked), s(kPassAttempts) + s(kTimesSacked)));
  std::fprintf(out, "  interceptions       %6.2f   %.1f%% of passes, fumbles lost %.2f\n", s(kInterceptionsThrown) / team_games,
               100 * Ratio(s(kInterceptionsThrown), s(kPassAttempts)), s(kFumblesLost) / team_games);
  std::fprintf(out, "  punts               %6.2f   %.1f yards each\n", s(kPunts) / team_games, Ratio(s(kPuntYards), s(kPunts)));
  std::fprintf(out, "  fouls               %6.2f   %.1f yards\n", s(kPenalties) / team_games, s(kPenaltyYards) / team_games);
  std::fprintf(out, "\nkicking\n");
  // The share leaves the short kicks out: of 10 kick-offs with 2 short and 4 touchbacks, 4 / 8 or
  // 50 % are touchbacks.
  std::fprintf(out, "  kick-offs %.0f: touchbacks %.1f%% of the long ones, %.0f short (onside)\n", kickoffs_,
               100 * Ratio(touchbacks_, kickoffs_ - onside_), onside_);
  std::fprintf(out, "  points-after %.0f: %.1f%% good\n", pats_, 100 * Ratio(pats_good_, pats_));
  std::fprintf(out, "  field goals %.2f tried a team-game, %.1f%% good\n", s(kFieldGoalsAttempted) / team_games, 100 * Ratio(s(kFieldGoalsMade), s(kFieldGoalsAttempted)));
  // The labels follow Band's order, like kBandNames, since both index the same counts.
  const char* bands[4] = {"under 30", "30-39", "40-49", "50+"};
  for (int b = 0; b < 4; ++b) {
    std::fprintf(out, "  field goals %-8s %6.0f tried, %5.1f%% good\n", bands[b], fg_tried_[b],
                 100 * Ratio(fg_made_[b], fg_tried_[b]));
  }
  std::fprintf(out, "\ngame length\n");
  // Plays and actions are divided by matches and not by team-games, because each action belongs to
  // the match as a whole.
  std::fprintf(out, "  scrimmage plays %.1f, actions %.1f, periods %.2f, overtime games %lld (%.1f%%)\n", plays_ / n,
               actions_ / n, periods_ / n, overtime_, 100 * static_cast<double>(overtime_) / n);
  std::fprintf(out, "  program time %.1f minutes a game\n", program_s_ / n / 60);
  // Computed once and then searched by key for the sections below, so these numbers are the same
  // ones a caller of Compute gets.
  const std::vector<Figure> figures = Compute();
  // The entry found is used without a further test, so a key asked for here must be one that
  // Compute lists or a Fill call adds. Rename a key in both places.
  auto fig = [&](const char* key) {
    auto it = std::find_if(figures.begin(), figures.end(), [&](const Figure& x) { return std::string(x.key) == key; });
    return it->value;
  };
  std::fprintf(out, "\nmargins\n");
  std::fprintf(out, "  winning margin %.1f (median %.0f), by 7 or fewer %.1f%%, by 22 or more %.1f%%\n",
               fig("winning_margin_mean"), fig("winning_margin_median"), fig("close_pct"), fig("wide_pct"));
  std::fprintf(out, "  home minus visitor %+.2f, SD %.1f\n", fig("home_margin"), fig("margin_sd"));
  // Without seasons the spread between clubs has nothing to measure, so the section is left out.
  if (fig("seasons") > 0) {
    std::fprintf(out, "\nseasons (%.0f)\n", fig("seasons"));
    std::fprintf(out, "  wins in 16 matches SD %.2f, the better record wins %.1f%%\n", fig("wins_sd"),
                 fig("better_record_wins_pct"));
    std::fprintf(out, "  the best attack %.1f points a game (%.1f to %.1f)\n", fig("best_points_mean"),
                 fig("best_points_low"), fig("best_points_high"));
    std::fprintf(out, "  SD across club-seasons: points %.1f, total yards %.1f, rushing yards %.1f, yards a carry %.2f,\n"
                 "    completion %% %.1f, net passing yards %.1f\n",
                 fig("points_sd"), fig("total_yards_sd"), fig("rushing_yards_sd"), fig("yards_per_carry_sd"),
                 fig("completion_pct_sd"), fig("net_passing_yards_sd"));
  }
  // Goes by all matches added, playoffs and unfinished ones included, unlike the averages above:
  // 100 matches of which 3 had problems print 97 of 100.
  std::fprintf(out, "\n%lld of %lld games without problems\n", matches_ - broken_, matches_);
}

}  // namespace batch
