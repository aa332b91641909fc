// The league studies of the batch: the 28 league clubs (the all-star teams are not in the
// league), a season's schedule, every pairing, and their tables.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/batch/match_runner.h"
#include "tools/batch/rows.h"

namespace batch {

// The league clubs by group (1 RED EAST, 2 RED WEST, 3 BLUE EAST, 4 BLUE WEST) and place 1..7.
struct LeagueClubRef {
  int record, group, place;
  std::string text;  // "11-BUFFALO"
};
const std::vector<LeagueClubRef>& LeagueClubList();  // 28 clubs, group by group

// The clubs of a seeded league match: two different league clubs, every ordered pairing over
// the seeds.
void LeagueClubsForSeed(long long seed, int* visitor, int* home);

struct Fixture {
  int visitor, home;  // records
};
// A season: each club plays 16 matches, twice each club of its group (once at home), and four
// against the club of the same place and the next three places (wrapping) of its partner group
// (RED EAST with BLUE EAST, RED WEST with BLUE WEST), at home in the first and third.
std::vector<Fixture> SeasonSchedule();
// Every ordered pairing of different league clubs, `each` matches apiece, the pairing's matches
// one after another.
std::vector<Fixture> MatchupSchedule(int each);

// Standings by group and league leaders from a season's rows.
class SeasonTable {
 public:
  void Add(const MatchRow& row);
  void Print(std::FILE* out) const;

 private:
  struct Club {
    int wins = 0, losses = 0, ties = 0;
    double points_for = 0, points_against = 0;
    double rushing = 0, passing = 0, rushes = 0, allowed_yards = 0, takeaways = 0, sacks_made = 0;
  };
  Club clubs_[31];
};

// Win percentage of each club against each other, both ways, and the average margin.
class MatchupTable {
 public:
  void Add(const MatchRow& row);
  void Print(std::FILE* out) const;

 private:
  struct Cell {
    double games = 0, wins = 0, ties = 0, margin = 0;
  };
  Cell cells_[31][31];  // [club][opponent], from the club's side
};

}  // namespace batch
