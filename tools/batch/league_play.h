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

// Standings by group and league leaders from a season's rows (the regular season's: playoff
// rows are not added).
class SeasonTable {
 public:
  void Add(const MatchRow& row);
  void Print(std::FILE* out) const;
  int Wins(int record) const { return clubs_[record].wins; }
  // The clubs ranked by the standings' rule: win percentage (a tie counts half), then points
  // for minus points against, then points for, then the lower league number.
  std::vector<int> Ranked(std::vector<int> records) const;
  std::string Record(int record) const;  // "12-4" (or "12-3-1")

 private:
  struct Club {
    int wins = 0, losses = 0, ties = 0;
    double points_for = 0, points_against = 0;
    double rushing = 0, passing = 0, rushes = 0, allowed_yards = 0, takeaways = 0, sacks_made = 0;
  };
  bool Ahead(int a, int b) const;
  Club clubs_[31];
};

// The playoffs after a season, in the era's format on the two conferences (RED: groups 1 and 2,
// BLUE: 3 and 4): six clubs a conference, the two group winners seeded 1 and 2 and the four
// best of the others (wild cards) 3 to 6, all by the standings' rule. Round 1: 3 plays 6 and
// 4 plays 5 while 1 and 2 rest; round 2: 1 plays the lowest seed left, 2 the other; round 3
// the conference finals; the better seed is at home. Round 4, the final, is played at a neutral
// field: no home-field adjustment, the club ranked higher over the season listed as team 2.
// A match ends only when a period ends with the scores different, so it cannot end level; one
// that does not end normally (its exit status is not 0) is a problem of the run, and the better
// seed goes through.
class Playoffs {
 public:
  explicit Playoffs(const SeasonTable& season);
  static constexpr int kRounds = 4;
  static constexpr int kMatches = 11;  // 4 + 4 + 2 + 1
  struct Match {
    int round;
    int visitor, home;  // records
    bool home_field;
    bool played = false;
    float visitor_points = 0, home_points = 0;
    int winner = 0;
  };
  // The matches of round r (1..4), once the rounds before it are in.
  std::vector<Match> Round(int r) const;
  // A result of the current round; its clubs say which match it is.
  void Add(const MatchRow& row);
  int Champion() const;  // 0 until the final is in
  int Seed(int record) const;
  const std::vector<Match>& matches() const { return matches_; }
  void Print(std::FILE* out) const;

 private:
  const SeasonTable& season_;
  int seeds_[2][6] = {};  // [conference][seed - 1] -> record
  std::vector<Match> matches_;
  void Settle(Match& m, const MatchRow* row);
};

// Champions, and each club's regular-season wins (mean, SD) and titles across many seasons.
class SeasonsTable {
 public:
  void AddSeason(const SeasonTable& table, const Playoffs& playoffs);
  void Print(std::FILE* out) const;

 private:
  struct Champion {
    int record, runner_up;
    float points, runner_up_points;
  };
  std::vector<Champion> champions_;
  double wins_[31] = {}, wins_squared_[31] = {}, titles_[31] = {}, finals_[31] = {};
  int seasons_ = 0;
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
