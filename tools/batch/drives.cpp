#include "tools/batch/drives.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace batch {

using namespace match;  // the statistics by name

const char* const kDriveEnds[10] = {"touchdown",    "field goal", "missed field goal", "punt",        "interception",
                                    "fumble",       "downs",      "safety",            "end of half", "end of match"};

namespace {

// The halves a drive cannot cross: periods 1-2, 3-4, and overtime (each overtime period after
// the first goes on from where the ball was).
int Half(float quarter) { return quarter <= 2 ? 1 : quarter <= 4 ? 2 : 3; }

// Actions a team's drive is made of: its scrimmage plays, punts and field-goal tries.
bool InDrive(const ActionRecord& a) {
  return a.complete && (a.kind == ActionKind::Scrimmage || a.kind == ActionKind::Punt ||
                        (a.kind == ActionKind::PlaceKick && a.snap.PatTry != 1));
}

// Game time from moment a to the later moment b, over the periods between them.
float Elapsed(const Moment& a, const Moment& b) {
  if (a.Quarter == b.Quarter) return a.ClockMinutes - b.ClockMinutes;
  return a.ClockMinutes + 15.0f * (b.Quarter - a.Quarter - 1) + (15.0f - b.ClockMinutes);
}

float TotalYards(const Moment& m, int team) {
  return m.Stat(team, kRushingYards) + m.Stat(team, kPassingYards) + m.Stat(team, kSackYards);
}

// How the team's drive ended on its last action `a`, when it lost the ball or points were
// scored there; null when it still had the ball without a score.
const char* EndOn(const ActionRecord& a, int team) {
  const int other = 3 - team;
  const float own = a.end.Score(team, 7) - a.snap.Score(team, 7);
  const float theirs = a.end.Score(other, 7) - a.snap.Score(other, 7);
  if (own == 6) return "touchdown";
  if (own == 3) return "field goal";
  if (theirs == 2) return "safety";
  if (theirs == 0 && a.end.Possession == static_cast<float>(team)) return nullptr;
  // The other club has the ball (or scored with it on a return).
  if (a.kind == ActionKind::Punt) return "punt";
  if (a.kind == ActionKind::PlaceKick) return "missed field goal";
  if (a.result.Intercepted == 1) return "interception";
  if (a.result.FumbleLost == 1) return "fumble";
  return "downs";
}

std::string F(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::vector<DriveRow> Drives(const std::vector<ActionRecord>& actions) {
  std::vector<DriveRow> out;
  const std::size_t n = actions.size();
  for (std::size_t i = 0; i < n;) {
    if (!InDrive(actions[i])) {
      ++i;
      continue;
    }
    const ActionRecord& first = actions[i];
    const int team = WholeOf(first.snap.Possession);
    if (team != 1 && team != 2) {
      ++i;
      continue;
    }
    DriveRow d;
    d.team = team;
    d.period = WholeOf(first.snap.Quarter);
    d.start = first.snap.YardsToGoal;
    const Moment& from = i > 0 ? actions[i - 1].end : first.snap;
    std::size_t last = i;
    const char* end = nullptr;
    for (std::size_t j = i;; ++j) {
      const ActionRecord& a = actions[j];
      d.plays += a.kind == ActionKind::Scrimmage;
      d.yards += TotalYards(a.end, team) - (j > 0 ? TotalYards(actions[j - 1].end, team) : 0.0f);
      last = j;
      if ((end = EndOn(a, team)) != nullptr) break;
      if (j + 1 == n) {
        end = "end of match";
        break;
      }
      const ActionRecord& next = actions[j + 1];
      if (!InDrive(next) || next.snap.Possession != a.snap.Possession || Half(next.snap.Quarter) != Half(a.snap.Quarter)) {
        // The team still has the ball, and the next action is another half's.
        end = "end of half";
        break;
      }
    }
    d.minutes = Elapsed(from, actions[last].end);
    d.end = end;
    out.push_back(d);
    i = last + 1;
  }
  return out;
}

const Table<DriveRow>& DriveTable() {
  static const Table<DriveRow> table = [] {
    using Kind = Table<DriveRow>::Kind;
    Table<DriveRow> t;
    auto count = [&](const char* name, auto member) {
      t.Add(name, name, Kind::kNumber, [member](const DriveRow& r) { return std::to_string(r.*member); },
            [member](DriveRow& r, const std::string& v) {
              r.*member = ReadWhole<std::remove_reference_t<decltype(r.*member)>>(v);
            });
    };
    auto figure = [&](const char* name, float DriveRow::*member) {
      t.Add(name, name, Kind::kNumber, [member](const DriveRow& r) { return F(r.*member); },
            [member](DriveRow& r, const std::string& v) { r.*member = ReadFinite<float>(v); });
    };
    count("seed", &DriveRow::seed);
    count("season", &DriveRow::season);
    count("round", &DriveRow::round);
    count("team", &DriveRow::team);
    count("club", &DriveRow::club);
    count("period", &DriveRow::period);
    figure("start", &DriveRow::start);
    count("plays", &DriveRow::plays);
    figure("yards", &DriveRow::yards);
    figure("minutes", &DriveRow::minutes);
    t.Add("end", "end", Kind::kText, [](const DriveRow& r) { return r.end; },
          [](DriveRow& r, const std::string& v) { r.end = v; });
    return t;
  }();
  return table;
}

}  // namespace batch
