// Whole matches and plays (make bench): in-process with drawing off, with drawing on (virtual
// clock), and one `game` process a match, the reference the batch used to be.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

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

void Match(benchmark::State& state, bool draw, bool check = true) {
  long long seed = 1;
  for (auto _ : state) {
    batch::MatchPlan plan = Plan(seed++, draw);
    plan.check = check;
    benchmark::DoNotOptimize(batch::PlayInProcess(plan).row.total[0]);
  }
  state.counters["matches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The batch's unit of work: a match in-process, nothing drawn, its row and checks.
void BM_MatchInProcessDrawingOff(benchmark::State& state) { Match(state, false); }
BENCHMARK(BM_MatchInProcessDrawingOff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchInProcessDrawingOff)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(14);

// The same without the whole-game checks (--no-check): the match and its row alone.
void BM_MatchInProcessDrawingOffNoChecks(benchmark::State& state) { Match(state, false, false); }
BENCHMARK(BM_MatchInProcessDrawingOffNoChecks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every frame drawn into the emulated screen, the waits passing at once on the virtual clock.
void BM_MatchInProcessDrawingOn(benchmark::State& state) { Match(state, true); }
BENCHMARK(BM_MatchInProcessDrawingOn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: one `game` process a match, its play log and trace read back.
void BM_MatchProcessPerMatch(benchmark::State& state) {
  const batch::fs::path root = batch::MakeTempDir("fieldcall-bench");
  long long seed = 1;
  for (auto _ : state) {
    const batch::fs::path dir = root / std::to_string(seed);
    benchmark::DoNotOptimize(batch::PlayInChild(Plan(seed++, false), batch::BuildBinDir(), dir).row.total[0]);
    batch::fs::remove_all(dir);
  }
  batch::fs::remove_all(root);
  state.counters["matches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchProcessPerMatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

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
  using Clock = std::chrono::steady_clock;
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
