// The league figures: margins and club-seasons of small hand-made sets of rows, and the figures
// of a run written as JSON equal to those of its rows read back.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/batch/play_match.h"
#include "tools/batch/rows.h"

namespace batch {
namespace {

MatchRow Finished(int season, int visitor, int home, float visitor_points, float home_points) {
  MatchRow r;
  r.season = season;
  r.visitor = visitor;
  r.home = home;
  r.periods = 4;
  r.total[0] = visitor_points;
  r.total[1] = home_points;
  return r;
}

double Value(const std::vector<Figure>& figures, const std::string& key) {
  for (const Figure& f : figures) {
    if (key == f.key) return f.value;
  }
  ADD_FAILURE() << "no figure " << key;
  return std::nan("");
}

struct Want {
  const char* key;
  double value;
};

void ExpectFigures(const std::vector<Figure>& figures, std::initializer_list<Want> wants) {
  for (const Want& w : wants) EXPECT_NEAR(Value(figures, w.key), w.value, 1e-9) << w.key;
}

TEST(Figures, MarginsCountTiesAsUndecidedAndLeaveOutUnfinishedMatches) {
  Summary s;
  // Home minus visitor: +3, -10, +24, 0, +7; the unfinished match does not count.
  s.Add(Finished(0, 1, 2, 10, 13));
  s.Add(Finished(0, 3, 4, 17, 7));
  s.Add(Finished(0, 5, 6, 3, 27));
  s.Add(Finished(0, 7, 8, 20, 20));
  s.Add(Finished(0, 9, 10, 14, 21));
  MatchRow crashed = Finished(0, 1, 2, 0, 60);
  crashed.status = 1;
  s.Add(crashed);
  const std::vector<Figure> f = s.Compute();
  ExpectFigures(f, {
      {"matches", 5},
      {"winning_margin_mean", (3 + 10 + 24 + 7) / 4.0},
      {"winning_margin_median", 7},
      {"close_pct", 50},
      {"wide_pct", 25},
      {"home_margin", 4.8},
      {"margin_sd", std::sqrt(618.8 / 5)},
      {"home_win_pct", 60},
  });
  // No season in the rows: the season figures are unknown, and null in the JSON.
  EXPECT_EQ(Value(f, "seasons"), 0);
  EXPECT_TRUE(std::isnan(Value(f, "wins_sd")));
  const nlohmann::json j = nlohmann::json::parse(FiguresJson(f));
  EXPECT_TRUE(j.at("wins_sd").is_null());
  EXPECT_DOUBLE_EQ(j.at("home_margin").get<double>(), 4.8);
  EXPECT_EQ(j.size(), f.size());
}

TEST(Figures, ClubSeasonsTheirRecordsAndTheBestAttack) {
  Summary s;
  // Season 1: club 1 2-0, club 3 1-1, club 2 0-2.
  s.Add(Finished(1, 2, 1, 10, 20));
  s.Add(Finished(1, 1, 3, 14, 7));
  s.Add(Finished(1, 3, 2, 21, 17));
  // Season 2: club 1 2-1 against club 2, which wins the last.
  s.Add(Finished(2, 2, 1, 10, 20));
  s.Add(Finished(2, 1, 2, 14, 7));
  s.Add(Finished(2, 1, 2, 3, 17));
  // A match outside the seasons, or in the playoffs, changes no season figure.
  s.Add(Finished(0, 2, 1, 0, 50));
  MatchRow playoff = Finished(1, 3, 1, 0, 50);
  playoff.round = 1;
  s.Add(playoff);
  // Points a team-game of the five club-seasons: 17, 13.5, 14; 37/3, 34/3.
  const double points[] = {17, 13.5, 14, 37.0 / 3, 34.0 / 3};
  double mean = 0, squares = 0;
  for (double p : points) mean += p / 5;
  for (double p : points) squares += (p - mean) * (p - mean);
  ExpectFigures(s.Compute(), {
      {"seasons", 2},
      // Wins in 16 matches: 16, 0, 8; 32/3, 16/3 (mean 8).
      {"wins_sd", std::sqrt((64 + 64 + 0 + 2 * 64.0 / 9) / 5)},
      {"better_record_wins_pct", 100 * 5.0 / 6},
      {"best_points_mean", (17 + 37.0 / 3) / 2},
      {"best_points_low", 37.0 / 3},
      {"best_points_high", 17},
      {"points_sd", std::sqrt(squares / 5)},
  });
}

std::string ExitOf(const std::string& args) {
  const std::string command = (BuildBinDir() / "fieldcall-batch").string() + " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "signal";
}

// Two seasons: every match carries its season, and the figures of the run are the figures of
// its rows read back.
TEST(Figures, OfARunEqualThoseOfItsRows) {
  const fs::path dir = MakeTempDir("fieldcall-figures-test");
  const std::string rows = (dir / "rows.csv").string(), run = (dir / "run.json").string(),
                    back = (dir / "back.json").string();
  ASSERT_EQ(ExitOf("--seasons 2 --seed 3 --jobs 4 --csv " + rows + " --figures " + run), "0");
  ASSERT_EQ(ExitOf("--summary-from " + rows + " --figures " + back), "0");
  EXPECT_EQ(ReadBytes(back), ReadBytes(run));
  const nlohmann::json j = nlohmann::json::parse(ReadBytes(run));
  EXPECT_EQ(j.at("seasons").get<double>(), 2);
  EXPECT_EQ(j.at("matches").get<double>(), 448);
  EXPECT_EQ(j.at("first_seed").get<double>(), 3);
  EXPECT_EQ(j.at("last_seed").get<double>(), 3 + 2 * (224 + 11) - 1);  // the playoffs after the seasons
  for (const char* key : {"wins_sd", "better_record_wins_pct", "points_sd", "margin_sd"}) {
    EXPECT_TRUE(j.at(key).is_number()) << key;
  }
  int per_season[3] = {}, playoffs[3] = {};
  std::stringstream in(ReadBytes(rows));
  std::string error;
  ASSERT_TRUE(ReadRows(in, [&](const MatchRow& r) {
    const std::size_t season = r.season >= 1 && r.season <= 2 ? static_cast<std::size_t>(r.season) : 0;
    ++(r.round > 0 ? playoffs[season] : per_season[season]);
  }, &error)) << error;
  EXPECT_EQ(per_season[0], 0);
  EXPECT_EQ(per_season[1], 224);
  EXPECT_EQ(per_season[2], 224);
  EXPECT_EQ(playoffs[1], 11);
  EXPECT_EQ(playoffs[2], 11);
  // data/CALIBRATION.md's script finds every figure it sets beside the real ones.
  if (std::system("python3 -c '' >/dev/null 2>&1") == 0) {
    const std::string script = (fs::path(FIELDCALL_SOURCE_DIR) / "tools/calibration.py").string();
    const std::string page = (dir / "calibration.md").string();
    EXPECT_EQ(std::system(("python3 " + script + " " + run + " > " + page).c_str()), 0);
    EXPECT_NE(ReadBytes(page).find("| SD of the home-minus-visitor margin (points) |"), std::string::npos);
  }
  // Two outputs on standard output would mix: refused before any match is played.
  EXPECT_EQ(ExitOf("--games 1 --csv - --figures -"), "2");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace batch
