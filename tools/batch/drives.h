// The drives of a match, read from its actions (the play log's, or the same captured
// in-process): a drive is a team's run of scrimmage plays, punts and field-goal tries with the
// ball in one half, and ends with how the team lost the ball or the half ran out.
#pragma once

#include <string>
#include <vector>

#include "tools/batch/game_check.h"
#include "tools/batch/table.h"

namespace batch {

struct DriveRow {
  long long seed = 0;
  int season = 0, round = 0;  // as the match's row
  int team = 0;               // 1 the visitor, 2 the home club
  int club = 0;               // its league number (0 when not a league club)
  int period = 0;             // the period of its first snap
  float start = 0;            // yards to the goal at its first snap
  int plays = 0;              // scrimmage plays, fouls before the snap included
  float yards = 0;            // yards rushing and passing, sacks taken off (the total yards it adds)
  float minutes = 0;          // game time from the end of the action before it to its last action's end
  std::string end;            // how it ended: one of kDriveEnds
};

// touchdown, field goal, missed field goal, punt, interception, fumble, downs, safety (the
// team gave up two points), end of half, end of match.
extern const char* const kDriveEnds[10];

// The drives of a match's actions, in order; seed, season, round and club are the caller's.
std::vector<DriveRow> Drives(const std::vector<ActionRecord>& actions);

// The drive rows as CSV and JSON lines.
const Table<DriveRow>& DriveTable();

}  // namespace batch
