// fieldcall-batch: plays many seeded computer-against-computer matches of `game` and prints
// league figures, rows a match (CSV or JSON lines), a season of the league or every pairing,
// and every broken whole-game invariant with the seed that shows it. See README.md.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "setup/game_file.h"
#include "setup/team_data.h"
#include "tools/batch/league_play.h"
#include "tools/batch/play_match.h"

namespace {

struct Options {
  long long games = 100;
  long long seed = 1;
  int jobs = 0;
  batch::fs::path bin;
  int visitor = 0, home = 0;   // --clubs: records
  bool league = false;          // clubs from the seed among the 28 league clubs
  bool home_field = false;
  bool draw = false;
  int f9_s = 0;                 // > 0: F9 every that many seconds of program time
  std::string game_dat;         // --game-dat: the bytes of a GAME.DAT to use for every match
  bool random_ratings = false;  // --random-ratings: every rating drawn over its whole scale
  batch::fs::path keep;
  bool processes = false;       // one `game` process a match (the reference)
  bool check = true;
  std::string csv, jsonl;       // row outputs: a path, or - for standard output
  int seasons = 0;              // --season (1) or --seasons N
  int matchups = 0;             // matches a pairing
  std::vector<std::string> summary_from;  // the row files to summarise
  std::string figures;          // --figures: the league figures as JSON, a path or - for standard output
};

[[noreturn]] void Usage(const std::string& why) {
  std::fprintf(stderr,
               "fieldcall-batch: %s\n"
               "usage: fieldcall-batch [--games N] [--seed S] [--jobs J] [--bin DIR]\n"
               "                       [--clubs V,H | --league] [--home-field] [--draw] [--f9 S]\n"
               "                       [--game-dat FILE | --random-ratings] [--keep DIR] [--processes]\n"
               "                       [--no-check] [--csv FILE|-] [--jsonl FILE|-]\n"
               "                       [--season | --seasons N | --matchups N] [--figures FILE|-]\n"
               "       fieldcall-batch --summary-from FILE... [--figures FILE|-]\n",
               why.c_str());
  std::exit(2);
}

long long Whole(const std::string& option, const std::string& text, long long low) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < low) {
    Usage(option + " wants a whole number of at least " + std::to_string(low) + ", not \"" + text + "\"");
  }
  return v;
}

// The record of the club with league number `text` (as the league screen lists it), 0 for none.
int RecordOfClub(const std::string& text) {
  for (const setup::LeagueClub& c : setup::LeagueClubs()) {
    if (text == std::to_string(c.league_number)) return c.record;
  }
  return 0;
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  auto value = [&](int& i) -> std::string {
    if (i + 1 >= argc) Usage(std::string(argv[i]) + " needs a value");
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--games") {
      o.games = Whole(a, value(i), 1);
    } else if (a == "--seed") {
      o.seed = Whole(a, value(i), -(1LL << 62));
    } else if (a == "--jobs") {
      o.jobs = static_cast<int>(Whole(a, value(i), 1));
    } else if (a == "--bin") {
      o.bin = value(i);
    } else if (a == "--clubs") {
      const std::string v = value(i);
      const std::size_t comma = v.find(',');
      o.visitor = RecordOfClub(v.substr(0, comma));
      o.home = comma == std::string::npos ? 0 : RecordOfClub(v.substr(comma + 1));
      if (o.visitor == 0 || o.home == 0) {
        Usage("--clubs wants two league numbers of the league screen (11..17, 21..27, 31..37, 41..47, 29, 49), as 46,36");
      }
    } else if (a == "--league") {
      o.league = true;
    } else if (a == "--home-field") {
      o.home_field = true;
    } else if (a == "--draw") {
      o.draw = true;
    } else if (a == "--game-dat") {
      std::string path = value(i);
      o.game_dat = batch::ReadBytes(path);
      if (o.game_dat.empty()) Usage("cannot read " + path);
    } else if (a == "--random-ratings") {
      o.random_ratings = true;
    } else if (a == "--f9") {
      o.f9_s = static_cast<int>(Whole(a, value(i), 1));
    } else if (a == "--keep") {
      o.keep = value(i);
    } else if (a == "--processes") {
      o.processes = true;
    } else if (a == "--no-check") {
      o.check = false;
    } else if (a == "--csv") {
      o.csv = value(i);
    } else if (a == "--jsonl") {
      o.jsonl = value(i);
    } else if (a == "--season") {
      o.seasons = 1;
    } else if (a == "--seasons") {
      o.seasons = static_cast<int>(Whole(a, value(i), 1));
    } else if (a == "--matchups") {
      o.matchups = static_cast<int>(Whole(a, value(i), 1));
    } else if (a == "--summary-from") {
      o.summary_from.push_back(value(i));
      while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) o.summary_from.push_back(argv[++i]);
    } else if (a == "--figures") {
      o.figures = value(i);
    } else {
      Usage("unknown argument " + a);
    }
  }
  if (o.seasons && o.matchups) Usage("--season and --matchups are separate studies: use one");
  if ((o.seasons || o.matchups) && (o.visitor || !o.game_dat.empty() || o.random_ratings || o.league)) {
    Usage("--season and --matchups choose their own clubs");
  }
  if ((o.csv == "-") + (o.jsonl == "-") + (o.figures == "-") > 1) {
    Usage("--csv -, --jsonl - and --figures - would mix on standard output: give all but one a file");
  }
  if (o.jobs < 1) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (o.bin.empty()) {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
      self[n] = 0;
      o.bin = batch::fs::path(self).parent_path();
    }
    o.bin = batch::BinDir(o.bin);
  }
  return o;
}

// GAME.DAT with every rating drawn from the seed over the whole scale the reader accepts, to
// look for ratings that break a match.
std::string RandomGameDat(long long seed) {
  std::uint64_t state = static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 12345;
  auto next = [&] {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<float>((z ^ (z >> 31)) >> 40) / 16777216.0f;  // [0, 1)
  };
  setup::GameDat g;
  g.name1 = "RND";
  g.name2 = "DOM";
  g.code1 = 1;
  g.code2 = 2;
  for (int t = 0; t < 2; ++t) {
    for (int k = 1; k <= setup::kRatings; ++k) {
      const std::string scale = setup::RatingScaleText(k);
      float v = next();
      if (scale == "0 to 100") v = 100 * v;
      if (scale == "9 to 100") v = 9 + 91 * v;
      if (!setup::RatingOnScale(k, v)) v = 0.5f;  // a field-goal rate of 0 is off its scale
      g.rating[t][k - 1] = v;
    }
  }
  return setup::GameDatBytes(g);
}

// The keys of a match: the computer-against-computer keys, or F9 all through each period (a
// period lasts a few hundred seconds of program time) and then the key of its statistics screen.
std::string KeysFor(const Options& o) {
  if (o.f9_s <= 0) return batch::ComputerGameKeys();
  std::string keys = "CNXH";
  for (int period = 0; period < 8; ++period) {
    for (int t = 0; t < 400; t += o.f9_s) keys += "{wait " + std::to_string(o.f9_s) + "}{F9}";
    keys += "X";
  }
  return keys + std::string(20, 'X');
}

// Where rows go: a file, standard output, or nowhere.
class RowSink {
 public:
  RowSink(const std::string& where, bool csv) : csv_(csv) {
    if (where.empty()) return;
    if (where == "-") {
      out_ = stdout;
    } else {
      out_ = std::fopen(where.c_str(), "w");
      if (!out_) Usage("cannot write " + where + ": " + std::strerror(errno));
      owned_ = true;
    }
    if (csv_) std::fputs(batch::CsvHeader().c_str(), out_);
  }
  ~RowSink() {
    if (owned_ && out_) std::fclose(out_);
  }
  bool on_stdout() const { return out_ == stdout; }
  void Write(const batch::MatchRow& row) {
    if (!out_) return;
    const std::string line = csv_ ? batch::CsvLine(row) : batch::JsonLine(row);
    std::fwrite(line.data(), 1, line.size(), out_);
  }
  bool Close(const std::string& where) {
    if (!out_) return true;
    bool ok = std::fflush(out_) == 0 && !std::ferror(out_);
    if (owned_) {
      ok = std::fclose(out_) == 0 && ok;
      out_ = nullptr;
    }
    if (!ok) std::fprintf(stderr, "fieldcall-batch: writing %s failed\n", where.c_str());
    return ok;
  }

 private:
  bool csv_;
  std::FILE* out_ = nullptr;
  bool owned_ = false;
};

// A progress bar on stderr, only when stderr is a terminal and the run has taken a second.
class Progress {
 public:
  explicit Progress(long long total) : total_(total), tty_(::isatty(2) == 1), start_(Clock::now()) {}
  void Update(long long done) {
    if (!tty_) return;
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    if (elapsed < 1.0 || (shown_ && now - last_ < std::chrono::milliseconds(100) && done < total_)) return;
    last_ = now;
    shown_ = true;
    const int width = 40;
    const int filled = static_cast<int>(width * done / std::max(1LL, total_));
    std::fprintf(stderr, "\r[%s%s] %lld/%lld  %.0f matches/s ", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), ' ').c_str(), done, total_, done / elapsed);
    std::fflush(stderr);
  }
  void Done() {
    if (shown_) std::fprintf(stderr, "\r%78s\r", "");
  }

 private:
  using Clock = std::chrono::steady_clock;
  long long total_;
  bool tty_;
  Clock::time_point start_, last_;
  bool shown_ = false;
};

// Plays matches 0..count-1 on o.jobs threads; each outcome is handed to `take` in index order
// (so rows come out in seed order whatever the threads do).
void PlayAll(const Options& o, long long count, const std::function<batch::MatchPlan(long long)>& plan_of,
             const std::function<void(const batch::MatchOutcome&)>& take) {
  const batch::fs::path root =
      o.processes ? (o.keep.empty() ? batch::MakeTempDir("fieldcall-batch") : o.keep) : batch::fs::path();
  std::mutex mu;
  std::condition_variable room;
  std::map<long long, batch::MatchOutcome> waiting;
  long long next_out = 0;
  std::atomic<long long> next{0};
  const long long window = 64LL * o.jobs;
  Progress progress(count);
  auto worker = [&] {
    for (;;) {
      const long long i = next++;
      if (i >= count) return;
      {
        // Keep the matches waiting for their turn few, whatever the run's length.
        std::unique_lock<std::mutex> lock(mu);
        room.wait(lock, [&] { return i < next_out + window; });
      }
      batch::MatchPlan plan = plan_of(i);
      batch::fs::path dir;
      if (!o.keep.empty() || o.processes) dir = (o.processes ? root : o.keep) / ("seed-" + std::to_string(plan.seed));
      if (!o.keep.empty() && !o.processes) {
        batch::fs::create_directories(dir);
        batch::WriteBytes(dir / "GAME.DAT", plan.game_dat);
        plan.playlog = dir / "playlog.jsonl";
      }
      batch::MatchOutcome out = o.processes ? batch::PlayInChild(plan, o.bin, dir) : batch::PlayInProcess(plan);
      if (!o.keep.empty() && !o.processes) batch::WriteBytes(dir / "GAM17.STS", out.saved_game);
      if (o.processes && o.keep.empty()) batch::fs::remove_all(dir);
      out.saved_game.clear();
      std::lock_guard<std::mutex> lock(mu);
      waiting.emplace(i, std::move(out));
      bool moved = false;
      for (auto it = waiting.find(next_out); it != waiting.end(); it = waiting.find(next_out)) {
        take(it->second);
        waiting.erase(it);
        ++next_out;
        moved = true;
      }
      if (moved) {
        progress.Update(next_out);
        room.notify_all();
      }
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < o.jobs; ++j) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  progress.Done();
  if (o.processes && o.keep.empty()) batch::fs::remove_all(root);
}

std::string Describe(const Options& o) {
  std::string clubs = o.random_ratings      ? "ratings drawn from the seed"
                      : !o.game_dat.empty() ? "the GAME.DAT given"
                      : o.seasons == 1      ? "a season of the league"
                      : o.seasons           ? std::to_string(o.seasons) + " seasons of the league"
                      : o.matchups          ? "every pairing of the league, " + std::to_string(o.matchups) + " each"
                      : o.visitor           ? std::string("clubs ") + setup::ClubOfRecord(o.visitor).text + " at " +
                                                setup::ClubOfRecord(o.home).text
                      : o.league            ? "league clubs from the seed"
                                            : "clubs from the seed";
  return clubs + (o.home_field || o.seasons || o.matchups ? ", home field" : "") + (o.draw ? ", drawing on" : ", drawing off");
}

// The league figures as JSON, to a file or standard output; false (with the reason) when the
// file cannot be written.
bool WriteFigures(const std::string& where, const batch::Summary& summary) {
  if (where.empty()) return true;
  const std::string json = batch::FiguresJson(summary.Compute());
  std::FILE* out = where == "-" ? stdout : std::fopen(where.c_str(), "w");
  bool ok = out && std::fwrite(json.data(), 1, json.size(), out) == json.size() && std::fflush(out) == 0;
  if (out && out != stdout) ok = std::fclose(out) == 0 && ok;
  if (!ok) std::fprintf(stderr, "fieldcall-batch: writing %s failed: %s\n", where.c_str(), std::strerror(errno));
  return ok;
}

int SummaryFrom(const Options& o) {
  batch::Summary summary;
  std::string error;
  if (!batch::ReadRowFiles(o.summary_from, [&](const batch::MatchRow& row) { summary.Add(row); }, &error)) {
    std::fprintf(stderr, "fieldcall-batch: %s\n", error.c_str());
    return 2;
  }
  std::string files;
  for (const std::string& f : o.summary_from) files += (files.empty() ? "" : ", ") + f;
  summary.Print(o.figures == "-" ? stderr : stdout, "rows of " + files);
  return WriteFigures(o.figures, summary) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = ParseArgs(argc, argv);
  if (!o.summary_from.empty()) return SummaryFrom(o);
  if (o.processes && !batch::fs::exists(o.bin / "game")) Usage("no game program in " + o.bin.string() + " (use --bin)");
  batch::LeagueFiles league;
  std::string error;
  const bool need_league = o.game_dat.empty() && !o.random_ratings;
  if (need_league && !league.Load(o.bin, &error)) Usage(error + " (use --bin)");

  std::vector<batch::Fixture> fixtures;
  // Seasons one after another, each with the seeds that follow the last one's.
  for (int k = 0; k < o.seasons; ++k) {
    const std::vector<batch::Fixture> season = batch::SeasonSchedule();
    fixtures.insert(fixtures.end(), season.begin(), season.end());
  }
  const long long season_length = static_cast<long long>(batch::SeasonSchedule().size());
  if (o.matchups) fixtures = batch::MatchupSchedule(o.matchups);
  const long long count = fixtures.empty() ? o.games : static_cast<long long>(fixtures.size());
  const bool home_field = o.home_field || o.seasons || o.matchups;
  const std::string keys = KeysFor(o);

  // The plan of a match of the seed's clubs (records), or of the clubs the options give.
  auto plan_for = [&](long long seed, int visitor, int home, bool with_home_field) {
    batch::MatchPlan s;
    s.seed = seed;
    s.keys = keys;
    s.draw = o.draw;
    s.check = o.check;
    s.home_field = with_home_field;
    s.visitor = visitor;
    s.home = home;
    if (o.random_ratings) {
      s.game_dat = RandomGameDat(s.seed);
      s.visitor_name = "RND";
      s.home_name = "DOM";
    } else if (!o.game_dat.empty()) {
      s.game_dat = o.game_dat;
    } else {
      s.game_dat = league.GameDat(s.visitor, s.home, with_home_field);
      s.visitor_name = league.Name(s.visitor);
      s.home_name = league.Name(s.home);
    }
    return s;
  };
  auto plan_of = [&](long long i) {
    const long long seed = o.seed + i;
    int visitor = o.visitor, home = o.home;
    if (!fixtures.empty()) {
      visitor = fixtures[static_cast<std::size_t>(i)].visitor;
      home = fixtures[static_cast<std::size_t>(i)].home;
    } else if (!o.visitor && o.league) {
      batch::LeagueClubsForSeed(seed, &visitor, &home);
    } else if (!o.visitor) {
      batch::ClubsForSeed(seed, &visitor, &home);
    }
    batch::MatchPlan s = plan_for(seed, visitor, home, home_field);
    if (o.seasons) s.season = static_cast<int>(i / season_length) + 1;
    return s;
  };

  RowSink csv(o.csv, true), jsonl(o.jsonl, false);
  std::FILE* report = csv.on_stdout() || jsonl.on_stdout() || o.figures == "-" ? stderr : stdout;
  batch::Summary summary;
  std::vector<batch::SeasonTable> seasons(static_cast<std::size_t>(o.seasons));
  std::vector<batch::Playoffs> playoffs;
  playoffs.reserve(seasons.size());
  batch::MatchupTable matchups;
  std::vector<std::string> problems;
  long long problem_lines = 0, played = 0;
  double match_wall = 0;
  const auto start = std::chrono::steady_clock::now();
  auto take = [&](const batch::MatchOutcome& out) {
    const batch::MatchRow& row = out.row;
    ++played;
    csv.Write(row);
    jsonl.Write(row);
    summary.Add(row);
    if (row.season > 0 && row.round == 0) seasons[static_cast<std::size_t>(row.season - 1)].Add(row);
    if (row.round > 0) playoffs[static_cast<std::size_t>(row.season - 1)].Add(row);
    if (o.matchups) matchups.Add(row);
    match_wall += out.wall_s;
    for (const std::string& p : out.problems) {
      // The first few hundred are kept: a run of a million matches stays small.
      if (++problem_lines > 500) break;
      problems.push_back("  seed " + std::to_string(row.seed) + " (clubs " + std::to_string(row.visitor) + " at " +
                         std::to_string(row.home) + "): " + p);
    }
  };
  PlayAll(o, count, plan_of, take);
  // The playoffs of every season, round by round, on the seeds after the regular seasons'.
  for (const batch::SeasonTable& table : seasons) playoffs.emplace_back(table);
  long long next_seed = o.seed + count;
  for (int r = 1; r <= batch::Playoffs::kRounds && o.seasons; ++r) {
    std::vector<std::pair<int, batch::Playoffs::Match>> round;  // season, match
    for (std::size_t k = 0; k < playoffs.size(); ++k) {
      for (const batch::Playoffs::Match& m : playoffs[k].Round(r)) round.emplace_back(static_cast<int>(k) + 1, m);
    }
    PlayAll(o, static_cast<long long>(round.size()), [&](long long i) {
      const auto& [season, m] = round[static_cast<std::size_t>(i)];
      batch::MatchPlan plan = plan_for(next_seed + i, m.visitor, m.home, m.home_field);
      plan.season = season;
      plan.round = r;
      return plan;
    }, take);
    next_seed += static_cast<long long>(round.size());
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Both files are closed, whichever fails.
  const bool csv_ok = csv.Close(o.csv);
  const bool jsonl_ok = jsonl.Close(o.jsonl);
  bool ok = csv_ok && jsonl_ok && WriteFigures(o.figures, summary);

  summary.Print(report, Describe(o));
  if (o.seasons == 1) {
    std::fprintf(report, "\n");
    seasons.front().Print(report);
    std::fprintf(report, "\n");
    playoffs.front().Print(report);
  } else if (o.seasons > 1) {
    batch::SeasonsTable all;
    for (std::size_t k = 0; k < seasons.size(); ++k) all.AddSeason(seasons[k], playoffs[k]);
    std::fprintf(report, "\n");
    all.Print(report);
  }
  if (o.matchups) matchups.Print(report);
  if (!problems.empty()) {
    std::fprintf(report, "\nproblems (FIELDCALL_SEED=n, keys CNXH + X...)\n");
    for (const std::string& p : problems) std::fprintf(report, "%s\n", p.c_str());
    if (problem_lines > 500) std::fprintf(report, "  ... and %lld more\n", problem_lines - 500);
  }
  std::fprintf(stderr, "%lld matches in %.2f s on %d thread%s (%s): %.0f matches a second, %.2f ms a match\n", played,
               wall, o.jobs, o.jobs == 1 ? "" : "s", o.processes ? "a process each" : "in-process", played / wall,
               1000 * match_wall / static_cast<double>(played));
  ok = ok && summary.matches() == summary.finished() && problem_lines == 0;
  return ok ? 0 : 1;
}
