/*
 * Picks league fixtures, turns finished games into standings, a playoff bracket, totals over many
 * seasons and a club-against-club table, and prints each of them. Clubs are identified throughout
 * by the record number from the team data, and the fixed order of LeagueClubList underlies the
 * schedules and settles ties left by the stable sorts. Results arrive one MatchRow at a time: the
 * season table must hold the regular season before the playoffs are seeded from it, and each
 * playoff round is worked out from the winners stored for the round before. AddSeason then takes
 * both finished tables of one season, while the matchup table depends on neither.
 */
#include "tools/batch/league_play.h"

#include <algorithm>
#include <cmath>

#include "setup/team_data.h"

namespace batch {

using namespace match;  // the statistics by name: kRushes, kPassAttempts, ...

// Built once, on the first call, and shared by reference afterwards. The order is group by group
// and place by place, so group g, place p sits at index (g - 1) * 7 + p - 1; SeasonSchedule relies
// on that formula.
const std::vector<LeagueClubRef>& LeagueClubList() {
  static const std::vector<LeagueClubRef> clubs = [] {
    std::vector<LeagueClubRef> out;
    for (int g = 1; g <= 4; ++g) {
      for (int p = 1; p <= 7; ++p) {
        const int record = setup::RecordTable(g, p);
        out.push_back({record, g, p, setup::ClubOfRecord(record).text});
      }
    }
    return out;
  }();
  return clubs;
}

// The same seed gives the same pairing. A negative seed wraps to a large unsigned value, which is
// well defined.
void LeagueClubsForSeed(long long seed, int* visitor, int* home) {
  const auto& clubs = LeagueClubList();
  const unsigned long long s = static_cast<unsigned long long>(seed);
  // 28 x 27 ordered pairings: the seed picks one, mixed so nearby seeds differ.
  const unsigned long long pick = (s * 0x9E3779B97F4A7C15ull) >> 32;
  const int v = static_cast<int>(pick % 28);
  // The offset from v runs from 1 to 27, so the home club can't equal the visitor. With pick = 30,
  // v is 2, the offset is 1 + 1 = 2 and h is 4.
  const int h = (v + 1 + static_cast<int>((pick / 28) % 27)) % 28;
  *visitor = clubs[static_cast<std::size_t>(v)].record;
  *home = clubs[static_cast<std::size_t>(h)].record;
}

// Gives 168 games within the groups and 56 across them, 224 in all. Each club plays 12 + 4 = 16,
// eight of them at home. A fixture names the visitor first, then the home club.
std::vector<Fixture> SeasonSchedule() {
  const auto& clubs = LeagueClubList();
  auto at = [&](int group, int place) { return clubs[static_cast<std::size_t>((group - 1) * 7 + place - 1)].record; };
  std::vector<Fixture> out;
  // Within the groups: each pair home and away.
  for (int g = 1; g <= 4; ++g) {
    for (int a = 1; a <= 7; ++a) {
      for (int b = 1; b <= 7; ++b) {
        // Both orders of a and b come up in the loops, which is what gives each pair its two
        // games, one at each ground.
        if (a != b) out.push_back({at(g, b), at(g, a)});
      }
    }
  }
  // Across the partner groups: place p meets places p, p+1, p+2, p+3 of the partner group.
  for (int g = 1; g <= 2; ++g) {
    for (int p = 1; p <= 7; ++p) {
      for (int k = 0; k < 4; ++k) {
        // Wraps past place 7 to place 1: p = 6 with k = 3 gives (5 + 3) % 7 + 1 = 2. Over the
        // seven values of p, each place q is also met four times, so the partner group gets four
        // games per club too.
        const int q = (p - 1 + k) % 7 + 1;
        const int red = at(g, p), blue = at(g + 2, q);
        // Alternating the ground by k gives both sides two home and two away games. An odd number
        // of values for k would break that balance.
        if (k % 2 == 0) out.push_back({blue, red});
        else out.push_back({red, blue});
      }
    }
  }
  return out;
}

// Lists every ordered pairing, 28 x 27 = 756 of them, `each` times in a row. Zero or a negative
// count gives an empty schedule.
std::vector<Fixture> MatchupSchedule(int each) {
  const auto& clubs = LeagueClubList();
  std::vector<Fixture> out;
  for (const LeagueClubRef& home : clubs) {
    for (const LeagueClubRef& visitor : clubs) {
      if (home.record == visitor.record) continue;
      for (int i = 0; i < each; ++i) out.push_back({visitor.record, home.record});
    }
  }
  return out;
}

// ---------------------------------------------------------------- season table

void SeasonTable::Add(const MatchRow& row) {
  // Rows with a non-zero status and playoff rows (round above 0) stay out, so the standings that
  // seed the playoffs don't shift while the playoffs are being played.
  if (row.status != 0 || row.round > 0) return;
  for (int t = 0; t < 2; ++t) {
    // One row updates two clubs: t = 0 is the visitor, t = 1 the home club. The totals are indexed
    // from 0, but Stat takes teams from 1, hence the t + 1 and o + 1 below.
    Club& c = clubs_[t == 0 ? row.visitor_record : row.home_record];
    const float own = row.total[t], other = row.total[1 - t];
    c.wins += own > other;
    c.losses += own < other;
    c.ties += own == other;
    c.points_for += static_cast<double>(own);
    c.points_against += static_cast<double>(other);
    const int o = 1 - t;
    c.rushing += static_cast<double>(row.Stat(t + 1, kRushingYards));
    c.rushes += static_cast<double>(row.Stat(t + 1, kRushes));
    // Sack yards are added, not subtracted, so the sum is net of sacks as long as the lost yards
    // are recorded as negative numbers. The yards allowed below follow the same convention.
    c.passing += static_cast<double>(row.Stat(t + 1, kPassingYards) + row.Stat(t + 1, kSackYards));
    c.allowed_yards += static_cast<double>(row.Stat(o + 1, kRushingYards) + row.Stat(o + 1, kPassingYards) + row.Stat(o + 1, kSackYards));
    // Defensive figures are read from the opponent's statistics: what the other side threw away,
    // lost or suffered is credited to this club.
    c.takeaways += static_cast<double>(row.Stat(o + 1, kInterceptionsThrown) + row.Stat(o + 1, kFumblesLost));
    c.sacks_made += static_cast<double>(row.Stat(o + 1, kTimesSacked));
  }
}

void SeasonTable::Print(std::FILE* out) const {
  const char* groups[5] = {"", "RED - EAST", "RED - WEST", "BLUE - EAST", "BLUE - WEST"};
  const auto& clubs = LeagueClubList();
  std::fprintf(out, "standings\n");
  for (int g = 1; g <= 4; ++g) {
    std::vector<const LeagueClubRef*> group;
    for (const LeagueClubRef& c : clubs) {
      if (c.group == g) group.push_back(&c);
    }
    // Ahead ranks the clubs within their group; it is the same rule that seeds the playoffs, so
    // the printed order and the seeds agree.
    std::stable_sort(group.begin(), group.end(),
                     [&](const LeagueClubRef* a, const LeagueClubRef* b) { return Ahead(a->record, b->record); });
    std::fprintf(out, "\n  %-20s   W   L   T    PF    PA\n", groups[g]);
    for (const LeagueClubRef* c : group) {
      const Club& s = clubs_[c->record];
      std::fprintf(out, "  %-20s %3d %3d %3d %5.0f %5.0f\n", c->text.c_str(), s.wins, s.losses, s.ties, s.points_for,
                   s.points_against);
    }
  }
  // Ranks all clubs by one season total, not a per-game average, and prints the first five. Equal
  // values keep the club list's order; low_first is for figures where less is better.
  auto leaders = [&](const char* title, const char* unit, auto value, bool low_first) {
    std::vector<const LeagueClubRef*> order;
    for (const LeagueClubRef& c : clubs) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [&](const LeagueClubRef* a, const LeagueClubRef* b) {
      const double x = value(clubs_[a->record]), y = value(clubs_[b->record]);
      return low_first ? x < y : x > y;
    });
    std::fprintf(out, "\n  %s\n", title);
    for (int i = 0; i < 5; ++i) {
      std::fprintf(out, "  %d. %-20s %7.0f %s\n", i + 1, order[static_cast<std::size_t>(i)]->text.c_str(),
                   value(clubs_[order[static_cast<std::size_t>(i)]->record]), unit);
    }
  };
  std::fprintf(out, "\nleague leaders\n");
  leaders("rushing", "yards", [](const Club& c) { return c.rushing; }, false);
  leaders("passing (net of sacks)", "yards", [](const Club& c) { return c.passing; }, false);
  leaders("defence: fewest yards allowed", "yards", [](const Club& c) { return c.allowed_yards; }, true);
  leaders("defence: takeaways (interceptions and fumbles recovered)", "", [](const Club& c) { return c.takeaways; }, false);
  leaders("defence: sacks", "", [](const Club& c) { return c.sacks_made; }, false);
}

// Compares winning percentage first, then net points, then points scored, and last the lower
// league number. A tie counts half a win: 10-5-1 gives 10.5 / 16 = 0.656. A club with no games
// rates 0. The result is false for a club against itself, which the sorts need from a comparison.
bool SeasonTable::Ahead(int a, int b) const {
  auto pct = [](const Club& c) {
    const int g = c.wins + c.losses + c.ties;
    return g == 0 ? 0.0 : (c.wins + 0.5 * c.ties) / g;
  };
  const Club &x = clubs_[a], &y = clubs_[b];
  if (pct(x) != pct(y)) return pct(x) > pct(y);
  const double nx = x.points_for - x.points_against, ny = y.points_for - y.points_against;
  if (nx != ny) return nx > ny;
  if (x.points_for != y.points_for) return x.points_for > y.points_for;
  return setup::ClubOfRecord(a).league_number < setup::ClubOfRecord(b).league_number;
}

// Takes the list by value, so the caller's copy keeps its order; the best club comes first in the
// result.
std::vector<int> SeasonTable::Ranked(std::vector<int> records) const {
  std::sort(records.begin(), records.end(), [&](int a, int b) { return Ahead(a, b); });
  return records;
}

std::string SeasonTable::Record(int record) const {
  const Club& c = clubs_[record];
  return std::to_string(c.wins) + "-" + std::to_string(c.losses) + (c.ties ? "-" + std::to_string(c.ties) : "");
}

// ---------------------------------------------------------------- playoffs

namespace {

// The conference of a league club: 0 RED (groups 1, 2), 1 BLUE (groups 3, 4).
int ConferenceOf(int record) {
  // Groups 1 and 2 give 0, groups 3 and 4 give 1 through the integer division. A record that isn't
  // in the league list also gives 0.
  for (const LeagueClubRef& c : LeagueClubList()) {
    if (c.record == record) return (c.group - 1) / 2;
  }
  return 0;
}

const char* const kConference[2] = {"RED", "BLUE"};
// Indexed by the round number, which starts at 1, so the first entry is a blank filler.
const char* const kRoundName[Playoffs::kRounds + 1] = {"", "wild cards", "second round", "conference finals",
                                                        "final (neutral field)"};

std::string Text(int record) { return setup::ClubOfRecord(record).text; }

}  // namespace

// Each conference gets six seeds: its two group winners, ranked between themselves, then the best
// four of the twelve other clubs. A group winner is therefore seeded above a runner-up with a
// better record.
Playoffs::Playoffs(const SeasonTable& season) : season_(season) {
  for (int conf = 0; conf < 2; ++conf) {
    std::vector<int> winners, others;
    for (int g = conf * 2 + 1; g <= conf * 2 + 2; ++g) {
      std::vector<int> group;
      for (const LeagueClubRef& c : LeagueClubList()) {
        if (c.group == g) group.push_back(c.record);
      }
      group = season.Ranked(group);
      winners.push_back(group.front());
      others.insert(others.end(), group.begin() + 1, group.end());
    }
    winners = season.Ranked(winners);
    others = season.Ranked(others);
    for (int i = 0; i < 6; ++i) seeds_[conf][i] = i < 2 ? winners[static_cast<std::size_t>(i)] : others[static_cast<std::size_t>(i - 2)];
  }
}

// Gives 1 to 6 within the club's own conference and 0 for a club outside the playoffs. Both
// conferences use the same numbers, so seeds can't rank the two finalists.
int Playoffs::Seed(int record) const {
  for (const auto& conf : seeds_) {
    for (int i = 0; i < 6; ++i) {
      if (conf[i] == record) return i + 1;
    }
  }
  return 0;
}

// Computes the pairings from the stored results instead of keeping a bracket. The list is empty
// until the previous round is complete in both conferences. Pass 1 to kRounds, since the last
// branch of the loop takes any other value below kRounds.
std::vector<Playoffs::Match> Playoffs::Round(int r) const {
  std::vector<Match> out;
  // The better seed (the lower number) at home.
  auto pair = [&](int a, int b) {
    if (Seed(a) > Seed(b)) std::swap(a, b);
    out.push_back({r, b, a, true});
  };
  auto winners = [&](int round, int conf) {
    std::vector<int> w;
    for (const Match& m : matches_) {
      if (m.round == round && ConferenceOf(m.winner) == conf) w.push_back(m.winner);
    }
    std::sort(w.begin(), w.end(), [&](int a, int b) { return Seed(a) < Seed(b); });
    return w;
  };
  for (int conf = 0; conf < 2 && r < kRounds; ++conf) {
    const int* seed = seeds_[conf];
    if (r == 1) {
      // Seeds 1 and 2 sit out the first round: 3 meets 6 and 4 meets 5.
      pair(seed[2], seed[5]);
      pair(seed[3], seed[4]);
    } else if (r == 2) {
      const std::vector<int> w = winners(1, conf);
      if (w.size() != 2) return {};
      // The winners come sorted by seed, so the top seed gets the weaker one. If 6 beats 3 and 4
      // beats 5, w is {4, 6}: seed 1 hosts 6 and seed 2 hosts 4.
      pair(seed[0], w[1]);
      pair(seed[1], w[0]);
    } else {
      const std::vector<int> w = winners(2, conf);
      if (w.size() != 2) return {};
      pair(w[0], w[1]);
    }
  }
  if (r == kRounds) {
    const std::vector<int> red = winners(3, 0), blue = winners(3, 1);
    if (red.size() != 1 || blue.size() != 1) return {};
    // The finalists are ranked by their regular season, and the better one takes the home slot
    // although the field is neutral. Add relies on that slot when a final has no winner.
    const std::vector<int> order = season_.Ranked({red[0], blue[0]});
    out.push_back({r, order[1], order[0], false});
  }
  return out;
}

// A row counts when its visitor and home club match a pairing of its round; others are ignored.
// Add a round's results before those of the next, and each result once: a repeat would leave three
// winners in a conference's first round, and Round would then return nothing.
void Playoffs::Add(const MatchRow& row) {
  for (Match m : Round(row.round)) {
    if (m.visitor == row.visitor_record && m.home == row.home_record) {
      // A game that failed or finished level still needs someone to advance, or the later rounds
      // could not be paired. The home club goes through in that case.
      const bool ended = row.status == 0 && row.total[0] != row.total[1];
      m.played = true;
      m.visitor_points = row.total[0];
      m.home_points = row.total[1];
      // The home club is the better seed (in the final, the better season).
      m.winner = !ended || row.total[1] > row.total[0] ? m.home : m.visitor;
      matches_.push_back(m);
      return;
    }
  }
}

// Gives 0 until the final has been added; Print uses that as its test for a champion.
int Playoffs::Champion() const {
  for (const Match& m : matches_) {
    if (m.round == kRounds) return m.winner;
  }
  return 0;
}

void Playoffs::Print(std::FILE* out) const {
  std::fprintf(out, "playoffs (seeds by the standings' rule; the better seed at home, the final at a neutral field)\n");
  for (int conf = 0; conf < 2; ++conf) {
    std::fprintf(out, "  %-4s", kConference[conf]);
    for (int i = 0; i < 6; ++i) {
      std::fprintf(out, "%s%d %s %s", i ? ", " : " ", i + 1, Text(seeds_[conf][i]).c_str(),
                   season_.Record(seeds_[conf][i]).c_str());
    }
    std::fprintf(out, "\n");
  }
  for (int r = 1; r <= kRounds; ++r) {
    std::fprintf(out, "\n  %s\n", kRoundName[r]);
    for (const Match& m : matches_) {
      if (m.round != r) continue;
      // The final has no conference label and prints "v" instead of "at", because neither club is
      // at home.
      std::fprintf(out, "    %-4s %d %-20s %3d %s %d %-20s %3d\n", r < kRounds ? kConference[ConferenceOf(m.home)] : "",
                   Seed(m.visitor), Text(m.visitor).c_str(), static_cast<int>(m.visitor_points), r < kRounds ? "at" : "v ",
                   Seed(m.home), Text(m.home).c_str(), static_cast<int>(m.home_points));
    }
  }
  if (Champion()) std::fprintf(out, "\nchampion: %s\n", Text(Champion()).c_str());
}

// ---------------------------------------------------------------- many seasons

void SeasonsTable::AddSeason(const SeasonTable& table, const Playoffs& playoffs) {
  ++seasons_;
  for (const LeagueClubRef& c : LeagueClubList()) {
    const double w = table.Wins(c.record);
    wins_[c.record] += w;
    wins_squared_[c.record] += w * w;
  }
  // Stays zeroed when the playoffs hold no final. It is stored all the same, so that the position
  // in champions_ matches the season number; Print recognises it by record 0.
  Champion champion{};
  for (const Playoffs::Match& m : playoffs.matches()) {
    if (m.round != Playoffs::kRounds) continue;
    const bool home_won = m.winner == m.home;
    champion = {m.winner, home_won ? m.visitor : m.home, home_won ? m.home_points : m.visitor_points,
                home_won ? m.visitor_points : m.home_points};
    ++finals_[m.visitor];
    ++finals_[m.home];
    ++titles_[m.winner];
  }
  champions_.push_back(champion);
}

void SeasonsTable::Print(std::FILE* out) const {
  std::fprintf(out, "champions\n");
  for (std::size_t i = 0; i < champions_.size(); ++i) {
    const Champion& c = champions_[i];
    if (c.record == 0) {
      std::fprintf(out, "  season %3zu: no final\n", i + 1);
      continue;
    }
    std::fprintf(out, "  season %3zu: %-20s %d-%d over %s\n", i + 1, Text(c.record).c_str(), static_cast<int>(c.points),
                 static_cast<int>(c.runner_up_points), Text(c.runner_up).c_str());
  }
  std::vector<const LeagueClubRef*> order;
  for (const LeagueClubRef& c : LeagueClubList()) order.push_back(&c);
  // At least 1, so the means are 0 rather than a division by zero when no season was added.
  const double n = std::max(1, seasons_);
  auto mean = [&](int r) { return wins_[r] / n; };
  std::stable_sort(order.begin(), order.end(), [&](const LeagueClubRef* a, const LeagueClubRef* b) {
    if (titles_[a->record] != titles_[b->record]) return titles_[a->record] > titles_[b->record];
    return mean(a->record) > mean(b->record);
  });
  std::fprintf(out, "\nclubs over %d season%s: regular-season wins (mean, SD), titles, finals\n", seasons_,
               seasons_ == 1 ? "" : "s");
  std::fprintf(out, "  %-20s  mean    SD  titles  finals\n", "");
  for (const LeagueClubRef* c : order) {
    const double m = mean(c->record);
    // The sample standard deviation over the seasons (0 for one season).
    const double var = seasons_ > 1 ? (wins_squared_[c->record] - n * m * m) / (n - 1) : 0.0;
    std::fprintf(out, "  %-20s %5.2f %5.2f %7.0f %7.0f\n", c->text.c_str(), m, std::sqrt(std::max(0.0, var)),
                 titles_[c->record], finals_[c->record]);
  }
}

// ---------------------------------------------------------------- matchup table

void MatchupTable::Add(const MatchRow& row) {
  if (row.status != 0) return;
  for (int t = 0; t < 2; ++t) {
    const int club = t == 0 ? row.visitor_record : row.home_record;
    const int other = t == 0 ? row.home_record : row.visitor_record;
    Cell& c = cells_[club][other];
    const double margin = static_cast<double>(row.total[t] - row.total[1 - t]);
    c.games += 1;
    c.wins += margin > 0;
    c.ties += margin == 0;
    c.margin += margin;
  }
}

void MatchupTable::Print(std::FILE* out) const {
  const auto& clubs = LeagueClubList();
  // One table: a measure of each pairing summed over its games, shown per game (times scale)
  // in each cell and over all the row's games at the end.
  auto table = [&](const char* title, auto measure, double scale, const char* cell_format, const char* all_format) {
    std::fprintf(out, "\n%s\n%-18s", title, "");
    // The precision in the format cuts each column heading to the first two characters of the
    // club's name.
    for (const LeagueClubRef& c : clubs) std::fprintf(out, " %4.2s", c.text.c_str());
    std::fprintf(out, "   all\n");
    for (const LeagueClubRef& a : clubs) {
      std::fprintf(out, "%-18s", a.text.c_str());
      double games = 0, sum = 0;
      for (const LeagueClubRef& b : clubs) {
        const Cell& c = cells_[a.record][b.record];
        // Covers a club against itself and pairings without a game; skipping them also avoids a
        // division by zero.
        if (c.games == 0) {
          std::fprintf(out, " %4s", "-");
          continue;
        }
        games += c.games;
        sum += measure(c);
        std::fprintf(out, cell_format, scale * measure(c) / c.games);
      }
      std::fprintf(out, all_format, games == 0 ? 0.0 : scale * sum / games);
    }
  };
  // Three wins and a tie in five games show as 100 * 3.5 / 5 = 70.
  table("win percentage of the row's club against the column's (both ways; a tie counts half)",
        [](const Cell& c) { return c.wins + 0.5 * c.ties; }, 100, " %4.0f", " %5.0f\n");
  table("average margin of the row's club against the column's (points)", [](const Cell& c) { return c.margin; }, 1,
        " %+4.0f", " %+5.1f\n");
}

}  // namespace batch
