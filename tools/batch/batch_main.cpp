// fieldcall-batch: plays many seeded computer-against-computer games of `game` headless and
// prints league figures (scoring, plays, rushing and passing, kicking, fouls, game length) and
// every broken whole-game invariant with the seed that shows it.
//
//   fieldcall-batch [--games N] [--seed S] [--jobs J] [--bin DIR] [--clubs V,H] [--home-field]
//                   [--draw] [--f9 S] [--game-dat FILE | --random-ratings] [--keep DIR]
//
// --f9 S presses F9 every S seconds of program time, so the game saves before most snaps and
// every save is checked (a save that fails is reported).
// Each game runs in a temporary directory holding GAME.DAT (made from the league files of the
// bin directory: clubs chosen from the seed unless --clubs is given). FIELDCALL_SEED=n with the
// keys CNXH and spare X reproduces any game.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/batch/game_check.h"
#include "tools/batch/match_runner.h"

namespace {

// Several defaults double as "not given": jobs 0 and an empty bin are filled in by ParseArgs,
// while visitor 0 lets PlayOne pick the clubs from the seed. The option --clubs accepts only 1 to
// 30, so 0 cannot come from the command line.
struct Options {
  int games = 100;
  long long seed = 1;
  int jobs = 0;
  batch::fs::path bin;
  int visitor = 0, home = 0;
  bool home_field = false;
  bool draw = false;
  int f9_s = 0;  // > 0: F9 every that many seconds of program time
  std::string game_dat;  // --game-dat: the bytes of a GAME.DAT to use for every game
  bool random_ratings = false;  // --random-ratings: every rating drawn over its whole scale
  batch::fs::path keep;
};

// Ends with status 2, which keeps a bad command line apart from the 1 that main returns when a
// game had problems.
[[noreturn]] void Usage(const std::string& why) {
  std::fprintf(stderr,
               "fieldcall-batch: %s\n"
               "usage: fieldcall-batch [--games N] [--seed S] [--jobs J] [--bin DIR] [--clubs V,H]\n"
               "                       [--home-field] [--draw] [--f9 S] [--game-dat FILE | --random-ratings]\n"
               "                       [--keep DIR]\n",
               why.c_str());
  std::exit(2);
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  // Takes i by reference and moves it on to the value, so the loop's own ++i then steps to the
  // next option: with --games at 1, i becomes 2 here and 3 at the next turn.
  auto value = [&](int& i) -> std::string {
    if (i + 1 >= argc) Usage(std::string(argv[i]) + " needs a value");
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--games") {
      o.games = std::atoi(value(i).c_str());
    } else if (a == "--seed") {
      o.seed = std::atoll(value(i).c_str());
    } else if (a == "--jobs") {
      o.jobs = std::atoi(value(i).c_str());
    } else if (a == "--bin") {
      o.bin = value(i);
    } else if (a == "--clubs") {
      std::string v = value(i);
      if (std::sscanf(v.c_str(), "%d,%d", &o.visitor, &o.home) != 2 || o.visitor < 1 || o.visitor > 30 ||
          o.home < 1 || o.home > 30) {
        Usage("--clubs wants two records 1..30, as 1,4");
      }
    } else if (a == "--home-field") {
      o.home_field = true;
    } else if (a == "--draw") {
      o.draw = true;
    } else if (a == "--game-dat") {
      std::string path = value(i);
      o.game_dat = batch::ReadBytes(path);
      // An empty game_dat means "not given" to PlayOne and Report, so an empty file has to stop
      // here as an unreadable one does.
      if (o.game_dat.empty()) Usage("cannot read " + path);
    } else if (a == "--random-ratings") {
      o.random_ratings = true;
    } else if (a == "--f9") {
      o.f9_s = std::atoi(value(i).c_str());
      if (o.f9_s < 1) Usage("--f9 wants a number of seconds");
    } else if (a == "--keep") {
      o.keep = value(i);
    } else {
      Usage("unknown argument " + a);
    }
  }
  // atoi gives 0 for text that is no number, so "--games many" ends here too.
  if (o.games < 1) Usage("--games must be at least 1");
  // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed or
  // no game would be played.
  if (o.jobs < 1) o.jobs = std::max(1u, std::thread::hardware_concurrency());
  if (o.bin.empty()) {
    char self[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it. If the
    // call fails, bin stays empty and BinDir gets the empty path.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
      self[n] = 0;
      o.bin = batch::fs::path(self).parent_path();
    }
    o.bin = batch::BinDir(o.bin);
  }
  return o;
}

// The result of one game. One worker fills it in PlayOne, and Report reads it after the workers
// have been joined. An empty problems list is what counts as a good game.
struct GameOutcome {
  long long seed = 0;
  int visitor = 0, home = 0;
  batch::RunResult run;
  std::vector<batch::Action> log;
  batch::SavedFile saved;
  batch::GameFacts facts;
  std::vector<std::string> problems;
  // Kicking and length figures from the play log (which is not kept: thousands of games).
  double program_s = 0;  // program time at the end (the trace's END line)
  double actions = 0, plays = 0, kickoffs = 0, touchbacks = 0, onside = 0, pats = 0, pats_good = 0;
  double fg_tried[4] = {}, fg_made[4] = {};
};

// Field goals by distance: under 30, 30-39, 40-49, 50 and more.
int Band(float distance) {
  if (distance < 30) return 0;
  if (distance < 40) return 1;
  if (distance < 50) return 2;
  return 3;
}

// Adds the play log's counts to g, so it has to run while g.log is still filled. A comparison adds
// 1 when true and 0 when false.
void CountActions(GameOutcome& g) {
  g.actions = static_cast<double>(g.log.size());
  for (const batch::Action& a : g.log) {
    g.plays += a.kind == "scrimmage";
    if (a.kind == "kick-off") {
      ++g.kickoffs;
      // The onside flag is set inside the kick, after the snap group: a short kick is one.
      bool short_kick = a.result.F("KickDistance") < 30;
      g.onside += short_kick;
      float x = a.end.F("BallNewX");
      // A short kick is left out even if nobody returned it, so a kick counts as onside or as a
      // touchback but not both. Report relies on this when it takes the onside kicks out of the
      // divisor.
      if (a.result.F("KickoffReturnYards") == 0 && !short_kick && (x == 199 || x == 439)) ++g.touchbacks;
    }
    if (a.kind == "place kick") {
      if (a.snap.F("PatTry") == 1) {
        ++g.pats;
        g.pats_good += a.result.F("KickGood") == 1;
      } else {
        // The band goes by the yards to goal plus 17: 12 yards to goal make 29 and fall in band 0,
        // 13 make 30 and fall in band 1.
        int b = Band(17 + a.snap.F("YardsToGoal"));
        ++g.fg_tried[b];
        g.fg_made[b] += a.result.F("KickGood") == 1;
      }
    }
  }
}

// GAME.DAT with every rating drawn from the seed over the whole scale the reader accepts, to
// look for ratings that break a match.
std::string RandomGameDat(long long seed) {
  // The seed alone fixes the generator's start, so the same seed gives the same ratings again. The
  // arithmetic is unsigned because it is meant to wrap, which is undefined for signed integers.
  std::uint64_t state = static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 12345;
  auto next = [&] {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The shift by 40 leaves 24 bits, as many as a float holds exactly. Dividing by 2^24 therefore
    // cannot round up to 1: the largest result is 16777215/16777216.
    return static_cast<float>((z ^ (z >> 31)) >> 40) / 16777216.0f;  // [0, 1)
  };
  setup::GameDat g;
  g.name1 = "RND";
  g.name2 = "DOM";
  g.code1 = 1;
  g.code2 = 2;
  for (int t = 0; t < 2; ++t) {
    // Ratings are numbered from 1 for the setup functions but stored from 0, hence k - 1 below.
    for (int k = 1; k <= setup::kRatings; ++k) {
      const std::string scale = setup::RatingScaleText(k);
      float v = next();
      // A draw of 0.5 becomes 50 on the first scale and 54.5 on the second; for other scale texts
      // the draw stays between 0 and 1.
      if (scale == "0 to 100") v = 100 * v;
      if (scale == "9 to 100") v = 9 + 91 * v;
      if (!setup::RatingOnScale(k, v)) v = 0.5f;  // a field-goal rate of 0 is off its scale
      g.rating[t][k - 1] = v;
    }
  }
  return setup::GameDatBytes(g);
}

// Plays and checks one game. Workers call it at the same time, so it only reads the shared options
// and writes to its own result and the directory it was given. Failures are collected in problems
// rather than stopping the batch.
GameOutcome PlayOne(const Options& o, long long seed, const batch::fs::path& dir) {
  GameOutcome g;
  g.seed = seed;
  if (o.visitor) {
    g.visitor = o.visitor;
    g.home = o.home;
  } else {
    batch::ClubsForSeed(seed, &g.visitor, &g.home);
  }
  std::string error;
  // Random ratings win over a given GAME.DAT, and that wins over a file made for the two clubs.
  // Only the last way sets error, which the empty check below reports.
  std::string dat = o.random_ratings   ? RandomGameDat(seed)
                    : o.game_dat.empty() ? batch::GameDatFor(o.bin, g.visitor, g.home, o.home_field, &error)
                                         : o.game_dat;
  if (dat.empty()) {
    g.problems.push_back(error);
    return g;
  }
  batch::fs::create_directories(dir);
  batch::WriteBytes(dir / "GAME.DAT", dat);
  batch::RunOptions run;
  run.bin = o.bin;
  run.dir = dir;
  run.seed = seed;
  run.draw = o.draw;
  run.trace = true;
  if (o.f9_s > 0) {
    // F9 all through each period (a period lasts a few hundred seconds of program time),
    // then the key of its statistics screen.
    run.keys = "CNXH";
    // The script covers eight periods. With --f9 60, t runs 0, 60 and so on to 360, giving seven
    // waits with F9, or 420 seconds, before the period's X. An interval of 400 or more still gives
    // one F9 a period.
    for (int period = 0; period < 8; ++period) {
      for (int t = 0; t < 400; t += o.f9_s) run.keys += "{wait " + std::to_string(o.f9_s) + "}{F9}";
      run.keys += "X";
    }
    run.keys += std::string(20, 'X');
  }
  g.run = batch::RunMatch(run);
  if (g.run.timed_out) g.problems.push_back("did not end within " + batch::Num(static_cast<float>(run.timeout_s)) + " s");
  // Only the first line of the error output goes into the report. Without a line end, find returns
  // npos and substr takes the whole text.
  if (g.run.status != 0) {
    std::string first = g.run.err.substr(0, g.run.err.find('\n'));
    g.problems.push_back("exit status " + std::to_string(g.run.status) +
                         (g.run.signal ? " (signal " + std::to_string(g.run.signal) + ")" : "") +
                         (first.empty() ? "" : ": " + first));
  }
  // Each hit is widened to its whole line: back to the character after the previous line end, or
  // to 0 on the first line, and forward to the next line end or the end of the text. The search
  // then resumes one character on, so it cannot find the same hit twice.
  for (std::size_t at = 0; (at = g.run.err.find("not saved", at)) != std::string::npos; ++at) {
    std::size_t from = g.run.err.rfind('\n', at);
    from = from == std::string::npos ? 0 : from + 1;
    g.problems.push_back("a save failed: " + g.run.err.substr(from, g.run.err.find('\n', at) - from));
  }
  std::string log_error;
  g.log = batch::ParsePlayLog(g.run.PlayLog(), &log_error);
  if (!log_error.empty()) g.problems.push_back(log_error);
  g.saved = batch::ParseSavedFile(g.run.SavedGame());
  // The final save and the invariants are checked only after a normal exit. A run that failed is
  // already in problems, and its log may stop in mid-game.
  if (g.run.status == 0) {
    if (!g.saved.ok || !g.saved.Over()) g.problems.push_back("GAM17.STS at the end is not a finished game's file");
    for (const std::string& p : batch::CheckGame(g.log, &g.saved, true, &g.facts)) g.problems.push_back(p);
  }
  // Has to come before the log is cleared below.
  CountActions(g);
  {
    const std::string trace = g.run.Trace();
    // The last END line starts with the program time. From its tab the search goes back to the
    // preceding line end, and atof reads from there up to the tab: "812.5", tab, "END" gives
    // 812.5. Without an END line program_s stays 0.
    std::size_t end = trace.rfind("\tEND\t");
    if (end != std::string::npos) {
      std::size_t start = trace.rfind('\n', end);
      g.program_s = std::atof(trace.c_str() + (start == std::string::npos ? 0 : start + 1));
    }
    // Deleted for every game that was run, so a directory kept with --keep holds no trace.
    batch::fs::remove(dir / "trace.txt");
  }
  // clear alone would keep the vector's capacity, and one outcome per game stays in memory until
  // the report; shrink_to_fit asks for that memory back.
  g.log.clear();
  g.log.shrink_to_fit();
  g.run.err.clear();
  return g;
}

// Widens the saved floats so that the league totals add up in double.
double D(float v) { return static_cast<double>(v); }

// Gives 0 for an empty divisor, so a field-goal band nobody tried prints 0.0% instead of a NaN.
double Ratio(double a, double b) { return b == 0 ? 0 : a / b; }

// Goes over the games twice: first to add up the figures of the finished ones, then to list the
// problems of all of them, finished or not.
void Report(const Options& o, const std::vector<GameOutcome>& games) {
  std::map<int, int> status;
  int finished = 0, overtime = 0;
  double points = 0, actions = 0, plays = 0, wall = 0, periods = 0, program_s = 0;
  double rushes = 0, rush_yards = 0, attempts = 0, completions = 0, pass_yards = 0, sacks = 0, sack_yards = 0;
  double interceptions = 0, fumbles_lost = 0, punts = 0, punt_yards = 0, fouls = 0, foul_yards = 0;
  double first_downs = 0, kickoffs = 0, touchbacks = 0, onside = 0, pats = 0, pats_good = 0;
  double fg_tried[4] = {}, fg_made[4] = {};
  double home_wins = 0, margin = 0;
  for (const GameOutcome& g : games) {
    // Signals are stored as negative keys so that they share one map with the exit codes without
    // colliding: signal 11 becomes -11, apart from exit status 11.
    status[g.run.signal ? -g.run.signal : g.run.status]++;
    // Added before failed games are skipped, which is why the wall time below is divided by all
    // games and not by the finished ones.
    wall += g.run.wall_s;
    if (g.run.status != 0 || !g.saved.ok) continue;
    ++finished;
    const batch::SavedFile& s = g.saved;
    // A final Quarter of 5 counts as four periods and no overtime; 6 counts as five periods and
    // one overtime game.
    periods += D(s.Quarter() - 1);
    overtime += s.Quarter() > 5;
    points += D(s.Score(1, 7) + s.Score(2, 7));
    // Side 1 is the visitor and side 2 the home club. A tie adds nothing here, so it lowers the
    // home win percentage.
    home_wins += s.Score(2, 7) > s.Score(1, 7);
    margin += D(std::fabs(s.Score(2, 7) - s.Score(1, 7)));
    // Both sides go into the same totals, so the figures per team are divided by team_games, twice
    // the number of games.
    for (int t = 1; t <= 2; ++t) {
      first_downs += D(s.Stat(t, 1));
      rushes += D(s.Stat(t, 2));
      rush_yards += D(s.Stat(t, 3));
      completions += D(s.Stat(t, 4));
      attempts += D(s.Stat(t, 5));
      interceptions += D(s.Stat(t, 6));
      sacks += D(s.Stat(t, 7));
      sack_yards += D(s.Stat(t, 8));
      pass_yards += D(s.Stat(t, 9));
      punts += D(s.Stat(t, 10));
      punt_yards += D(s.Stat(t, 11));
      fouls += D(s.Stat(t, 14));
      foul_yards += D(s.Stat(t, 15));
      fumbles_lost += D(s.Stat(t, 16));
    }
    actions += g.actions;
    plays += g.plays;
    program_s += g.program_s;
    kickoffs += g.kickoffs;
    touchbacks += g.touchbacks;
    onside += g.onside;
    pats += g.pats;
    pats_good += g.pats_good;
    for (int b = 0; b < 4; ++b) {
      fg_tried[b] += g.fg_tried[b];
      fg_made[b] += g.fg_made[b];
    }
  }
  // At least 1, so that a batch without a finished game prints zeros instead of dividing by zero.
  const double n = std::max(1, finished);
  const double team_games = 2 * n;
  // The string built for the clubs text is a temporary that lives until the end of this whole
  // statement, so its c_str() is still valid while printf reads it.
  std::printf("FIELDCALL batch: %d games, seeds %lld..%lld, %s, %s\n", static_cast<int>(games.size()), o.seed,
              o.seed + static_cast<long long>(games.size()) - 1,
              o.random_ratings    ? "ratings drawn from the seed"
              : !o.game_dat.empty() ? "the GAME.DAT given"
              : o.visitor         ? ("clubs " + std::to_string(o.visitor) + " at " + std::to_string(o.home)).c_str()
                                  : "clubs from the seed",
              o.draw ? "drawing on" : "drawing off");
  if (o.f9_s > 0) std::printf("F9 every %d s of program time\n", o.f9_s);
  std::printf("exit status:");
  // The map is sorted by key, so signals, being negative, come before the exit codes.
  for (auto [code, count] : status) {
    if (code < 0) std::printf("  signal %d: %d", -code, count);
    else std::printf("  %d: %d", code, count);
  }
  std::printf("\n\nper team and game (%d finished games)\n", finished);
  std::printf("  points              %6.1f   (game %.1f, margin %.1f, home wins %.0f%%)\n", points / team_games,
              points / n, margin / n, 100 * home_wins / n);
  std::printf("  first downs         %6.1f\n", first_downs / team_games);
  std::printf("  rushes              %6.1f   %.2f yards each\n", rushes / team_games, Ratio(rush_yards, rushes));
  std::printf("  passes              %6.1f   %.1f%% complete, %.2f yards an attempt, %.1f a completion\n",
              attempts / team_games, 100 * Ratio(completions, attempts), Ratio(pass_yards, attempts),
              Ratio(pass_yards, completions));
  std::printf("  sacks               %6.2f   %.2f yards each\n", sacks / team_games, Ratio(sack_yards, sacks));
  std::printf("  interceptions       %6.2f   fumbles lost %.2f\n", interceptions / team_games, fumbles_lost / team_games);
  std::printf("  punts               %6.2f   %.1f yards each\n", punts / team_games, Ratio(punt_yards, punts));
  std::printf("  fouls               %6.2f   %.1f yards\n", fouls / team_games, foul_yards / team_games);
  std::printf("\nkicking\n");
  // Ten kick-offs with two short ones and four touchbacks give 4 of 8, or 50%.
  std::printf("  kick-offs %.0f: touchbacks %.1f%% of the long ones, %.0f short (onside)\n", kickoffs,
              100 * Ratio(touchbacks, kickoffs - onside), onside);
  std::printf("  points-after %.0f: %.1f%% good\n", pats, 100 * Ratio(pats_good, pats));
  // The order has to match the numbers Band returns.
  const char* bands[4] = {"under 30", "30-39", "40-49", "50+"};
  for (int b = 0; b < 4; ++b) {
    std::printf("  field goals %-8s %4.0f tried, %5.1f%% good\n", bands[b], fg_tried[b], 100 * Ratio(fg_made[b], fg_tried[b]));
  }
  std::printf("\ngame length\n");
  std::printf("  scrimmage plays %.1f, actions %.1f, periods %.2f, overtime games %d\n", plays / n, actions / n,
              periods / n, overtime);
  std::printf("  program time %.1f minutes a game (%s)\n", program_s / n / 60,
              o.draw ? "as a player sees it at normal speed" : "drawing off: without the animations' waits");
  std::printf("  wall time %.2f s a game\n", Ratio(wall, static_cast<double>(games.size())));
  int broken = 0;
  for (const GameOutcome& g : games) {
    if (g.problems.empty()) continue;
    // broken counts games, not problems. It is still 0 at the first bad game, so the heading is
    // printed once, and not at all when there are none.
    if (broken++ == 0) std::printf("\nproblems (FIELDCALL_SEED=n, keys CNXH + X...)\n");
    for (const std::string& p : g.problems) {
      std::printf("  seed %lld (clubs %d at %d): %s\n", g.seed, g.visitor, g.home, p.c_str());
    }
  }
  std::printf("\n%d of %d games without problems\n", static_cast<int>(games.size()) - broken,
              static_cast<int>(games.size()));
}

}  // namespace

int main(int argc, char** argv) {
  Options o = ParseArgs(argc, argv);
  // Checked before any directory is made, so a wrong --bin gives one message instead of a failure
  // for each game.
  if (!batch::fs::exists(o.bin / "game")) Usage("no game program in " + o.bin.string() + " (use --bin)");
  batch::fs::path root = o.keep.empty() ? batch::MakeTempDir("fieldcall-batch") : o.keep;
  batch::fs::create_directories(root);
  // Sized in full before the workers start. Each worker writes to different elements and the
  // vector does not grow meanwhile, so no lock is needed.
  std::vector<GameOutcome> games(static_cast<std::size_t>(o.games));
  std::vector<std::thread> workers;
  std::atomic_int next{0};
  for (int j = 0; j < o.jobs; ++j) {
    workers.emplace_back([&] {
      // The atomic next++ hands out each index once, whichever worker is free. With three games
      // and two jobs, 0, 1 and 2 are played, then the workers draw 3 and 4 and stop.
      for (int i; (i = next++) < o.games;) {
        long long seed = o.seed + i;
        // The place in games follows the seed and not the order of finishing, so the report lists
        // games by seed. A directory per seed keeps parallel games from overwriting each other's
        // GAME.DAT.
        games[static_cast<std::size_t>(i)] = PlayOne(o, seed, root / ("seed-" + std::to_string(seed)));
      }
    });
  }
  // Report reads every outcome without a lock, so all workers must have ended first.
  for (auto& w : workers) w.join();
  Report(o, games);
  // Only the temporary root is removed; a directory named with --keep stays.
  if (o.keep.empty()) batch::fs::remove_all(root);
  bool all_good = std::all_of(games.begin(), games.end(), [](const GameOutcome& g) { return g.problems.empty(); });
  return all_good ? 0 : 1;
}
