/*
 * Turns match rows into the named league figures. The Add calls only gather counts, sums and
 * matches; the Fill calls derive means, medians, shares and spreads from them and append these to
 * the caller's list, so Fill belongs after the last row. MarginTally needs only a histogram of
 * margins, while SeasonTally also keeps the matches themselves, since which club had the better
 * record is known only at the end. A figure without data travels as NaN and becomes null in
 * FiguresJson.
 */
#include "tools/batch/figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "tools/batch/rows.h"

namespace batch {

namespace {

// NaN passes through later arithmetic, so 100 * Ratio(...) stays unknown without a test of its
// own.
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// A zero divisor means there was nothing to count, which has to read as unknown and not as
// infinity.
double Ratio(double a, double b) { return b == 0 ? kUnknown : a / b; }

// Standard deviation of a sample around its own mean (n in the divisor: the whole population of
// club-seasons or matches the rows hold).
double Spread(const std::vector<double>& v) {
  // An empty sample has no mean. A single value gives 0, and one NaN among the values makes the
  // whole result NaN.
  if (v.empty()) return kUnknown;
  double sum = 0, squares = 0;
  for (double x : v) sum += x;
  const double mean = sum / static_cast<double>(v.size());
  for (double x : v) squares += (x - mean) * (x - mean);
  return std::sqrt(squares / static_cast<double>(v.size()));
}

}  // namespace

// ---------------------------------------------------------------- margins

void MarginTally::Add(int home_minus_visitor) { ++count_[home_minus_visitor]; }

// Works from the histogram, weighting a margin by its number of matches. Margins of +3, -10, +24,
// 0 and +7 give a home margin of 24 / 5 = 4.8 and, over the 4 decided matches, a winning margin of
// 44 / 4 = 11.
void MarginTally::Fill(std::vector<Figure>& out) const {
  long long matches = 0, decided = 0, close = 0, wide = 0;
  double sum = 0, squares = 0, winning = 0;
  std::map<int, long long> by_size;  // winning margin -> decided matches
  for (const auto& [margin, n] : count_) {
    matches += n;
    sum += static_cast<double>(margin) * static_cast<double>(n);
    squares += static_cast<double>(margin) * static_cast<double>(margin) * static_cast<double>(n);
    // A tie counts in the home margin and its SD above, but in none of the winning-margin figures
    // below.
    if (margin == 0) continue;
    const int size = std::abs(margin);
    decided += n;
    winning += static_cast<double>(size) * static_cast<double>(n);
    close += size <= 7 ? n : 0;
    wide += size >= 22 ? n : 0;
    by_size[size] += n;
  }
  // The median winning margin: the smallest margin that half the decided matches reach.
  double median = kUnknown;
  // For sizes 3, 7, 10 and 24 the count reaches half of 4 at 7, so an even number of matches
  // yields the lower of the two middle values. With no decided match the loop does not run and the
  // median stays unknown.
  long long seen = 0;
  for (const auto& [size, n] : by_size) {
    seen += n;
    if (2 * seen >= decided) {
      median = size;
      break;
    }
  }
  const double mean = Ratio(sum, static_cast<double>(matches));
  // The variance is the mean square less the squared mean. When the margins are all alike,
  // rounding could leave it just below zero, and the square root would then be NaN; max prevents
  // that.
  const double sd = matches == 0 ? kUnknown : std::sqrt(std::max(0.0, squares / static_cast<double>(matches) - mean * mean));
  out.push_back({"winning_margin_mean", "mean winning margin of the decided matches (points)",
                 Ratio(winning, static_cast<double>(decided))});
  out.push_back({"winning_margin_median", "median winning margin of the decided matches (points)", median});
  out.push_back({"margin_sd", "SD of the home-minus-visitor margin (points)", sd});
  out.push_back({"close_pct", "decided by 7 or fewer (% of decided matches)",
                 100 * Ratio(static_cast<double>(close), static_cast<double>(decided))});
  out.push_back({"wide_pct", "decided by 22 or more (% of decided matches)",
                 100 * Ratio(static_cast<double>(wide), static_cast<double>(decided))});
  out.push_back({"home_margin", "mean home-minus-visitor margin (points)", mean});
}

// ---------------------------------------------------------------- seasons

void SeasonTally::Add(const MatchRow& row) {
  if (row.season <= 0 || row.round > 0) return;  // the regular season only
  const float margin = row.total[1] - row.total[0];
  // Kept for Fill, because the records of the two clubs may still change with later rows.
  matches_[row.season].push_back({row.visitor, row.home, margin});
  // total counts the teams from 0 (visitor, then home), while Stat counts them from 1, hence t + 1
  // below.
  for (int t = 0; t < 2; ++t) {
    ClubSeason& c = clubs_[{row.season, t == 0 ? row.visitor : row.home}];
    const float own = row.total[t], other = row.total[1 - t];
    c.games += 1;
    c.wins += own > other ? 1.0 : own == other ? 0.5 : 0.0;
    c.points += static_cast<double>(own);
    c.rushing_yards += static_cast<double>(row.Stat(t + 1, match::kRushingYards));
    c.rushes += static_cast<double>(row.Stat(t + 1, match::kRushes));
    // The two statistics are added, so yards lost to sacks lower the net only when kSackYards is
    // negative.
    c.net_passing_yards += static_cast<double>(row.Stat(t + 1, match::kPassingYards) + row.Stat(t + 1, match::kSackYards));
    c.completions += static_cast<double>(row.Stat(t + 1, match::kCompletions));
    c.pass_attempts += static_cast<double>(row.Stat(t + 1, match::kPassAttempts));
  }
}

// A club-season gives one value to each sample, whatever its number of matches. Dividing by games
// is sound because Add creates an entry and counts its first match together.
void SeasonTally::Fill(std::vector<Figure>& out) const {
  std::vector<double> wins, points, yards, rushing, carry, completion, passing;
  for (const auto& [key, c] : clubs_) {
    // Scaled to 16 matches so that seasons of other lengths compare: 2 wins in 3 become 10.67.
    wins.push_back(c.wins * 16 / c.games);
    points.push_back(c.points / c.games);
    yards.push_back((c.rushing_yards + c.net_passing_yards) / c.games);
    rushing.push_back(c.rushing_yards / c.games);
    // A club-season without a rush gives NaN here, which makes the SD over all of them unknown;
    // the same goes for pass attempts below.
    carry.push_back(Ratio(c.rushing_yards, c.rushes));
    completion.push_back(100 * Ratio(c.completions, c.pass_attempts));
    passing.push_back(c.net_passing_yards / c.games);
  }
  // The best attack of each season: the most points a team-game of its clubs.
  std::map<int, double> best_of;
  for (const auto& [key, c] : clubs_) {
    // emplace stores a value only for the first club met in a season; the later ones can only
    // raise it.
    auto [it, first] = best_of.emplace(key.first, c.points / c.games);
    if (!first) it->second = std::max(it->second, c.points / c.games);
  }
  std::vector<double> best;
  for (const auto& [season, b] : best_of) best.push_back(b);
  // Matches between clubs of different records at the end of the season: the share the club
  // with the better record won (a tie counts half).
  double better = 0, counted = 0;
  for (const auto& [season, played] : matches_) {
    for (const Played& p : played) {
      // at finds both clubs, since Add enters them along with the match.
      const ClubSeason& v = clubs_.at({season, p.visitor});
      const ClubSeason& h = clubs_.at({season, p.home});
      // These are the final records, this match included. Equal shares such as 1/2 and 2/4 give
      // the same double, so the exact comparison below is enough.
      const double v_pct = v.wins / v.games, h_pct = h.wins / h.games;
      if (v_pct == h_pct) continue;
      const double home_share = p.margin > 0 ? 1.0 : p.margin == 0 ? 0.5 : 0.0;
      counted += 1;
      // With the home club at .750 against .250, a home win adds 1 and a home loss 0; with the
      // visitor ahead the share is turned round.
      better += h_pct > v_pct ? home_share : 1 - home_share;
    }
  }
  double best_sum = 0;
  for (double b : best) best_sum += b;
  out.push_back({"seasons", "seasons in the rows", static_cast<double>(matches_.size())});
  out.push_back({"wins_sd", "SD of a club's wins in 16 matches across club-seasons (a tie counts half)", Spread(wins)});
  out.push_back({"better_record_wins_pct", "the club with the better record at the season's end wins (% of matches between different records)",
                 100 * Ratio(better, counted)});
  out.push_back({"best_points_mean", "the season's best points a team-game, mean over seasons",
                 Ratio(best_sum, static_cast<double>(best.size()))});
  // min_element of an empty sample returns end(), which must not be read.
  out.push_back({"best_points_low", "the season's best points a team-game, lowest season",
                 best.empty() ? kUnknown : *std::min_element(best.begin(), best.end())});
  out.push_back({"best_points_high", "the season's best points a team-game, highest season",
                 best.empty() ? kUnknown : *std::max_element(best.begin(), best.end())});
  out.push_back({"points_sd", "SD across club-seasons of points a team-game", Spread(points)});
  out.push_back({"total_yards_sd", "SD across club-seasons of total yards a team-game", Spread(yards)});
  out.push_back({"rushing_yards_sd", "SD across club-seasons of rushing yards a team-game", Spread(rushing)});
  out.push_back({"yards_per_carry_sd", "SD across club-seasons of yards a carry", Spread(carry)});
  out.push_back({"completion_pct_sd", "SD across club-seasons of the completion percentage", Spread(completion)});
  out.push_back({"net_passing_yards_sd", "SD across club-seasons of net passing yards a team-game", Spread(passing)});
}

// ordered_json keeps the order of insertion, so the keys come out as the figures were given.
std::string FiguresJson(const std::vector<Figure>& figures) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const Figure& f : figures) {
    // JSON has no NaN or infinity; null keeps the key present for readers that look it up.
    if (std::isfinite(f.value)) j[f.key] = f.value;
    else j[f.key] = nullptr;
  }
  return j.dump(1) + "\n";
}

}  // namespace batch
