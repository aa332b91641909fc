// The league figures of many rows, by name: the averages of a team-game, how close the
// matches are, and, over the rows of whole seasons, how far apart the clubs are. These are the
// figures data/CALIBRATION.md sets against a real league; `--figures` writes them as JSON.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace batch {

struct MatchRow;

// One figure: its JSON key, what it is, and its value (NaN when the rows do not give it: the
// season figures need rows of whole seasons).
struct Figure {
  const char* key;
  const char* meaning;
  double value;
};

// How close the matches were: the home-minus-visitor margins of the finished matches.
class MarginTally {
 public:
  void Add(int home_minus_visitor);
  void Fill(std::vector<Figure>& out) const;

 private:
  std::map<int, long long> count_;  // margin -> matches
};

// The clubs of each regular season (rows with a season number, playoff rounds left out): their
// records and their statistics a team-game, and which club of a match had the better record.
class SeasonTally {
 public:
  void Add(const MatchRow& row);
  void Fill(std::vector<Figure>& out) const;

 private:
  struct ClubSeason {
    double games = 0, wins = 0, points = 0, rushing_yards = 0, rushes = 0, net_passing_yards = 0;
    double completions = 0, pass_attempts = 0;
  };
  struct Played {
    int visitor, home;
    float margin;  // home minus visitor
  };
  std::map<std::pair<int, int>, ClubSeason> clubs_;  // (season, record)
  std::map<int, std::vector<Played>> matches_;      // season -> its matches
};

// The figures as one JSON object, key by key in the order given.
std::string FiguresJson(const std::vector<Figure>& figures);

}  // namespace batch
