#include "tools/batch/league_play.h"

#include <algorithm>
#include <cmath>

#include "setup/team_data.h"

namespace batch {

using namespace match;  // the statistics by name: kRushes, kPassAttempts, ...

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

void LeagueClubsForSeed(long long seed, int* visitor, int* home) {
  const auto& clubs = LeagueClubList();
  const unsigned long long s = static_cast<unsigned long long>(seed);
  // 28 x 27 ordered pairings: the seed picks one, mixed so nearby seeds differ.
  const unsigned long long pick = (s * 0x9E3779B97F4A7C15ull) >> 32;
  const int v = static_cast<int>(pick % 28);
  const int h = (v + 1 + static_cast<int>((pick / 28) % 27)) % 28;
  *visitor = clubs[static_cast<std::size_t>(v)].record;
  *home = clubs[static_cast<std::size_t>(h)].record;
}

std::vector<Fixture> SeasonSchedule() {
  const auto& clubs = LeagueClubList();
  auto at = [&](int group, int place) { return clubs[static_cast<std::size_t>((group - 1) * 7 + place - 1)].record; };
  std::vector<Fixture> out;
  // Within the groups: each pair home and away.
  for (int g = 1; g <= 4; ++g) {
    for (int a = 1; a <= 7; ++a) {
      for (int b = 1; b <= 7; ++b) {
        if (a != b) out.push_back({at(g, b), at(g, a)});
      }
    }
  }
  // Across the partner groups: place p meets places p, p+1, p+2, p+3 of the partner group.
  for (int g = 1; g <= 2; ++g) {
    for (int p = 1; p <= 7; ++p) {
      for (int k = 0; k < 4; ++k) {
        const int q = (p - 1 + k) % 7 + 1;
        const int red = at(g, p), blue = at(g + 2, q);
        if (k % 2 == 0) out.push_back({blue, red});
        else out.push_back({red, blue});
      }
    }
  }
  return out;
}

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
  if (row.status != 0) return;
  for (int t = 0; t < 2; ++t) {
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
    c.passing += static_cast<double>(row.Stat(t + 1, kPassingYards) + row.Stat(t + 1, kSackYards));
    c.allowed_yards += static_cast<double>(row.Stat(o + 1, kRushingYards) + row.Stat(o + 1, kPassingYards) + row.Stat(o + 1, kSackYards));
    c.takeaways += static_cast<double>(row.Stat(o + 1, kInterceptionsThrown) + row.Stat(o + 1, kFumblesLost));
    c.sacks_made += static_cast<double>(row.Stat(o + 1, kTimesSacked));
  }
}

void SeasonTable::Print(std::FILE* out) const {
  const char* groups[5] = {"", "RED - EAST", "RED - WEST", "BLUE - EAST", "BLUE - WEST"};
  const auto& clubs = LeagueClubList();
  auto pct = [](const Club& c) {
    const int g = c.wins + c.losses + c.ties;
    return g == 0 ? 0.0 : (c.wins + 0.5 * c.ties) / g;
  };
  std::fprintf(out, "standings\n");
  for (int g = 1; g <= 4; ++g) {
    std::vector<const LeagueClubRef*> group;
    for (const LeagueClubRef& c : clubs) {
      if (c.group == g) group.push_back(&c);
    }
    std::stable_sort(group.begin(), group.end(), [&](const LeagueClubRef* a, const LeagueClubRef* b) {
      const Club &x = clubs_[a->record], &y = clubs_[b->record];
      if (pct(x) != pct(y)) return pct(x) > pct(y);
      return x.points_for - x.points_against > y.points_for - y.points_against;
    });
    std::fprintf(out, "\n  %-20s   W   L   T    PF    PA\n", groups[g]);
    for (const LeagueClubRef* c : group) {
      const Club& s = clubs_[c->record];
      std::fprintf(out, "  %-20s %3d %3d %3d %5.0f %5.0f\n", c->text.c_str(), s.wins, s.losses, s.ties, s.points_for,
                   s.points_against);
    }
  }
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
  auto header = [&](const char* title) {
    std::fprintf(out, "\n%s\n%-18s", title, "");
    for (const LeagueClubRef& c : clubs) std::fprintf(out, " %4.2s", c.text.c_str());
    std::fprintf(out, "   all\n");
  };
  header("win percentage of the row's club against the column's (both ways; a tie counts half)");
  for (const LeagueClubRef& a : clubs) {
    std::fprintf(out, "%-18s", a.text.c_str());
    double games = 0, wins = 0;
    for (const LeagueClubRef& b : clubs) {
      const Cell& c = cells_[a.record][b.record];
      if (c.games == 0) {
        std::fprintf(out, " %4s", "-");
        continue;
      }
      games += c.games;
      wins += c.wins + 0.5 * c.ties;
      std::fprintf(out, " %4.0f", 100 * (c.wins + 0.5 * c.ties) / c.games);
    }
    std::fprintf(out, " %5.0f\n", games == 0 ? 0.0 : 100 * wins / games);
  }
  header("average margin of the row's club against the column's (points)");
  for (const LeagueClubRef& a : clubs) {
    std::fprintf(out, "%-18s", a.text.c_str());
    double games = 0, margin = 0;
    for (const LeagueClubRef& b : clubs) {
      const Cell& c = cells_[a.record][b.record];
      if (c.games == 0) {
        std::fprintf(out, " %4s", "-");
        continue;
      }
      games += c.games;
      margin += c.margin;
      std::fprintf(out, " %+4.0f", c.margin / c.games);
    }
    std::fprintf(out, " %+5.1f\n", games == 0 ? 0.0 : margin / games);
  }
}

}  // namespace batch
