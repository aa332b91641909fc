// league_report [data/league.txt]
// Prints what the league table makes of the game: per item the median and range of the
// offence and defence figures, the averages-screen rows of all 30 x 30 pairings, each club's
// mean predicted margin, and the largest predictions with and without home-field advantage.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/read_file.h"
#include "setup/team_data.h"
#include "tools/league/league_text.h"

namespace {

// Takes a copy, so sorting leaves the caller's order alone. With 30 values it averages those at
// indices 14 and 15. The list must not be empty.
float Median(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0f;
}

void Line(const char* what, const std::vector<float>& v) {
  std::printf("  %-26s median %9.4f  range %9.4f .. %9.4f\n", what, static_cast<double>(Median(v)),
              static_cast<double>(*std::min_element(v.begin(), v.end())),
              static_cast<double>(*std::max_element(v.begin(), v.end())));
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : "data/league.txt";
  std::string text, refusal;
  if (!screen::ReadWholeFile(path, league::kMaxLeagueText, &text, &refusal)) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return 1;
  }
  league::League t;
  std::string error;
  if (!league::ParseLeague(text, path, &t, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  for (int file = 0; file < 2; ++file) {
    std::printf("%s figures (30 clubs):\n", file == 0 ? "Offence" : "Defence");
    for (int k = 1; k <= setup::kRatings; ++k) {
      // Items that a file doesn't use are left out, so their filler values don't appear as
      // figures.
      if (!setup::ItemUsed(file == 0 ? setup::TeamFile::kOffence : setup::TeamFile::kDefence, k)) continue;
      std::vector<float> v;
      for (const auto& r : file == 0 ? t.offence : t.defence) v.push_back(r.value[static_cast<std::size_t>(k - 1)]);
      Line(setup::RatingName(k), v);
    }
  }
  std::vector<std::vector<float>> rows(setup::kDisplayRows);
  // Index 0 is without home field, 1 with it. The signed spread is kept, while the comparison
  // below uses its size.
  float worst[2] = {0, 0};
  int worst_pair[2][2] = {};
  std::vector<float> margin(setup::kClubs, 0.0f);
  std::vector<int> losses(setup::kClubs, 0);
  for (int v = 1; v <= setup::kClubs; ++v) {
    for (int h = 1; h <= setup::kClubs; ++h) {
      // Records count from 1, vectors from 0.
      auto i = [](int r) { return static_cast<std::size_t>(r - 1); };
      setup::Ratings r = setup::CombineRatings(t.offence[i(v)], t.defence[i(v)], t.offence[i(h)], t.defence[i(h)]);
      for (int home_field = 0; home_field < 2; ++home_field) {
        // Changes r in place, so the neutral pass has to come first; the display table is then
        // made anew from the changed ratings.
        if (home_field) setup::ApplyHomeField(r);
        setup::DisplayTable d = setup::MakeDisplayTable(r);
        float spread = setup::PointSpread(d);
        if (std::abs(spread) > std::abs(worst[home_field])) {
          worst[home_field] = spread;
          worst_pair[home_field][0] = v;
          worst_pair[home_field][1] = h;
        }
        if (!home_field) {
          for (int row = 1; row <= setup::kDisplayRows; ++row) {
            // Both sides' columns go into the same row list, so each row ends with 30 x 30 x 2 =
            // 1800 values.
            rows[i(row)].push_back(d.d[0][row - 1]);
            rows[i(row)].push_back(d.d[1][row - 1]);
          }
          // A club paired with itself counts in the rows above but not in the margins, which are
          // about other clubs.
          if (v != h) {
            // Positive when side 2, the home club, is expected to gain more: 100 yards more are
            // worth 7 points. What one club gains the other loses, so the margins sum to zero
            // apart from rounding.
            float exact = 0.07f * (setup::ExpectedYards(d, 2) - setup::ExpectedYards(d, 1));
            margin[i(h)] += exact;
            margin[i(v)] -= exact;
            // A spread of exactly 0 is booked as a home loss, so each pairing adds one loss in
            // total.
            if (spread > 0) ++losses[i(v)];
            if (spread <= 0) ++losses[i(h)];
          }
        }
      }
    }
  }
  std::printf("Averages-screen rows over all 30 x 30 pairings, no home field:\n");
  for (int row = 1; row <= setup::kDisplayRows; ++row) Line(setup::DisplayLabel(row), rows[static_cast<std::size_t>(row - 1)]);
  std::printf("Largest prediction: %g points without home field (%s visiting %s), %g with it (%s visiting %s)\n",
              static_cast<double>(worst[0]), setup::ClubOfRecord(worst_pair[0][0]).text,
              setup::ClubOfRecord(worst_pair[0][1]).text, static_cast<double>(worst[1]),
              setup::ClubOfRecord(worst_pair[1][0]).text, setup::ClubOfRecord(worst_pair[1][1]).text);
  std::printf("Mean predicted margin over the other 29 clubs, home and away, no home field:\n");
  std::vector<int> order(setup::kClubs);
  for (int i = 0; i < setup::kClubs; ++i) order[static_cast<std::size_t>(i)] = i;
  // Sorts club indices rather than the margins themselves, so margin and losses can still be
  // looked up by club; the best club comes first.
  std::sort(order.begin(), order.end(), [&](int a, int b) { return margin[static_cast<std::size_t>(a)] > margin[static_cast<std::size_t>(b)]; });
  for (int i : order) {
    // 58 is 29 opponents times two venues, the number of pairings added into each club's margin.
    std::printf("  %-18s %6.2f  (predicted to lose %d of 58)\n", setup::ClubOfRecord(i + 1).text,
                static_cast<double>(margin[static_cast<std::size_t>(i)] / 58.0f), losses[static_cast<std::size_t>(i)]);
  }
  return 0;
}
