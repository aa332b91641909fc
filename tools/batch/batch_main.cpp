// fieldcall-batch: plays many seeded computer-against-computer matches of `game` and prints
// league figures, rows a match (CSV or JSON lines), a season of the league or every pairing,
// and every broken whole-game invariant with the seed that shows it. See README.md.
#include <fcntl.h>
#include <signal.h>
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

#include "screen/program.h"
#include "screen/read_file.h"
#include "setup/game_file.h"
#include "setup/team_data.h"
#include "tools/batch/league_play.h"
#include "tools/batch/options.h"
#include "tools/batch/play_match.h"
#include "tools/batch/random_league.h"

namespace {

struct Options {
  long long games = 100;
  bool games_given = false;
  long long seed = 1;
  int jobs = 0;
  batch::fs::path bin;          // where `game` is (--processes)
  batch::fs::path league_dir;   // where TMDO.DAT and TMDD.DAT are (the same, unless installed)
  int visitor = 0, home = 0;    // --clubs: records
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
  std::string drives;           // --drives: a row a drive, to this file
  bool drives_csv = true;       // CSV (.csv) or JSON lines (.jsonl)
  int seasons = 0;              // --season (1) or --seasons N
  int matchups = 0;             // matches a pairing
  std::vector<std::string> summary_from;  // the row files to summarise
  std::string figures;          // --figures: the league figures as JSON, a path or - for standard output
};

const char* const kUsage =
    "fieldcall-batch [--games N] [--seed S] [--jobs J] [--bin DIR]\n"
    "                       [--clubs V,H | --league] [--home-field] [--draw] [--f9 S]\n"
    "                       [--game-dat FILE | --random-ratings] [--keep DIR] [--processes]\n"
    "                       [--no-check] [--csv FILE|-] [--jsonl FILE|-] [--drives FILE.csv|FILE.jsonl]\n"
    "                       [--season | --seasons N | --matchups N] [--figures FILE|-]\n"
    "       fieldcall-batch --summary-from FILE... [--figures FILE|-]\n"
    "       fieldcall-batch --help\n";

// Fix: seeds stay within 2^62 of 0, so seed + match index never overflows, and the other
// bounds keep every count inside its type (--jobs 4294967297 was one thread).
constexpr long long kSeedLimit = 1LL << 62;
constexpr long long kMostGames = 1LL << 40;
constexpr int kMostJobs = 4096;
constexpr int kMostMatchups = 100000;
constexpr int kMostF9 = 3600;
constexpr int kMostSeasons = 10000;

// The record of the club with league number `text` (as the league screen lists it), 0 for none.
int RecordOfClub(const std::string& text) {
  for (const setup::LeagueClub& c : setup::LeagueClubs()) {
    if (text == std::to_string(c.league_number)) return c.record;
  }
  return 0;
}

Options ParseArgs(batch::Args& args) {
  Options o;
  std::string run_option;  // the first option of a run of matches (--summary-from plays none)
  while (args.Next()) {
    const std::string& a = args.arg();
    if (run_option.empty() && a != "--summary-from" && a != "--figures") run_option = a;
    if (a == "--games") {
      o.games = args.Whole(1, kMostGames);
      o.games_given = true;
    } else if (a == "--seed") {
      o.seed = args.Whole(-kSeedLimit, kSeedLimit);
    } else if (a == "--jobs") {
      o.jobs = static_cast<int>(args.Whole(1, kMostJobs));
    } else if (a == "--bin") {
      o.bin = args.Value();
    } else if (a == "--clubs") {
      const std::string v = args.Value();
      const std::size_t comma = v.find(',');
      o.visitor = RecordOfClub(v.substr(0, comma));
      o.home = comma == std::string::npos ? 0 : RecordOfClub(v.substr(comma + 1));
      if (o.visitor == 0 || o.home == 0) {
        args.Refuse("--clubs wants two league numbers of the league screen (11..17, 21..27, 31..37, 41..47, 29, 49), "
                    "as 46,36, not \"" + v + "\"");
      }
    } else if (a == "--league") {
      o.league = true;
    } else if (a == "--home-field") {
      o.home_field = true;
    } else if (a == "--draw") {
      o.draw = true;
    } else if (a == "--game-dat") {
      const std::string path = args.Value();
      std::string bytes, refusal;
      if (!screen::ReadWholeFile(path, 1 << 20, &bytes, &refusal)) args.Refuse("--game-dat " + refusal);
      // Fix: read once here as the match reads it; a file the match refuses failed every match.
      const int status = screen::RunProgramHere("fieldcall-batch", screen::Settings{},
                                                [&] { setup::ParseGameDat(path, bytes); }).status;
      if (status != screen::kStatusOk) std::exit(2);
      o.game_dat = bytes;
    } else if (a == "--random-ratings") {
      o.random_ratings = true;
    } else if (a == "--f9") {
      o.f9_s = static_cast<int>(args.Whole(1, kMostF9));
    } else if (a == "--keep") {
      o.keep = args.Value();
      if (o.keep.empty()) args.Refuse("--keep wants a directory");
    } else if (a == "--processes") {
      o.processes = true;
    } else if (a == "--no-check") {
      o.check = false;
    } else if (a == "--csv") {
      o.csv = args.Value();
    } else if (a == "--jsonl") {
      o.jsonl = args.Value();
    } else if (a == "--drives") {
      o.drives = args.Value();
      auto ends = [&](const std::string& tail) {
        return o.drives.size() > tail.size() && o.drives.compare(o.drives.size() - tail.size(), tail.size(), tail) == 0;
      };
      if (!ends(".csv") && !ends(".jsonl")) args.Refuse("--drives wants a file ending in .csv or .jsonl, not \"" + o.drives + "\"");
      o.drives_csv = ends(".csv");
    } else if (a == "--season") {
      o.seasons = 1;
    } else if (a == "--seasons") {
      o.seasons = static_cast<int>(args.Whole(1, kMostSeasons));
    } else if (a == "--matchups") {
      o.matchups = static_cast<int>(args.Whole(1, kMostMatchups));
    } else if (a == "--summary-from") {
      o.summary_from = args.Values();
    } else if (a == "--figures") {
      o.figures = args.Value();
    } else {
      args.Refuse("unknown argument " + a + " (--help lists the options)");
    }
  }
  // An option --summary-from would pass over unread: the rows or drives it asks for are never written.
  if (!o.summary_from.empty() && !run_option.empty()) {
    args.Refuse("--summary-from plays no matches and writes no rows: leave out " + run_option);
  }
  if (o.seasons && o.matchups) args.Refuse("--season and --matchups are separate studies: use one");
  if ((o.seasons || o.matchups) && (o.visitor || !o.game_dat.empty() || o.random_ratings || o.league)) {
    args.Refuse("--season and --matchups choose their own clubs");
  }
  if ((o.seasons || o.matchups) && o.games_given) {
    args.Refuse("--season and --matchups set the number of matches themselves: leave out --games");
  }
  if ((o.csv == "-") + (o.jsonl == "-") + (o.figures == "-") > 1) {
    args.Refuse("--csv -, --jsonl - and --figures - would mix on standard output: give all but one a file");
  }
  if (o.jobs < 1) o.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
  if (o.bin.empty()) {
    o.bin = batch::BuildBinDir();
    // Installed, the league lies in share/fieldcall and `game` in libexec/fieldcall beside bin.
    const batch::fs::path prefix = o.bin.parent_path();
    std::error_code ec;
    if (!batch::fs::exists(o.bin / "TMDO.DAT", ec) && batch::fs::exists(prefix / "share/fieldcall/TMDO.DAT", ec)) {
      o.league_dir = prefix / "share/fieldcall";
      o.bin = prefix / "libexec/fieldcall";
    }
  }
  if (o.league_dir.empty()) o.league_dir = o.bin;
  return o;
}

// GAME.DAT with every rating drawn from the seed over the whole scale the reader accepts, to
// look for ratings that break a match.
std::string RandomGameDat(long long seed) {
  batch::SplitMix64 random = batch::StreamOf(seed, 12345);
  return batch::MadeUpGameDat("RND", 1, "DOM", 2, [&](int, int k) {
    const setup::RatingScale& scale = setup::ScaleOf(k);
    const float v = scale.lo + (scale.hi - scale.lo) * random.Unit();
    return setup::RatingOnScale(k, v) ? v : 0.5f;  // a field-goal rate of 0 is off its scale
  });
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
// Fix: rows are gathered and written a block of whole rows at a time (stdio cut them at 4 KiB),
// so a run stopped at any moment leaves only whole rows, and a failed write says why.
template <typename Row>
class RowSink {
 public:
  RowSink(const std::string& where, bool csv, const batch::Table<Row>& table) : where_(where), csv_(csv), table_(table) {
    if (where.empty()) return;
    if (where == "-") {
      fd_ = 1;
    } else {
      fd_ = ::open(where.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd_ < 0) {
        std::fprintf(stderr, "fieldcall-batch: cannot write %s: %s\n", where.c_str(), std::strerror(errno));
        std::exit(2);
      }
      owned_ = true;
    }
    if (csv_) buffer_ = table_.CsvHeader();
  }
  ~RowSink() {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  bool on_stdout() const { return fd_ == 1; }
  void Write(const Row& row) {
    if (fd_ < 0) return;
    buffer_ += csv_ ? table_.CsvLine(row) : table_.JsonLine(row);
    if (buffer_.size() >= 64 * 1024) Flush();
  }
  // Writes what is left and closes; false after one line naming the file and the cause.
  bool Close() {
    if (fd_ < 0) return true;
    Flush();
    if (owned_ && ::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ != 0) {
      std::fprintf(stderr, "fieldcall-batch: writing %s failed: %s\n", where_ == "-" ? "standard output" : where_.c_str(),
                   std::strerror(error_));
    }
    return error_ == 0;
  }

 private:
  void Flush() {
    for (std::size_t at = 0; at < buffer_.size() && error_ == 0;) {
      const ssize_t n = ::write(fd_, buffer_.data() + at, buffer_.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error_ = n < 0 ? errno : EIO;
      else at += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }

  std::string where_;
  bool csv_;
  const batch::Table<Row>& table_;
  int fd_ = -1;
  bool owned_ = false;
  std::string buffer_;
  int error_ = 0;  // the first write's failure: later rows are dropped, the close reports it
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

// Fix: SIGINT or SIGTERM asks the run to stop (it used to die with a cut row and its temporary
// root left behind): no further match starts, the rows and summary of the matches finished in
// order are written, the temporary root is removed, and the exit status is 128 + the signal.
std::atomic<int> g_stop_signal{0};

extern "C" void AskToStop(int signal) { g_stop_signal = signal; }

void StopOnSignals() {
  struct sigaction sa {};
  sa.sa_handler = AskToStop;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

// The directory the matches of a run play in (--keep, or for --processes a fresh one under the
// temporary directory); empty when the run needs none.
// Fix: made before any match and refused in one line (exit 2) when it cannot be made or
// written; an empty path never stands for it (that removed ./seed-N of the current directory),
// and only a root of the run's own making is removed.
struct Root {
  batch::fs::path path;
  bool made = false;  // a temporary directory of this run's own, removed at the end
};

Root MakeRoot(const Options& o) {
  Root root;
  std::string error;
  if (!o.keep.empty()) {
    std::error_code ec;
    batch::fs::create_directories(o.keep, ec);
    if (!ec && !batch::fs::is_directory(o.keep, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec && ::access(o.keep.c_str(), W_OK | X_OK) != 0) ec.assign(errno, std::generic_category());
    if (ec) error = "--keep " + o.keep.string() + ": " + ec.message();
    root.path = o.keep;
  } else if (o.processes) {
    root.path = batch::MakeTempDir("fieldcall-batch", &error);
    root.made = !root.path.empty();
    if (!root.made) error += " (set TMPDIR, or give --keep DIR)";
  }
  if (!error.empty()) {
    std::fprintf(stderr, "fieldcall-batch: %s\n", error.c_str());
    std::exit(2);
  }
  return root;
}

// How a run ended: every match played, stopped by a signal, or stopped by a failure of the
// batch's own (a file or directory it could not make, a thread it could not start).
struct RunEnd {
  long long taken = 0;  // outcomes handed over, in index order
  int signal = 0;
  std::string failure;
};

// Plays matches 0..count-1 on o.jobs threads; each outcome is handed to `take` in index order
// (so rows come out in seed order whatever the threads do).
RunEnd PlayAll(const Options& o, const Root& root, long long count,
               const std::function<batch::MatchPlan(long long)>& plan_of,
               const std::function<void(const batch::MatchOutcome&)>& take) {
  std::mutex mu;
  std::condition_variable room;
  std::map<long long, batch::MatchOutcome> waiting;
  long long next_out = 0;
  long long cut = count;  // outcomes from here on are not handed over
  std::string failure;
  std::atomic<long long> next{0};
  std::atomic<bool> failed{false};
  const long long window = 64LL * o.jobs;
  Progress progress(count);
  auto stopping = [&] { return failed || g_stop_signal != 0; };
  auto fail = [&](const std::string& why) {
    std::lock_guard<std::mutex> lock(mu);
    if (failure.empty()) failure = why;
    failed = true;
    room.notify_all();
  };
  auto play = [&](long long i) {
    batch::MatchPlan plan = plan_of(i);
    batch::fs::path dir;
    if (!root.path.empty()) dir = root.path / ("seed-" + std::to_string(plan.seed));
    // Fix: a file --keep cannot write stops the run in one line (a full disk left 0-byte files).
    std::string error;
    if (!o.keep.empty() && !o.processes) {
      std::error_code ec;
      batch::fs::create_directories(dir, ec);
      if (ec) error = "cannot make " + dir.string() + ": " + ec.message();
      if (error.empty()) batch::WriteBytes(dir / "GAME.DAT", plan.game_dat, &error);
      plan.playlog = dir / "playlog.jsonl";
    }
    if (!error.empty()) return fail(error);
    batch::MatchOutcome out = o.processes ? batch::PlayInChild(plan, o.bin, dir) : batch::PlayInProcess(plan);
    if (!o.keep.empty() && !o.processes && out.failure.empty()) {
      batch::WriteBytes(dir / "GAM17.STS", out.saved_game, &out.failure);
    }
    if (root.made) {
      std::error_code ec;
      batch::fs::remove_all(dir, ec);
    }
    if (!out.failure.empty()) return fail(out.failure);
    out.saved_game.clear();
    std::lock_guard<std::mutex> lock(mu);
    // A `game` process ended by the signal that stops the run did not finish its match.
    if (g_stop_signal != 0 && (out.row.status == -SIGINT || out.row.status == -SIGTERM)) cut = std::min(cut, i);
    waiting.emplace(i, std::move(out));
    bool moved = false;
    for (auto it = waiting.find(next_out); next_out < cut && it != waiting.end(); it = waiting.find(next_out)) {
      take(it->second);
      waiting.erase(it);
      ++next_out;
      moved = true;
    }
    if (moved) {
      progress.Update(next_out);
      room.notify_all();
    }
  };
  auto worker = [&] {
    try {
      for (;;) {
        if (stopping()) return;
        const long long i = next++;
        if (i >= count) return;
        {
          // Keep the matches waiting for their turn few, whatever the run's length. A signal
          // cannot wake the wait, so it looks again now and then.
          std::unique_lock<std::mutex> lock(mu);
          while (!(i < next_out + window) && !stopping()) room.wait_for(lock, std::chrono::milliseconds(200));
          if (stopping()) return;
        }
        play(i);
      }
    } catch (const std::exception& e) {
      fail(std::string("a match could not be played: ") + e.what());
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < o.jobs && !stopping(); ++j) {
    try {
      threads.emplace_back(worker);
    } catch (const std::system_error& e) {
      // Fix: a thread the system refuses is one line, not std::terminate.
      fail("cannot start thread " + std::to_string(j + 1) + " of " + std::to_string(o.jobs) + ": " + e.what() +
           " (try fewer --jobs)");
    }
  }
  for (auto& t : threads) t.join();
  progress.Done();
  RunEnd end;
  end.taken = next_out;
  end.signal = g_stop_signal;
  end.failure = failure;
  return end;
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

// Fix: the report went where it was sent; a full disk or a closed pipe fails the run.
bool ReportWritten(std::FILE* report) {
  errno = 0;
  if (std::fflush(report) == 0 && !std::ferror(report)) return true;
  if (report != stderr) {
    std::fprintf(stderr, "fieldcall-batch: writing the summary to standard output failed: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
  }
  return false;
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
  std::FILE* report = o.figures == "-" ? stderr : stdout;
  summary.Print(report, "rows of " + files);
  const bool figures_ok = WriteFigures(o.figures, summary);
  return ReportWritten(report) && figures_ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  batch::Args args(argc, argv, "fieldcall-batch", kUsage);
  Options o = ParseArgs(args);
  if (!o.summary_from.empty()) return SummaryFrom(o);
  if (o.processes && !batch::fs::exists(o.bin / "game")) args.Refuse("no game program in " + o.bin.string() + " (use --bin)");
  batch::LeagueFiles league;
  std::string error;
  const bool need_league = o.game_dat.empty() && !o.random_ratings;
  if (need_league && !league.Load(o.league_dir, &error)) {
    const bool missing = !batch::fs::exists(o.league_dir / "TMDO.DAT") || !batch::fs::exists(o.league_dir / "TMDD.DAT");
    args.Refuse(error + (missing ? " (--bin DIR says where they are)" : ""));
  }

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
    s.drives = !o.drives.empty();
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

  RowSink<batch::MatchRow> csv(o.csv, true, batch::RowTable()), jsonl(o.jsonl, false, batch::RowTable());
  RowSink<batch::DriveRow> drives(o.drives, o.drives_csv, batch::DriveTable());
  const Root root = MakeRoot(o);
  std::FILE* report = csv.on_stdout() || jsonl.on_stdout() || o.figures == "-" ? stderr : stdout;
  batch::Summary summary;
  std::vector<batch::SeasonTable> seasons(static_cast<std::size_t>(o.seasons));
  std::vector<batch::Playoffs> playoffs;
  playoffs.reserve(seasons.size());
  batch::MatchupTable matchups;
  std::vector<std::string> problems;
  long long problem_lines = 0;
  const long long planned = count + static_cast<long long>(o.seasons) * batch::Playoffs::kMatches;
  double match_wall = 0;
  const auto start = std::chrono::steady_clock::now();
  auto take = [&](const batch::MatchOutcome& out) {
    const batch::MatchRow& row = out.row;
    csv.Write(row);
    jsonl.Write(row);
    for (const batch::DriveRow& d : out.drives) drives.Write(d);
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
  StopOnSignals();
  RunEnd end = PlayAll(o, root, count, plan_of, take);
  // The playoffs of every season, round by round, on the seeds after the regular seasons'.
  for (const batch::SeasonTable& table : seasons) playoffs.emplace_back(table);
  long long next_seed = o.seed + count;
  for (int r = 1; r <= batch::Playoffs::kRounds && o.seasons && !end.signal && end.failure.empty(); ++r) {
    std::vector<std::pair<int, batch::Playoffs::Match>> round;  // season, match
    for (std::size_t k = 0; k < playoffs.size(); ++k) {
      for (const batch::Playoffs::Match& m : playoffs[k].Round(r)) round.emplace_back(static_cast<int>(k) + 1, m);
    }
    const RunEnd round_end = PlayAll(o, root, static_cast<long long>(round.size()), [&](long long i) {
      const auto& [season, m] = round[static_cast<std::size_t>(i)];
      batch::MatchPlan plan = plan_for(next_seed + i, m.visitor, m.home, m.home_field);
      plan.season = season;
      plan.round = r;
      return plan;
    }, take);
    end.taken += round_end.taken;
    end.signal = round_end.signal;
    end.failure = round_end.failure;
    next_seed += static_cast<long long>(round.size());
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Both files are closed, whichever fails.
  const bool csv_ok = csv.Close();
  const bool jsonl_ok = jsonl.Close();
  const bool drives_ok = drives.Close();
  // The root serves every round of the run; it goes when the last one is done.
  if (root.made) {
    std::error_code ec;
    batch::fs::remove_all(root.path, ec);
  }
  if (!end.failure.empty()) {
    std::fprintf(stderr, "fieldcall-batch: %s\n", end.failure.c_str());
    return 2;
  }
  bool ok = csv_ok && jsonl_ok && drives_ok && WriteFigures(o.figures, summary);

  summary.Print(report, Describe(o));
  if (o.seasons == 1 && !end.signal) {
    std::fprintf(report, "\n");
    seasons.front().Print(report);
    std::fprintf(report, "\n");
    playoffs.front().Print(report);
  } else if (o.seasons > 1 && !end.signal) {
    batch::SeasonsTable all;
    for (std::size_t k = 0; k < seasons.size(); ++k) all.AddSeason(seasons[k], playoffs[k]);
    std::fprintf(report, "\n");
    all.Print(report);
  }
  if (o.matchups && !end.signal) matchups.Print(report);
  if (!problems.empty()) {
    std::fprintf(report, "\nproblems (FIELDCALL_SEED=n, keys CNXH + X...)\n");
    for (const std::string& p : problems) std::fprintf(report, "%s\n", p.c_str());
    if (problem_lines > 500) std::fprintf(report, "  ... and %lld more\n", problem_lines - 500);
  }
  if (end.signal) {
    std::fprintf(report, "\nstopped by %s after %lld of %lld matches: the summary and rows hold those %lld\n",
                 end.signal == SIGINT ? "SIGINT" : "SIGTERM", end.taken, planned, end.taken);
  }
  ok = ReportWritten(report) && ok;
  std::fprintf(stderr, "%lld matches in %.2f s on %d thread%s (%s): %.0f matches a second, %.2f ms a match\n",
               end.taken, wall, o.jobs, o.jobs == 1 ? "" : "s", o.processes ? "a process each" : "in-process",
               static_cast<double>(end.taken) / wall, 1000 * match_wall / static_cast<double>(std::max(1LL, end.taken)));
  if (end.signal) return 128 + end.signal;
  ok = ok && summary.matches() == summary.finished() && problem_lines == 0;
  return ok ? 0 : 1;
}
