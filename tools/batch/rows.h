// One match as a row of figures (CSV or JSON lines), and the summary table of many rows. A row
// holds only what the seed settles, so runs over seed ranges concatenate to the run over the
// whole range, and the summary of the rows is the summary of the run.
#pragma once

#include <cstdio>
#include <istream>
#include <string>
#include <vector>

#include "tools/batch/figures.h"
#include "tools/batch/game_check.h"
#include "tools/batch/table.h"

namespace batch {

// The 25 statistics of the statistics screen (TeamStats k = 1..25) as column names.
extern const char* const kStatNames[25];

struct MatchRow {
  long long seed = 0;
  int season = 0;                      // the season of a season study (1, 2, ...), else 0
  int round = 0;                       // playoff round (1 wild cards .. 4 the final), else 0
  int visitor = 0, home = 0;           // league numbers as the screens show them (11..47, 29, 49)
  int visitor_record = 0, home_record = 0;  // records 1..30 of the team-data files
  std::string visitor_name, home_name;  // three letters
  bool home_field = false;
  int status = 0;                      // exit status of the match (0: ended normally)
  int problems = 0;                    // broken whole-game invariants
  // Per team (0 visitor, 1 home): points in periods 1..4, in overtime, in total.
  float period[2][4] = {}, overtime_points[2] = {}, total[2] = {};
  bool overtime = false;
  int periods = 0;                     // periods played (4, or more with overtime)
  float stats[2][25] = {};             // the final statistics, as the saved game holds them
  // Counted from the actions, per team (0 visitor, 1 home).
  int td_rushing[2] = {}, td_passing[2] = {}, td_returns[2] = {};
  int fg_tried[2][4] = {}, fg_made[2][4] = {};  // under 30, 30-39, 40-49, 50+ yards
  int pats[2] = {}, pats_good[2] = {};
  int kickoffs[2] = {}, touchbacks[2] = {}, onside[2] = {};  // by the kicking team
  // Returns by the returning team: the statistics' returns split by what was returned.
  int returns_kickoff[2] = {}, returns_punt[2] = {}, returns_interception[2] = {}, returns_fumble[2] = {};
  int third_downs[2] = {}, third_downs_made[2] = {};
  int actions = 0, plays = 0;
  double program_s = 0;                // program time at the end

  float Stat(int team, int k) const { return stats[team - 1][k - 1]; }
};

// Field-goal distance band: under 30, 30-39, 40-49, 50 and more.
int Band(float distance);

// Fills the row from the final saved game and the match's actions (the clubs, seed and home
// field are set by the caller).
void FillRow(MatchRow& row, const SavedFile& saved, const std::vector<ActionRecord>& actions);

// The fields of a row: the CSV columns in order, and where each sits in the JSON object.
const Table<MatchRow>& RowTable();
std::string CsvHeader();
std::string CsvLine(const MatchRow& row);
std::string JsonLine(const MatchRow& row);
// Reads a row back from a CSV line (after the header) or a JSON line; false with *error.
bool ParseCsvLine(const std::string& line, const std::vector<std::string>& header, MatchRow* row, std::string* error);
bool ParseJsonLine(const std::string& line, MatchRow* row, std::string* error);
// Reads every row of a --csv or --jsonl output, calling each in turn; false with *error.
bool ReadRows(std::istream& in, const std::function<void(const MatchRow&)>& each, std::string* error);
// Reads the rows of several files in turn (each may be shards concatenated with their headers);
// a seed that comes twice is refused. False with *error naming the file (and the line, or both
// files of a repeated seed).
bool ReadRowFiles(const std::vector<std::string>& paths, const std::function<void(const MatchRow&)>& each,
                  std::string* error);

// The league figures of many rows.
class Summary {
 public:
  void Add(const MatchRow& row);
  long long matches() const { return matches_; }
  long long finished() const { return finished_; }
  // The league figures of the rows, by name (figures.h).
  std::vector<Figure> Compute() const;
  // The table; `what` names the run (seeds, clubs, drawing).
  void Print(std::FILE* out, const std::string& what) const;

 private:
  long long matches_ = 0, finished_ = 0, overtime_ = 0, home_wins_ = 0, broken_ = 0;
  long long playoffs_ = 0;  // finished playoff matches: not in the figures
  long long first_seed_ = 0, last_seed_ = 0;
  std::vector<std::pair<int, long long>> status_;  // exit status, count
  double points_ = 0, margin_ = 0, periods_ = 0, program_s_ = 0;
  double stats_[25] = {};                          // both teams together
  double actions_ = 0, plays_ = 0, kickoffs_ = 0, touchbacks_ = 0, onside_ = 0, pats_ = 0, pats_good_ = 0;
  double fg_tried_[4] = {}, fg_made_[4] = {};
  MarginTally margins_;
  SeasonTally seasons_;
};

}  // namespace batch
