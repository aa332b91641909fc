// One computer-against-computer match of `game` for the batch: in this process on the calling
// thread (the fast way: the same match code, nothing written unless asked), or as a `game`
// process of its own in a scratch directory (the reference the fast way is checked against).
// Either way the outcome is the match's row, its broken invariants and its final saved game.
#pragma once

#include <string>
#include <vector>

#include "tools/batch/drives.h"
#include "tools/batch/match_runner.h"
#include "tools/batch/rows.h"

namespace batch {

// One match to play: its seed, clubs, GAME.DAT and keys, and what to write and check.
struct MatchPlan {
  long long seed = 1;
  int season = 0;             // for the row
  int visitor = 1, home = 1;  // records 1..30 (for the row)
  std::string visitor_name, home_name;
  bool home_field = false;    // for the row
  int round = 0;              // for the row: the playoff round
  std::string game_dat;       // the bytes of GAME.DAT
  std::string keys = ComputerGameKeys();
  bool draw = false;          // drawing on (virtual clock) or off
  bool check = true;          // check the whole-game invariants
  bool drives = false;        // list the drives
  fs::path playlog;           // in-process: write the play log here (empty: none)
  fs::path trace;             // in-process: write the trace here (empty: none)
};

struct MatchOutcome {
  MatchRow row;
  std::vector<DriveRow> drives;  // when the plan asks for them
  std::vector<std::string> problems;
  std::string saved_game;  // the last GAM17.STS written
  int saves = 0;           // in-process: every saved game, counted and hashed in order
  std::size_t saves_hash = 0;
  double wall_s = 0;
  // Not empty when the batch could not set the match up (a directory or file it could not
  // make): no match was played, and the run stops.
  std::string failure;
};

// The row's clubs, seed and home field from the plan; the figures from the saved game and the
// actions; the problems from the exit status and the checks.
MatchOutcome PlayInProcess(const MatchPlan& plan);
// The same match as a `game` process from bin, in dir (made, and left for the caller to remove).
MatchOutcome PlayInChild(const MatchPlan& plan, const fs::path& bin, const fs::path& dir);

}  // namespace batch
