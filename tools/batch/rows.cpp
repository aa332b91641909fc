#include "tools/batch/rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace batch {

const char* const kStatNames[25] = {
    "first_downs",   "rushes",        "rushing_yards",    "completions",      "pass_attempts",
    "interceptions", "sacks",         "sack_yards",       "passing_yards",    "punts",
    "punt_yards",    "returns",       "return_yards",     "penalties",        "penalty_yards",
    "fumbles_lost",  "fumbles",       "field_goals_made", "field_goals_tried", "points_after",
    "longest_run",   "longest_pass",  "longest_return",   "possession_minutes", "safeties"};

namespace {

const char* const kBandNames[4] = {"u30", "30_39", "40_49", "50plus"};

std::string F(float v) {
  if (!std::isfinite(v)) return "nan";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", s);
  return buf;
}

float ToFloat(const std::string& text) {
  float v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc() ? v : std::nanf("");
}

// The columns of a CSV row, in order: name and how to read and write it.
struct Column {
  std::string name;
  std::function<std::string(const MatchRow&)> get;
  std::function<void(MatchRow&, const std::string&)> set;
};

const std::vector<Column>& Columns() {
  static const std::vector<Column> columns = [] {
    std::vector<Column> c;
    auto integer = [&](const std::string& name, auto member) {
      c.push_back({name, [member](const MatchRow& r) { return std::to_string(r.*member); },
                   [member](MatchRow& r, const std::string& v) {
                     r.*member = static_cast<std::remove_reference_t<decltype(r.*member)>>(std::atoll(v.c_str()));
                   }});
    };
    integer("seed", &MatchRow::seed);
    integer("season", &MatchRow::season);
    integer("visitor", &MatchRow::visitor);
    integer("home", &MatchRow::home);
    c.push_back({"visitor_name", [](const MatchRow& r) { return r.visitor_name; },
                 [](MatchRow& r, const std::string& v) { r.visitor_name = v; }});
    c.push_back({"home_name", [](const MatchRow& r) { return r.home_name; },
                 [](MatchRow& r, const std::string& v) { r.home_name = v; }});
    integer("home_field", &MatchRow::home_field);
    integer("status", &MatchRow::status);
    integer("problems", &MatchRow::problems);
    for (int t = 0; t < 2; ++t) {
      const std::string side = t == 0 ? "v_" : "h_";
      for (int p = 0; p < 4; ++p) {
        c.push_back({side + "q" + std::to_string(p + 1), [t, p](const MatchRow& r) { return F(r.period[t][p]); },
                     [t, p](MatchRow& r, const std::string& v) { r.period[t][p] = ToFloat(v); }});
      }
      c.push_back({side + "ot", [t](const MatchRow& r) { return F(r.overtime_points[t]); },
                   [t](MatchRow& r, const std::string& v) { r.overtime_points[t] = ToFloat(v); }});
      c.push_back({side + "total", [t](const MatchRow& r) { return F(r.total[t]); },
                   [t](MatchRow& r, const std::string& v) { r.total[t] = ToFloat(v); }});
    }
    integer("overtime", &MatchRow::overtime);
    integer("periods", &MatchRow::periods);
    for (int t = 0; t < 2; ++t) {
      const std::string side = t == 0 ? "v_" : "h_";
      for (int k = 0; k < 25; ++k) {
        c.push_back({side + kStatNames[k], [t, k](const MatchRow& r) { return F(r.stats[t][k]); },
                     [t, k](MatchRow& r, const std::string& v) { r.stats[t][k] = ToFloat(v); }});
      }
    }
    integer("actions", &MatchRow::actions);
    integer("plays", &MatchRow::plays);
    integer("kickoffs", &MatchRow::kickoffs);
    integer("touchbacks", &MatchRow::touchbacks);
    integer("onside", &MatchRow::onside);
    integer("pats", &MatchRow::pats);
    integer("pats_good", &MatchRow::pats_good);
    for (int b = 0; b < 4; ++b) {
      c.push_back({std::string("fg_tried_") + kBandNames[b], [b](const MatchRow& r) { return std::to_string(r.fg_tried[b]); },
                   [b](MatchRow& r, const std::string& v) { r.fg_tried[b] = std::atoi(v.c_str()); }});
      c.push_back({std::string("fg_made_") + kBandNames[b], [b](const MatchRow& r) { return std::to_string(r.fg_made[b]); },
                   [b](MatchRow& r, const std::string& v) { r.fg_made[b] = std::atoi(v.c_str()); }});
    }
    c.push_back({"program_s", [](const MatchRow& r) { return Seconds(r.program_s); },
                 [](MatchRow& r, const std::string& v) { r.program_s = std::atof(v.c_str()); }});
    return c;
  }();
  return columns;
}

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::string item;
  std::stringstream ss(line);
  while (std::getline(ss, item, ',')) out.push_back(item);
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

}  // namespace

int Band(float distance) {
  if (distance < 30) return 0;
  if (distance < 40) return 1;
  if (distance < 50) return 2;
  return 3;
}

void FillRow(MatchRow& row, const SavedFile& saved, const std::vector<ActionRecord>& actions) {
  if (saved.ok) {
    for (int t = 1; t <= 2; ++t) {
      float sum = 0;
      for (int p = 1; p <= 4; ++p) {
        row.period[t - 1][p - 1] = saved.Score(t, p);
        sum += saved.Score(t, p);
      }
      row.total[t - 1] = saved.Score(t, 7);
      // The saved game keeps the regular periods and the total: the rest came in overtime.
      row.overtime_points[t - 1] = row.total[t - 1] - sum;
      for (int k = 1; k <= 25; ++k) row.stats[t - 1][k - 1] = saved.Stat(t, k);
    }
    row.periods = static_cast<int>(saved.Quarter()) - 1;
    row.overtime = row.periods > 4;
  }
  for (const ActionRecord& a : actions) {
    ++row.actions;
    row.plays += a.kind == ActionKind::Scrimmage;
    if (a.kind == ActionKind::KickOff) {
      ++row.kickoffs;
      // The onside flag is set inside the kick, after the snap group: a short kick is one.
      const bool short_kick = a.result.KickDistance < 30;
      row.onside += short_kick;
      const float x = a.end.BallNewX;
      if (a.result.KickoffReturnYards == 0 && !short_kick && (x == 199 || x == 439)) ++row.touchbacks;
    }
    if (a.kind == ActionKind::PlaceKick) {
      if (a.snap.PatTry == 1) {
        ++row.pats;
        row.pats_good += a.result.KickGood == 1;
      } else {
        const int b = Band(17 + a.snap.YardsToGoal);
        ++row.fg_tried[b];
        row.fg_made[b] += a.result.KickGood == 1;
      }
    }
  }
}

std::string CsvHeader() {
  std::string out;
  for (const Column& c : Columns()) out += (out.empty() ? "" : ",") + c.name;
  return out + "\n";
}

std::string CsvLine(const MatchRow& row) {
  std::string out;
  for (const Column& c : Columns()) {
    if (!out.empty()) out += ',';
    out += c.get(row);
  }
  return out + "\n";
}

std::string JsonLine(const MatchRow& r) {
  std::string out = "{\"seed\":" + std::to_string(r.seed) + ",\"season\":" + std::to_string(r.season);
  for (int t = 0; t < 2; ++t) {
    out += t == 0 ? ",\"visitor\":{" : ",\"home\":{";
    out += "\"record\":" + std::to_string(t == 0 ? r.visitor : r.home);
    out += ",\"name\":" + nlohmann::json(t == 0 ? r.visitor_name : r.home_name).dump();
    out += ",\"periods\":[";
    for (int p = 0; p < 4; ++p) out += (p ? "," : "") + F(r.period[t][p]);
    out += "],\"overtime\":" + F(r.overtime_points[t]) + ",\"total\":" + F(r.total[t]) + ",\"stats\":{";
    for (int k = 0; k < 25; ++k) out += std::string(k ? "," : "") + "\"" + kStatNames[k] + "\":" + F(r.stats[t][k]);
    out += "}}";
  }
  out += ",\"home_field\":" + std::string(r.home_field ? "true" : "false");
  out += ",\"overtime\":" + std::string(r.overtime ? "true" : "false");
  out += ",\"periods\":" + std::to_string(r.periods) + ",\"status\":" + std::to_string(r.status) +
         ",\"problems\":" + std::to_string(r.problems);
  out += ",\"actions\":" + std::to_string(r.actions) + ",\"plays\":" + std::to_string(r.plays) +
         ",\"kickoffs\":" + std::to_string(r.kickoffs) + ",\"touchbacks\":" + std::to_string(r.touchbacks) +
         ",\"onside\":" + std::to_string(r.onside) + ",\"pats\":" + std::to_string(r.pats) +
         ",\"pats_good\":" + std::to_string(r.pats_good);
  out += ",\"field_goals\":{";
  for (int b = 0; b < 4; ++b) {
    out += std::string(b ? "," : "") + "\"" + kBandNames[b] + "\":[" + std::to_string(r.fg_tried[b]) + "," +
           std::to_string(r.fg_made[b]) + "]";
  }
  out += "},\"program_s\":" + Seconds(r.program_s) + "}\n";
  return out;
}

bool ParseCsvLine(const std::string& line, const std::vector<std::string>& header, MatchRow* row, std::string* error) {
  const std::vector<std::string> items = SplitCsv(line);
  if (items.size() != header.size()) {
    *error = std::to_string(items.size()) + " items, the header has " + std::to_string(header.size());
    return false;
  }
  *row = MatchRow{};
  const std::vector<Column>& columns = Columns();
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto c = std::find_if(columns.begin(), columns.end(), [&](const Column& col) { return col.name == header[i]; });
    if (c != columns.end()) c->set(*row, items[i]);
  }
  return true;
}

bool ParseJsonLine(const std::string& line, MatchRow* row, std::string* error) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *error = "not a JSON object";
    return false;
  }
  try {
    MatchRow r;
    r.seed = j.at("seed").get<long long>();
    r.season = j.value("season", 0);
    for (int t = 0; t < 2; ++t) {
      const nlohmann::json& side = j.at(t == 0 ? "visitor" : "home");
      (t == 0 ? r.visitor : r.home) = side.at("record").get<int>();
      (t == 0 ? r.visitor_name : r.home_name) = side.at("name").get<std::string>();
      for (int p = 0; p < 4; ++p) r.period[t][p] = static_cast<float>(side.at("periods").at(static_cast<std::size_t>(p)).get<double>());
      r.overtime_points[t] = static_cast<float>(side.at("overtime").get<double>());
      r.total[t] = static_cast<float>(side.at("total").get<double>());
      for (int k = 0; k < 25; ++k) r.stats[t][k] = static_cast<float>(side.at("stats").at(kStatNames[k]).get<double>());
    }
    r.home_field = j.at("home_field").get<bool>();
    r.overtime = j.at("overtime").get<bool>();
    r.periods = j.at("periods").get<int>();
    r.status = j.at("status").get<int>();
    r.problems = j.at("problems").get<int>();
    r.actions = j.at("actions").get<int>();
    r.plays = j.at("plays").get<int>();
    r.kickoffs = j.at("kickoffs").get<int>();
    r.touchbacks = j.at("touchbacks").get<int>();
    r.onside = j.at("onside").get<int>();
    r.pats = j.at("pats").get<int>();
    r.pats_good = j.at("pats_good").get<int>();
    for (int b = 0; b < 4; ++b) {
      r.fg_tried[b] = j.at("field_goals").at(kBandNames[b]).at(0).get<int>();
      r.fg_made[b] = j.at("field_goals").at(kBandNames[b]).at(1).get<int>();
    }
    r.program_s = j.at("program_s").get<double>();
    *row = r;
  } catch (const nlohmann::json::exception& e) {
    *error = e.what();
    return false;
  }
  return true;
}

bool ReadRows(std::istream& in, const std::function<void(const MatchRow&)>& each, std::string* error) {
  std::string line;
  std::vector<std::string> header;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    MatchRow row;
    std::string why;
    bool ok;
    if (line.front() == '{') {
      ok = ParseJsonLine(line, &row, &why);
    } else if (line.compare(0, 5, "seed,") == 0) {
      // A header (shards concatenated with their headers repeat it).
      header = SplitCsv(line);
      continue;
    } else if (header.empty()) {
      ok = false;
      why = "a CSV row before the header";
    } else {
      ok = ParseCsvLine(line, header, &row, &why);
    }
    if (!ok) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    each(row);
  }
  return true;
}

// ---------------------------------------------------------------- the summary

void Summary::Add(const MatchRow& row) {
  if (matches_ == 0 || row.seed < first_seed_) first_seed_ = row.seed;
  if (matches_ == 0 || row.seed > last_seed_) last_seed_ = row.seed;
  ++matches_;
  auto s = std::find_if(status_.begin(), status_.end(), [&](const auto& p) { return p.first == row.status; });
  if (s == status_.end()) status_.emplace_back(row.status, 1);
  else ++s->second;
  broken_ += row.problems > 0;
  if (row.status != 0 || row.periods < 4) return;
  ++finished_;
  periods_ += row.periods;
  overtime_ += row.overtime;
  points_ += static_cast<double>(row.total[0] + row.total[1]);
  home_wins_ += row.total[1] > row.total[0];
  margin_ += std::fabs(static_cast<double>(row.total[1] - row.total[0]));
  margins_.Add(static_cast<int>(std::lround(row.total[1] - row.total[0])));
  seasons_.Add(row);
  for (int k = 0; k < 25; ++k) stats_[k] += static_cast<double>(row.stats[0][k]) + static_cast<double>(row.stats[1][k]);
  actions_ += row.actions;
  plays_ += row.plays;
  program_s_ += row.program_s;
  kickoffs_ += row.kickoffs;
  touchbacks_ += row.touchbacks;
  onside_ += row.onside;
  pats_ += row.pats;
  pats_good_ += row.pats_good;
  for (int b = 0; b < 4; ++b) {
    fg_tried_[b] += row.fg_tried[b];
    fg_made_[b] += row.fg_made[b];
  }
}

namespace {
double Ratio(double a, double b) { return b == 0 ? 0 : a / b; }
}  // namespace

std::vector<Figure> Summary::Compute() const {
  const double n = static_cast<double>(finished_);
  auto s = [&](int k) { return stats_[k - 1]; };
  auto per_team_game = [&](double total) { return Ratio(total, 2 * n); };
  auto pct = [&](double part, double whole) { return 100 * Ratio(part, whole); };
  std::vector<Figure> f = {
      {"matches", "finished matches", n},
      {"first_seed", "the lowest seed of the rows", static_cast<double>(first_seed_)},
      {"last_seed", "the highest seed of the rows", static_cast<double>(last_seed_)},
      {"points", "points a team-game", per_team_game(points_)},
      {"total_yards", "total yards a team-game (rushing and passing, net of sacks)", per_team_game(s(3) + s(9) + s(8))},
      {"first_downs", "first downs a team-game", per_team_game(s(1))},
      {"rushes", "rushing attempts a team-game", per_team_game(s(2))},
      {"yards_per_carry", "yards a carry", Ratio(s(3), s(2))},
      {"passes", "pass attempts a team-game", per_team_game(s(5))},
      {"completion_pct", "completions (% of passes)", pct(s(4), s(5))},
      {"interception_pct", "interceptions (% of passes)", pct(s(6), s(5))},
      {"sack_pct", "sacks (% of drop-backs)", pct(s(7), s(5) + s(7))},
      {"fumbles_lost", "fumbles lost a team-game", per_team_game(s(16))},
      {"fouls", "fouls a team-game", per_team_game(s(14))},
      {"punts", "punts a team-game", per_team_game(s(10))},
      {"punt_average", "yards a punt", Ratio(s(11), s(10))},
      {"fg_tries", "field-goal tries a team-game", per_team_game(s(19))},
      {"fg_pct", "field goals made (% of tries)", pct(s(18), s(19))},
      {"overtime_pct", "overtime (% of matches)", pct(static_cast<double>(overtime_), n)},
      {"home_win_pct", "home club wins (% of matches)", pct(static_cast<double>(home_wins_), n)},
      {"plays", "plays (rushes, passes and sacks) a team-game", per_team_game(s(2) + s(5) + s(7))},
  };
  margins_.Fill(f);
  seasons_.Fill(f);
  return f;
}

void Summary::Print(std::FILE* out, const std::string& what) const {
  const double n = static_cast<double>(std::max<long long>(1, finished_));
  const double team_games = 2 * n;
  auto s = [&](int k) { return stats_[k - 1]; };
  std::fprintf(out, "FIELDCALL batch: %lld games, seeds %lld..%lld, %s\n", matches_, first_seed_, last_seed_,
               what.c_str());
  std::vector<std::pair<int, long long>> status = status_;
  std::sort(status.begin(), status.end());
  std::fprintf(out, "exit status:");
  for (auto [code, count] : status) {
    if (code < 0) std::fprintf(out, "  signal %d: %lld", -code, count);
    else std::fprintf(out, "  %d: %lld", code, count);
  }
  std::fprintf(out, "\n\nper team and game (%lld finished games)\n", finished_);
  std::fprintf(out, "  points              %6.1f   (game %.1f, margin %.1f, home wins %.0f%%)\n", points_ / team_games,
               points_ / n, margin_ / n, 100 * static_cast<double>(home_wins_) / n);
  std::fprintf(out, "  first downs         %6.1f   total yards %.1f\n", s(1) / team_games,
               (s(3) + s(9) + s(8)) / team_games);
  std::fprintf(out, "  rushes              %6.1f   %.2f yards each\n", s(2) / team_games, Ratio(s(3), s(2)));
  std::fprintf(out, "  passes              %6.1f   %.1f%% complete, %.2f yards an attempt, %.1f a completion\n",
               s(5) / team_games, 100 * Ratio(s(4), s(5)), Ratio(s(9), s(5)), Ratio(s(9), s(4)));
  std::fprintf(out, "  sacks               %6.2f   %.2f yards each, %.1f%% of drop-backs\n", s(7) / team_games,
               Ratio(s(8), s(7)), 100 * Ratio(s(7), s(5) + s(7)));
  std::fprintf(out, "  interceptions       %6.2f   %.1f%% of passes, fumbles lost %.2f\n", s(6) / team_games,
               100 * Ratio(s(6), s(5)), s(16) / team_games);
  std::fprintf(out, "  punts               %6.2f   %.1f yards each\n", s(10) / team_games, Ratio(s(11), s(10)));
  std::fprintf(out, "  fouls               %6.2f   %.1f yards\n", s(14) / team_games, s(15) / team_games);
  std::fprintf(out, "\nkicking\n");
  std::fprintf(out, "  kick-offs %.0f: touchbacks %.1f%% of the long ones, %.0f short (onside)\n", kickoffs_,
               100 * Ratio(touchbacks_, kickoffs_ - onside_), onside_);
  std::fprintf(out, "  points-after %.0f: %.1f%% good\n", pats_, 100 * Ratio(pats_good_, pats_));
  std::fprintf(out, "  field goals %.2f tried a team-game, %.1f%% good\n", s(19) / team_games, 100 * Ratio(s(18), s(19)));
  const char* bands[4] = {"under 30", "30-39", "40-49", "50+"};
  for (int b = 0; b < 4; ++b) {
    std::fprintf(out, "  field goals %-8s %6.0f tried, %5.1f%% good\n", bands[b], fg_tried_[b],
                 100 * Ratio(fg_made_[b], fg_tried_[b]));
  }
  std::fprintf(out, "\ngame length\n");
  std::fprintf(out, "  scrimmage plays %.1f, actions %.1f, periods %.2f, overtime games %lld (%.1f%%)\n", plays_ / n,
               actions_ / n, periods_ / n, overtime_, 100 * static_cast<double>(overtime_) / n);
  std::fprintf(out, "  program time %.1f minutes a game\n", program_s_ / n / 60);
  const std::vector<Figure> figures = Compute();
  auto fig = [&](const char* key) {
    auto it = std::find_if(figures.begin(), figures.end(), [&](const Figure& x) { return std::string(x.key) == key; });
    return it->value;
  };
  std::fprintf(out, "\nmargins\n");
  std::fprintf(out, "  winning margin %.1f (median %.0f), by 7 or fewer %.1f%%, by 22 or more %.1f%%\n",
               fig("winning_margin_mean"), fig("winning_margin_median"), fig("close_pct"), fig("wide_pct"));
  std::fprintf(out, "  home minus visitor %+.2f, SD %.1f\n", fig("home_margin"), fig("margin_sd"));
  if (fig("seasons") > 0) {
    std::fprintf(out, "\nseasons (%.0f)\n", fig("seasons"));
    std::fprintf(out, "  wins in 16 matches SD %.2f, the better record wins %.1f%%\n", fig("wins_sd"),
                 fig("better_record_wins_pct"));
    std::fprintf(out, "  the best attack %.1f points a game (%.1f to %.1f)\n", fig("best_points_mean"),
                 fig("best_points_low"), fig("best_points_high"));
    std::fprintf(out, "  SD across club-seasons: points %.1f, total yards %.1f, rushing yards %.1f, yards a carry %.2f,\n"
                 "    completion %% %.1f, net passing yards %.1f\n",
                 fig("points_sd"), fig("total_yards_sd"), fig("rushing_yards_sd"), fig("yards_per_carry_sd"),
                 fig("completion_pct_sd"), fig("net_passing_yards_sd"));
  }
  std::fprintf(out, "\n%lld of %lld games without problems\n", matches_ - broken_, matches_);
}

}  // namespace batch
