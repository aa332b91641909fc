#include "tools/batch/rows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>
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

// A value read whole as its kind: a whole number in the range of T, or a finite number.
template <typename T>
bool ReadWhole(std::string_view text, T* out, std::string* why) {
  long long v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  constexpr long long lo = std::is_same_v<T, bool> ? 0 : static_cast<long long>(std::numeric_limits<T>::min());
  constexpr long long hi = std::is_same_v<T, bool> ? 1 : static_cast<long long>(std::numeric_limits<T>::max());
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty() || v < lo || v > hi) {
    *why = "\"" + std::string(text.substr(0, 40)) + "\" is not a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi);
    return false;
  }
  *out = static_cast<T>(v);
  return true;
}

template <typename T>
bool ReadFinite(std::string_view text, T* out, std::string* why) {
  T v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty() || !std::isfinite(v)) {
    *why = "\"" + std::string(text.substr(0, 40)) + "\" is not a finite number";
    return false;
  }
  *out = v;
  return true;
}

// The columns of a CSV row, in order: name and how to write and read it (false with *why).
struct Column {
  std::string name;
  std::function<std::string(const MatchRow&)> get;
  std::function<bool(MatchRow&, std::string_view, std::string*)> set;
};

const std::vector<Column>& Columns() {
  static const std::vector<Column> columns = [] {
    std::vector<Column> c;
    auto integer = [&](const std::string& name, auto member) {
      c.push_back({name, [member](const MatchRow& r) { return std::to_string(r.*member); },
                   [member](MatchRow& r, std::string_view v, std::string* why) { return ReadWhole(v, &(r.*member), why); }});
    };
    integer("seed", &MatchRow::seed);
    integer("visitor", &MatchRow::visitor);
    integer("home", &MatchRow::home);
    c.push_back({"visitor_name", [](const MatchRow& r) { return r.visitor_name; },
                 [](MatchRow& r, std::string_view v, std::string*) { return r.visitor_name = v, true; }});
    c.push_back({"home_name", [](const MatchRow& r) { return r.home_name; },
                 [](MatchRow& r, std::string_view v, std::string*) { return r.home_name = v, true; }});
    integer("home_field", &MatchRow::home_field);
    integer("status", &MatchRow::status);
    integer("problems", &MatchRow::problems);
    for (int t = 0; t < 2; ++t) {
      const std::string side = t == 0 ? "v_" : "h_";
      for (int p = 0; p < 4; ++p) {
        c.push_back({side + "q" + std::to_string(p + 1), [t, p](const MatchRow& r) { return F(r.period[t][p]); },
                     [t, p](MatchRow& r, std::string_view v, std::string* why) { return ReadFinite(v, &r.period[t][p], why); }});
      }
      c.push_back({side + "ot", [t](const MatchRow& r) { return F(r.overtime_points[t]); },
                   [t](MatchRow& r, std::string_view v, std::string* why) { return ReadFinite(v, &r.overtime_points[t], why); }});
      c.push_back({side + "total", [t](const MatchRow& r) { return F(r.total[t]); },
                   [t](MatchRow& r, std::string_view v, std::string* why) { return ReadFinite(v, &r.total[t], why); }});
    }
    integer("overtime", &MatchRow::overtime);
    integer("periods", &MatchRow::periods);
    for (int t = 0; t < 2; ++t) {
      const std::string side = t == 0 ? "v_" : "h_";
      for (int k = 0; k < 25; ++k) {
        c.push_back({side + kStatNames[k], [t, k](const MatchRow& r) { return F(r.stats[t][k]); },
                     [t, k](MatchRow& r, std::string_view v, std::string* why) { return ReadFinite(v, &r.stats[t][k], why); }});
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
                   [b](MatchRow& r, std::string_view v, std::string* why) { return ReadWhole(v, &r.fg_tried[b], why); }});
      c.push_back({std::string("fg_made_") + kBandNames[b], [b](const MatchRow& r) { return std::to_string(r.fg_made[b]); },
                   [b](MatchRow& r, std::string_view v, std::string* why) { return ReadWhole(v, &r.fg_made[b], why); }});
    }
    c.push_back({"program_s", [](const MatchRow& r) { return Seconds(r.program_s); },
                 [](MatchRow& r, std::string_view v, std::string* why) { return ReadFinite(v, &r.program_s, why); }});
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
  std::string out = "{\"seed\":" + std::to_string(r.seed);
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

namespace {

// Where each column stands in a CSV header; false with *error when one is missing or twice.
bool PlaceColumns(const std::vector<std::string>& header, std::vector<std::size_t>* place, std::string* error) {
  place->clear();
  for (const Column& c : Columns()) {
    const auto at = std::find(header.begin(), header.end(), c.name);
    if (at == header.end() || std::find(at + 1, header.end(), c.name) != header.end()) {
      *error = "the header " + std::string(at == header.end() ? "has no column " : "has twice the column ") + c.name;
      return false;
    }
    place->push_back(static_cast<std::size_t>(at - header.begin()));
  }
  return true;
}

bool ParsePlaced(const std::string& line, std::size_t header_size, const std::vector<std::size_t>& place,
                 MatchRow* row, std::string* error) {
  const std::vector<std::string> items = SplitCsv(line);
  if (items.size() != header_size) {
    *error = std::to_string(items.size()) + " items, the header has " + std::to_string(header_size);
    return false;
  }
  *row = MatchRow{};
  const std::vector<Column>& columns = Columns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::string why;
    if (!columns[c].set(*row, items[place[c]], &why)) {
      *error = "column " + columns[c].name + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseCsvLine(const std::string& line, const std::vector<std::string>& header, MatchRow* row, std::string* error) {
  std::vector<std::size_t> place;
  return PlaceColumns(header, &place, error) && ParsePlaced(line, header.size(), place, row, error);
}

namespace {

// A JSON item that is not what its field holds; `path` names the field.
struct Refused {
  std::string path, why;
};

const nlohmann::json& At(const nlohmann::json& j, const std::string& path, const std::string& key) {
  if (!j.is_object() || !j.contains(key)) throw Refused{path.empty() ? key : path + "." + key, "missing"};
  return j.at(key);
}

const nlohmann::json& At(const nlohmann::json& j, const std::string& path, std::size_t i) {
  if (!j.is_array() || i >= j.size()) throw Refused{path + "[" + std::to_string(i) + "]", "missing"};
  return j.at(i);
}

// Whole numbers are JSON integers inside T's range: a float or an integer too large for T
// (1e300, 2^63) is refused, never converted.
template <typename T>
T WholeItem(const nlohmann::json& v, const std::string& path) {
  std::string why = "not a whole number";
  if (v.is_number_integer()) {
    std::string text = v.dump(), error;
    T out{};
    if (ReadWhole(text, &out, &error)) return out;
    why = error;
  }
  throw Refused{path, why + " (" + v.dump().substr(0, 40) + ")"};
}

template <typename T>
T NumberItem(const nlohmann::json& v, const std::string& path) {
  if (v.is_number()) {
    const double d = v.get<double>();
    // A double beyond the float range would be undefined behaviour when converted.
    if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max())) return static_cast<T>(d);
  }
  throw Refused{path, "not a finite number (" + v.dump().substr(0, 40) + ")"};
}

}  // namespace

bool ParseJsonLine(const std::string& line, MatchRow* row, std::string* error) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *error = "not a JSON object";
    return false;
  }
  try {
    MatchRow r;
    auto whole = [&](const std::string& key, auto* out) {
      *out = WholeItem<std::remove_pointer_t<decltype(out)>>(At(j, "", key), key);
    };
    whole("seed", &r.seed);
    for (int t = 0; t < 2; ++t) {
      const std::string name = t == 0 ? "visitor" : "home";
      const nlohmann::json& side = At(j, "", name);
      (t == 0 ? r.visitor : r.home) = WholeItem<int>(At(side, name, "record"), name + ".record");
      const nlohmann::json& club = At(side, name, "name");
      if (!club.is_string()) throw Refused{name + ".name", "not a text"};
      (t == 0 ? r.visitor_name : r.home_name) = club.get<std::string>();
      const nlohmann::json& periods = At(side, name, "periods");
      for (std::size_t p = 0; p < 4; ++p) {
        r.period[t][p] = NumberItem<float>(At(periods, name + ".periods", p), name + ".periods[" + std::to_string(p) + "]");
      }
      r.overtime_points[t] = NumberItem<float>(At(side, name, "overtime"), name + ".overtime");
      r.total[t] = NumberItem<float>(At(side, name, "total"), name + ".total");
      const nlohmann::json& stats = At(side, name, "stats");
      for (int k = 0; k < 25; ++k) {
        r.stats[t][k] = NumberItem<float>(At(stats, name + ".stats", kStatNames[k]), name + ".stats." + kStatNames[k]);
      }
    }
    for (auto [key, flag] : {std::pair{"home_field", &r.home_field}, std::pair{"overtime", &r.overtime}}) {
      const nlohmann::json& v = At(j, "", key);
      if (!v.is_boolean()) throw Refused{key, "not true or false"};
      *flag = v.get<bool>();
    }
    whole("periods", &r.periods);
    whole("status", &r.status);
    whole("problems", &r.problems);
    whole("actions", &r.actions);
    whole("plays", &r.plays);
    whole("kickoffs", &r.kickoffs);
    whole("touchbacks", &r.touchbacks);
    whole("onside", &r.onside);
    whole("pats", &r.pats);
    whole("pats_good", &r.pats_good);
    const nlohmann::json& goals = At(j, "", "field_goals");
    for (int b = 0; b < 4; ++b) {
      const std::string path = std::string("field_goals.") + kBandNames[b];
      const nlohmann::json& band = At(goals, "field_goals", kBandNames[b]);
      r.fg_tried[b] = WholeItem<int>(At(band, path, 0), path + "[0]");
      r.fg_made[b] = WholeItem<int>(At(band, path, 1), path + "[1]");
    }
    r.program_s = NumberItem<double>(At(j, "", "program_s"), "program_s");
    *row = r;
  } catch (const Refused& refused) {
    *error = "item " + refused.path + ": " + refused.why;
    return false;
  }
  return true;
}

namespace {

constexpr std::size_t kMostLineBytes = 1 << 20;

// Reads rows from chunks that `read` fills (0 at the end, -1 on a read error).
// Fix: every item is read whole as its kind, a header must hold every column, a line is
// bounded and a seed comes once; "abc" counted as 0, a missing column as 0, a seed past 2^63
// was clamped, a JSON 1e300 in a count was undefined behaviour, and a shard given twice
// counted twice.
bool ReadRowsFrom(const std::function<long(char*, std::size_t)>& read,
                  const std::function<void(const MatchRow&)>& each, std::string* error) {
  std::vector<std::string> header;
  std::vector<std::size_t> place;  // of each column in the header
  std::vector<std::pair<long long, int>> seeds;  // (seed, line): a seed twice is the same match twice
  std::string line;
  int number = 0;
  auto take = [&]() -> bool {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return true;
    MatchRow row;
    std::string why;
    bool ok;
    if (line.front() == '{') {
      ok = ParseJsonLine(line, &row, &why);
    } else if (line.compare(0, 5, "seed,") == 0) {
      // A header (shards concatenated with their headers repeat it).
      header = SplitCsv(line);
      ok = PlaceColumns(header, &place, &why);
      if (ok) return true;
    } else if (header.empty()) {
      ok = false;
      why = "a CSV row before the header";
    } else {
      ok = ParsePlaced(line, header.size(), place, &row, &why);
    }
    if (!ok) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    seeds.emplace_back(row.seed, number);
    each(row);
    return true;
  };
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const long n = read(chunk.data(), chunk.size());
    if (n < 0) {
      *error = "cannot be read: " + std::string(std::strerror(errno));
      return false;
    }
    if (n == 0) break;
    for (std::string_view rest(chunk.data(), static_cast<std::size_t>(n)); !rest.empty();) {
      const std::size_t end = rest.find('\n');
      line.append(rest.substr(0, end));
      if (line.size() > kMostLineBytes) {
        *error = "line " + std::to_string(number + 1) + ": longer than 1 MiB, not a row";
        return false;
      }
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
      if (!take()) return false;
      line.clear();
    }
  }
  if (!line.empty() && !take()) return false;
  std::sort(seeds.begin(), seeds.end());
  for (std::size_t i = 1; i < seeds.size(); ++i) {
    if (seeds[i].first == seeds[i - 1].first) {
      *error = "line " + std::to_string(std::max(seeds[i].second, seeds[i - 1].second)) + ": seed " +
               std::to_string(seeds[i].first) + " again (line " +
               std::to_string(std::min(seeds[i].second, seeds[i - 1].second)) +
               "): the same match twice, as when a shard is given twice";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadRows(std::istream& in, const std::function<void(const MatchRow&)>& each, std::string* error) {
  return ReadRowsFrom(
      [&](char* buf, std::size_t size) -> long {
        in.read(buf, static_cast<std::streamsize>(size));
        if (in.bad()) return errno = EIO, -1;
        return static_cast<long>(in.gcount());
      },
      each, error);
}

bool ReadRowsFile(const std::string& path, const std::function<void(const MatchRow&)>& each, std::string* error) {
  // Fix: opened without blocking and held to a regular file; a directory read as 0 games and
  // /dev/zero as one endless line.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = path + ": " + (fd < 0 ? std::strerror(errno) : "not a regular file");
    if (fd >= 0) ::close(fd);
    return false;
  }
  std::string why;
  const bool ok = ReadRowsFrom(
      [&](char* buf, std::size_t size) -> long {
        for (;;) {
          const ssize_t n = ::read(fd, buf, size);
          if (n >= 0 || errno != EINTR) return static_cast<long>(n);
        }
      },
      each, &why);
  ::close(fd);
  if (!ok) *error = path + " " + why;
  return ok;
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

double Summary::PerTeamGame(int k) const { return Ratio(stats_[k - 1], 2.0 * static_cast<double>(finished_)); }

Summary::Figures Summary::Compute() const {
  const double n = static_cast<double>(std::max<long long>(1, finished_));
  auto s = [&](int k) { return stats_[k - 1]; };
  Figures f{};
  f.points = points_ / (2 * n);
  f.first_downs = PerTeamGame(1);
  f.rushes = PerTeamGame(2);
  f.yards_per_carry = Ratio(s(3), s(2));
  f.passes = PerTeamGame(5);
  f.completion_pct = 100 * Ratio(s(4), s(5));
  f.interception_pct = 100 * Ratio(s(6), s(5));
  f.sack_pct = 100 * Ratio(s(7), s(5) + s(7));
  f.fumbles_lost = PerTeamGame(16);
  f.fouls = PerTeamGame(14);
  f.punts = PerTeamGame(10);
  f.punt_average = Ratio(s(11), s(10));
  f.fg_tries = PerTeamGame(19);
  f.fg_pct = 100 * Ratio(s(18), s(19));
  f.overtime_pct = 100 * static_cast<double>(overtime_) / n;
  f.home_win_pct = 100 * static_cast<double>(home_wins_) / n;
  f.total_yards = (s(3) + s(9) + s(8)) / (2 * n);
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
  std::fprintf(out, "\n%lld of %lld games without problems\n", matches_ - broken_, matches_);
}

}  // namespace batch
