// fieldcall-soak: plays many matches of the `game` beside it (meant for the sanitizer build) and
// checks each one after every play, from its play log and saved game:
//   - computer against computer over many seeds and pairings, with and without the home-field
//     adjustment, and with teams at the edges of what the readers accept;
//   - random keys for both sides, F1 to F10 at any moment, waits between them;
//   - a match stopped part-way after saves (F9) and restarted from its saved game.
// After every play: the clock within its period, down 1 to 4 at every snap, the ball between
// the end lines, the score equal to its periods and to its scoring plays, statistics that add
// up; and the match ends (computer against computer and restarts). Any sanitizer report, a
// fatal stop, a crash or a run past its time limit is a finding.
//
//   fieldcall-soak [--matches N] [--seed S] [--jobs J] [--bin DIR] [--keep DIR]
//
// Match i plays seed S + i; the first seed is printed (drawn from the time when not given), and
// every finding names its seed: `fieldcall-soak --seed <seed> --matches 1` plays it again.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "match/state/geometry.h"
#include "screen/program.h"
#include "setup/game_file.h"
#include "setup/team_data.h"
#include "tools/batch/game_check.h"
#include "tools/batch/match_runner.h"
#include "tools/batch/options.h"
#include "tools/batch/random_league.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  long long matches = 1000;
  long long seed = -1;
  int jobs = 0;
  fs::path bin;
  fs::path keep;
};

const char* const kUsage = "fieldcall-soak [--matches N] [--seed S] [--jobs J] [--bin DIR] [--keep DIR]\n";

// A small deterministic generator per match, so a seed replays the same keys and teams.
using Random = batch::SplitMix64;

enum class Kind { Computer, EdgeTeams, RandomKeys, Restart };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Computer: return "computer";
    case Kind::EdgeTeams: return "edge teams";
    case Kind::RandomKeys: return "random keys";
    case Kind::Restart: return "restart";
  }
  return "?";
}

// Six in ten matches computer against computer (one of them with edge teams), two on random
// keys, two stopped and restarted.
Kind KindOf(long long seed) {
  switch (static_cast<int>(((seed % 10) + 10) % 10)) {
    case 0: case 1: case 2: case 3: case 4: return Kind::Computer;
    case 5: return Kind::EdgeTeams;
    case 6: case 7: return Kind::RandomKeys;
    default: return Kind::Restart;
  }
}

// Ratings at the edges of the GAME.DAT scales: each one at its bottom, its top or between.
std::string EdgeGameDat(Random& r) {
  const float code1 = static_cast<float>(r.Below(30) + 1);
  const float code2 = static_cast<float>(r.Below(30) + 1);
  return batch::MadeUpGameDat("LOW", code1, "TOP", code2, [&](int, int k) {
    const setup::RatingScale& scale = setup::ScaleOf(k);
    // FieldGoalRate must stay above 0: 0.01, or the smallest float there is.
    const float lo = scale.lo_open ? (r.Below(2) ? 0.01f : std::numeric_limits<float>::denorm_min()) : scale.lo;
    const float hi = setup::HomeFieldRating(k) && r.Below(2) == 0 ? setup::GameRatingTop(k) : scale.hi;
    const int pick = r.Below(5);
    const float v = pick < 2 ? lo : pick < 4 ? hi : lo + (hi - lo) * r.Unit();
    return setup::GameRatingOnScale(k, v) ? v : hi;
  });
}

// Keys a person might press anywhere: play codes, answers, function keys, waits.
// One key in 200 is F9 besides, when saves are wanted.
std::string RandomKeys(Random& r, int count, bool saves = false) {
  static const char kChars[] = "0123456789012345678901234567890123456789\r\r\r\rYNYNAHVTXCPD yn";
  std::string keys;
  for (int i = 0; i < count; ++i) {
    int pick = r.Below(100);
    if (saves && r.Below(200) == 0) {
      keys += "{F9}";
    } else if (pick < 6) {
      keys += "{F" + std::to_string(r.Below(10) + 1) + "}";
    } else if (pick < 9) {
      keys += "{wait " + std::to_string(r.Below(30)) + "." + std::to_string(r.Below(10)) + "}";
    } else {
      keys += kChars[r.Below(static_cast<int>(sizeof kChars) - 1)];
    }
  }
  return keys;
}

struct Outcome {
  long long seed = 0;
  Kind kind = Kind::Computer;
  std::vector<std::string> problems;
  int plays = 0;
};

// The checks the game-wide ones leave out: the ball between the end lines at every snap but a
// kick-off's (which has no spot yet) and after every scrimmage play (a place kick's ball ends
// where its flight does, beyond the posts), and a down of 1 to 4 at punts and field goals.
void CheckField(const std::vector<batch::Action>& log, std::vector<std::string>& problems) {
  auto on_field = [](float x) { return x >= match::kLeftEndLine && x <= match::kRightEndLine; };
  for (const batch::Action& a : log) {
    const std::string at = "play log line " + std::to_string(a.line) + ": ";
    if (a.kind != "kick-off" && !on_field(a.snap.F("BallX"))) {
      problems.push_back(at + a.kind + " snapped at x " + batch::Num(a.snap.F("BallX")) + ", beyond an end line");
    }
    if (a.kind == "scrimmage" && !on_field(a.end.F("BallNewX"))) {
      problems.push_back(at + "the ball ends at x " + batch::Num(a.end.F("BallNewX")) + ", beyond an end line");
    }
    // A try has no down (a foul on it lowers Down, the kick-off after it sets 1 again); every
    // other snap from scrimmage has one of 1 to 4.
    const float down = a.snap.F("Down");
    const bool try_kick = a.kind == "place kick" && a.snap.F("PatTry") == 1;
    if (a.kind != "kick-off" && !try_kick && !(down >= 1 && down <= 4)) {
      problems.push_back(at + a.kind + " snapped on down " + batch::Num(down));
    }
    if (problems.size() > 20) return;
  }
}

// One run of `game` on keys: its exit and what it left, checked. allow_unfinished: the keys may
// run out.
// given_back_before: for a restart, the seconds a defensive foul at 0:00 put back in the part
// before it (the restored times of possession hold them, the restart's play log does not).
// Returns the seconds put back in this run.
int CheckRun(const batch::RunResult& run, const std::string& keys, bool new_game, bool allow_unfinished, Outcome& out,
             const std::string& part, int given_back_before = 0) {
  const bool toggles = keys.find("{F1}") != std::string::npos || keys.find("{F2}") != std::string::npos;
  auto add = [&](const std::string& p) { out.problems.push_back(part + p); };
  if (run.timed_out) add("did not end within its time limit");
  if (run.signal) add("killed by signal " + std::to_string(run.signal));
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer"}) {
    std::size_t at = run.err.find(report);
    if (at != std::string::npos) {
      std::size_t from = run.err.rfind('\n', at);
      from = from == std::string::npos ? 0 : from + 1;
      add("sanitizer: " + run.err.substr(from, run.err.find('\n', at) - from));
      break;
    }
  }
  const bool finished = run.status == screen::kStatusOk;
  const bool ran_out = run.status == screen::kStatusExhausted;
  if (!finished && !(allow_unfinished && ran_out)) {
    add("exit status " + std::to_string(run.status) + ": " + run.err.substr(0, run.err.find('\n')));
  }
  std::string log_error;
  const std::vector<batch::Action> log = batch::ParsePlayLog(run.PlayLog(), &log_error);
  if (!log_error.empty()) add(log_error);
  out.plays += static_cast<int>(log.size());
  const std::string bytes = run.SavedGame();
  const batch::SavedFile saved = batch::ParseSavedFile(bytes);
  batch::GameFacts facts;
  if (finished && (!saved.ok || !saved.Over())) add("GAM17.STS at the end is not a finished game's file");
  if (!log.empty()) {
    // The saved game of a run that stopped is the last F9's, from before its last plays.
    for (const std::string& p : batch::CheckGame(log, finished ? &saved : nullptr, new_game, &facts)) {
      // F1 and F2 may hand a side to the computer while a person types its call (and back
      // again before the snap): who called is then not in the play log.
      if (p.find("computer defence called") != std::string::npos && toggles) continue;
      // Keys that run out at the try's call leave the touchdown as the log's last action.
      if (p.find("the play log ends with a touchdown") != std::string::npos && ran_out) continue;
      if (p.rfind("times of possession add to", 0) == 0 && given_back_before > 0) {
        const float played = 15.0f * (saved.Quarter() - 1) + static_cast<float>(facts.seconds_given_back) / 60.0f;
        const float top = saved.Stat(1, 24) + saved.Stat(2, 24);
        if (top >= played - 0.01f && top <= played + static_cast<float>(given_back_before) / 60.0f + 0.01f) continue;
      }
      add(p);
    }
  } else if (finished) {
    add("a finished match with an empty play log");
  }
  std::vector<std::string> field;
  CheckField(log, field);
  for (const std::string& p : field) add(p);
  return facts.seconds_given_back;
}

Outcome PlayOne(const Options& o, long long seed, const fs::path& dir) {
  Outcome out;
  out.seed = seed;
  out.kind = KindOf(seed);
  Random r = batch::StreamOf(seed, 0x1234567);
  std::string dat, error;
  std::error_code ec;
  if (fs::create_directories(dir, ec), ec) {
    out.problems.push_back("cannot make " + dir.string() + ": " + ec.message());
    return out;
  }
  if (out.kind == Kind::EdgeTeams) {
    dat = EdgeGameDat(r);
  } else {
    int visitor = 0, home = 0;
    batch::ClubsForSeed(seed, &visitor, &home);
    dat = batch::GameDatFor(o.bin, visitor, home, r.Below(2) == 0, &error);
  }
  if (dat.empty()) {
    out.problems.push_back(error);
    return out;
  }
  if (!batch::WriteBytes(dir / "GAME.DAT", dat, &error)) {
    out.problems.push_back(error);
    return out;
  }
  batch::RunOptions run;
  run.bin = o.bin;
  run.dir = dir;
  run.seed = seed;
  run.draw = r.Below(10) == 0;  // a tenth of the matches draw every animation
  run.timeout_s = 300;
  auto keys_file = [&](const batch::RunOptions& r2, const char* name) { batch::WriteBytes(dir / name, r2.keys); };
  switch (out.kind) {
    case Kind::Computer:
    case Kind::EdgeTeams:
      CheckRun(batch::RunMatch(run), run.keys, true, false, out, "");
      break;
    case Kind::RandomKeys: {
      static const char* kMethods[] = {"P", "H", "V", "C"};
      run.keys = std::string(kMethods[r.Below(4)]) + "NX" + (r.Below(2) ? "H" : "V") + RandomKeys(r, 1500 + r.Below(4000));
      keys_file(run, "keys.txt");
      CheckRun(batch::RunMatch(run), run.keys, true, true, out, "");
      break;
    }
    case Kind::Restart: {
      // Part-way: people on both sides and random keys with saves among them, until the keys
      // run out; then the saved game is restarted, computer against computer, to the end.
      run.keys = "PNXH" + RandomKeys(r, 300 + r.Below(1500), true);
      keys_file(run, "keys.txt");
      const int given_back = CheckRun(batch::RunMatch(run), run.keys, true, true, out, "before the restart: ");
      if (!fs::exists(dir / "GAM17.STS")) break;
      batch::RunOptions again = run;
      again.keys = "CY" + std::string(40, 'X');
      again.seed = seed + 1000003;
      fs::copy_file(dir / "GAM17.STS", dir / "GAM17.STS.before-restart", fs::copy_options::overwrite_existing);
      keys_file(again, "keys-restart.txt");
      CheckRun(batch::RunMatch(again), again.keys, false, false, out, "restart: ", given_back);
      break;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  batch::Args args(argc, argv, "fieldcall-soak", kUsage);
  while (args.Next()) {
    const std::string& a = args.arg();
    // Seeds stay below 2^62, so seed + match (and a restart's seed + 1000003) never overflows.
    if (a == "--matches") o.matches = args.Whole(1, 1LL << 40);
    else if (a == "--seed") o.seed = args.Whole(0, 1LL << 62);
    else if (a == "--jobs") o.jobs = static_cast<int>(args.Whole(1, 4096));
    else if (a == "--bin") o.bin = args.Value();
    else if (a == "--keep") o.keep = args.Value();
    else args.Refuse("unknown argument " + a + " (--help lists the options)");
  }
  if (o.seed < 0) {
    o.seed = static_cast<long long>(std::chrono::system_clock::now().time_since_epoch().count() / 1000 % 1000000000);
  }
  if (o.jobs <= 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (o.bin.empty()) o.bin = batch::BuildBinDir();
  if (!fs::exists(o.bin / "game")) args.Refuse("no game in " + o.bin.string() + " (--bin)");
  std::string error;
  const fs::path root = o.keep.empty() ? batch::MakeTempDir("fieldcall-soak", &error) : o.keep;
  std::error_code ec;
  if (!root.empty()) fs::create_directories(root, ec);
  if (root.empty() || ec) args.Refuse(root.empty() ? error : "--keep " + root.string() + ": " + ec.message());

  std::printf("soak: %lld matches, seeds %lld to %lld, %d jobs, game from %s\n", o.matches, o.seed,
              o.seed + o.matches - 1, o.jobs, o.bin.string().c_str());
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  std::atomic<long long> next{0};
  std::mutex lock;
  long long done = 0, plays = 0, bad = 0;
  long long by_kind[4] = {};
  std::vector<std::thread> workers;
  std::atomic<bool> stop{false};
  auto work = [&] {
    for (long long i; !stop && (i = next++) < o.matches;) {
      const long long seed = o.seed + i;
      const fs::path dir = root / ("match-" + std::to_string(seed));
      Outcome out;
      // Fix: a file the soak cannot copy or a match it cannot start is a finding of that seed,
      // not std::terminate for the whole run.
      try {
        out = PlayOne(o, seed, dir);
      } catch (const std::exception& e) {
        out.seed = seed;
        out.kind = KindOf(seed);
        out.problems.push_back(std::string("the soak could not play the match: ") + e.what());
      }
      {
        std::lock_guard<std::mutex> guard(lock);
        ++done;
        plays += out.plays;
        ++by_kind[static_cast<int>(out.kind)];
        if (!out.problems.empty()) {
          ++bad;
          std::printf("FINDING seed %lld (%s):\n", seed, KindName(out.kind));
          for (std::size_t p = 0; p < out.problems.size() && p < 10; ++p) std::printf("  %s\n", out.problems[p].c_str());
          std::fflush(stdout);
        } else if (o.keep.empty()) {
          std::error_code ec;
          fs::remove_all(dir, ec);
        }
        if (done % 1000 == 0) {
          std::printf("soak: %lld of %lld matches, %lld findings\n", done, o.matches, bad);
          std::fflush(stdout);
        }
      }
    }
  };
  for (int j = 0; j < o.jobs; ++j) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error& e) {
      // Fix: a thread the system refuses ends the run in one line (exit 2), not std::terminate.
      stop = true;
      for (std::thread& w : workers) w.join();
      std::error_code ec;
      if (o.keep.empty()) fs::remove_all(root, ec);
      std::fprintf(stderr, "fieldcall-soak: cannot start thread %d of %d: %s (try fewer --jobs)\n", j + 1, o.jobs,
                   e.what());
      return 2;
    }
  }
  for (std::thread& w : workers) w.join();
  if (o.keep.empty() && bad == 0) {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soak: %lld matches (%lld computer, %lld edge teams, %lld random keys, %lld restarts), %lld actions, "
              "%.0f s; %lld with findings; seeds %lld to %lld\n",
              done, by_kind[0], by_kind[1], by_kind[2], by_kind[3], plays, wall, bad, o.seed, o.seed + o.matches - 1);
  if (bad > 0 && o.keep.empty()) std::printf("soak: the directories of the findings are in %s\n", root.string().c_str());
  return bad == 0 ? 0 : 1;
}
