// Whole matches and plays (make bench): in-process with drawing off, with drawing on (virtual
// clock), and one `game` process a match, the reference the batch used to be. The batch's
// targets are shown beside a baseline measured in the same run: matches a second on one core
// against a `game` process a match, 14 threads against one, and the peak memory of a million
// matches (a batch run of its own) against a thousand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "match/driver/play_log.h"
#include "match/driver/game.h"
#include "match/state/state.h"
#include "screen/program.h"
#include "tools/batch/league_play.h"
#include "tools/batch/play_match.h"

namespace {

const batch::LeagueFiles& League() {
  static const batch::LeagueFiles league = [] {
    batch::LeagueFiles l;
    std::string error;
    if (!l.Load(batch::BuildBinDir(), &error)) std::fprintf(stderr, "%s\n", error.c_str());
    return l;
  }();
  return league;
}

batch::MatchPlan Plan(long long seed, bool draw) {
  batch::MatchPlan s;
  s.seed = seed;
  batch::LeagueClubsForSeed(seed, &s.visitor, &s.home);
  s.home_field = true;
  s.game_dat = League().GameDat(s.visitor, s.home, true);
  s.draw = draw;
  return s;
}

// Matches a second of the runs the ratios are taken against, measured earlier in this run.
double g_process_rate = 0;     // one `game` process a match
double g_one_thread_rate = 0;  // in-process, drawing off, one thread

// Sets matches/s from the matches every thread played in elapsed_s of real time, and the ratio
// to `baseline` (when it was measured) as `ratio`. Each thread sets the same values: averaged.
double Rates(benchmark::State& state, double elapsed_s, double baseline, const char* ratio) {
  const double rate = static_cast<double>(state.iterations()) * state.threads() / elapsed_s;
  state.counters["matches/s"] = benchmark::Counter(rate, benchmark::Counter::kAvgThreads);
  if (baseline > 0) state.counters[ratio] = benchmark::Counter(rate / baseline, benchmark::Counter::kAvgThreads);
  return rate;
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Match(benchmark::State& state, bool draw, bool check = true) {
  long long seed = 1;
  const auto start = Clock::now();
  for (auto _ : state) {
    batch::MatchPlan plan = Plan(seed++, draw);
    plan.check = check;
    benchmark::DoNotOptimize(batch::PlayInProcess(plan).row.total[0]);
  }
  const double elapsed = Since(start);
  if (state.threads() == 1 && !draw && check) {
    g_one_thread_rate = Rates(state, elapsed, g_process_rate, "x process a match");
  } else if (!draw && check) {
    Rates(state, elapsed, g_one_thread_rate, "x one thread");
  } else {
    Rates(state, elapsed, 0, "");
  }
}

// The reference, first: one `game` process a match, its play log and trace read back.
void BM_MatchProcessPerMatch(benchmark::State& state) {
  const batch::fs::path root = batch::MakeTempDir("fieldcall-bench");
  long long seed = 1;
  const auto start = Clock::now();
  for (auto _ : state) {
    const batch::fs::path dir = root / std::to_string(seed);
    benchmark::DoNotOptimize(batch::PlayInChild(Plan(seed++, false), batch::BuildBinDir(), dir).row.total[0]);
    batch::fs::remove_all(dir);
  }
  g_process_rate = Rates(state, Since(start), 0, "");
  batch::fs::remove_all(root);
}
BENCHMARK(BM_MatchProcessPerMatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

// The batch's unit of work: a match in-process, nothing drawn, its row and checks; on one
// thread (against a process a match), then on 14 (against one).
void BM_MatchInProcessDrawingOff(benchmark::State& state) { Match(state, false); }
BENCHMARK(BM_MatchInProcessDrawingOff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchInProcessDrawingOff)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(14);

// The same without the whole-game checks (--no-check): the match and its row alone.
void BM_MatchInProcessDrawingOffNoChecks(benchmark::State& state) { Match(state, false, false); }
BENCHMARK(BM_MatchInProcessDrawingOffNoChecks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every frame drawn into the emulated screen, the waits passing at once on the virtual clock.
void BM_MatchInProcessDrawingOn(benchmark::State& state) { Match(state, true); }
BENCHMARK(BM_MatchInProcessDrawingOn)->Unit(benchmark::kMillisecond)->UseRealTime();

// A run of fieldcall-batch of its own, its output thrown away: its peak resident memory and
// its time.
struct BatchRun {
  double peak_mb = 0, wall_s = 0;
  bool ok = false;
};
BatchRun RunBatch(long long games) {
  const std::string bin = (batch::BuildBinDir() / "fieldcall-batch").string();
  const std::string count = std::to_string(games);
  std::vector<const char*> argv = {bin.c_str(), "--games", count.c_str(), "--jobs", "14", "--league", "--home-field",
                                   nullptr};
  BatchRun run;
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::execv(bin.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  }
  run.wall_s = Since(start);
  return run;
}

// A million matches on 14 threads (FIELDCALL_BENCH_MATCHES sets another count): peak memory in
// MB, and as a ratio to a thousand matches, so that memory that grows with the run shows.
void BM_PeakMemoryMillionMatches(benchmark::State& state) {
  long long games = 1000000;
  if (const char* n = std::getenv("FIELDCALL_BENCH_MATCHES"); n && std::atoll(n) > 0) games = std::atoll(n);
  for (auto _ : state) {
    const BatchRun few = RunBatch(1000), many = RunBatch(games);
    if (!few.ok || !many.ok) state.SkipWithError("fieldcall-batch failed");
    state.counters["matches"] = static_cast<double>(games);
    state.counters["MB"] = many.peak_mb;
    state.counters["x 1000 matches"] = few.peak_mb > 0 ? many.peak_mb / few.peak_mb : 0;
    state.counters["matches/s"] = static_cast<double>(games) / many.wall_s;
  }
}
BENCHMARK(BM_PeakMemoryMillionMatches)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// One play of each kind, timed from its snap to its end inside whole in-process matches with
// drawing off: microseconds a play by kind.
class PlayTimer final : public match::PlayWatcher {
 public:
  void Snap(const match::MatchState&, const char* action) override {
    kind_ = action;
    start_ = Clock::now();
  }
  void Result(const match::MatchState&, float) override {}
  void End(const match::MatchState&) override {
    auto& [count, seconds] = by_kind[kind_];
    ++count;
    seconds += std::chrono::duration<double>(Clock::now() - start_).count();
  }
  std::map<std::string, std::pair<double, double>> by_kind;

 private:
  std::string kind_;
  Clock::time_point start_;
};

void BM_PlayOfEachKind(benchmark::State& state) {
  PlayTimer timer;
  long long seed = 1;
  for (auto _ : state) {
    batch::MatchPlan plan = Plan(seed++, false);
    screen::Settings s;
    s.seed = plan.seed;
    s.keys = plan.keys;
    s.draw = false;
    s.game_dat = plan.game_dat;
    s.save_sink = [](const std::string&) {};
    match::WatchPlaysOnThisThread(&timer);
    screen::RunProgramHere("game", s, match::RunGame);
    match::WatchPlaysOnThisThread(nullptr);
  }
  for (const auto& [kind, figures] : timer.by_kind) {
    state.counters[kind + " us"] = figures.first == 0 ? 0 : 1e6 * figures.second / figures.first;
  }
}
BENCHMARK(BM_PlayOfEachKind)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
