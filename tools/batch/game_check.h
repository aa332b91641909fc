// Whole-game checks on what `game` leaves behind: the play log (one JSON object per action)
// and the saved game GAM17.STS. Used by the batch tool to report league figures and broken
// invariants, and by the whole-game tests to assert them. Header-only.
#pragma once

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tools/batch/json.h"

namespace batch {

struct Action {
  int line = 0;         // 1-based line of the play log
  std::string kind;     // "scrimmage", "punt", "place kick", "kick-off"
  Json snap, result, end;
};

// Splits the play log into actions; a line that is not a JSON object is reported in *error.
inline std::vector<Action> ParsePlayLog(const std::string& text, std::string* error) {
  std::vector<Action> out;
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++line;
    std::string_view l(text.data() + start, end - start);
    start = end + 1;
    if (l.empty()) continue;
    std::string why;
    std::optional<Json> v = JsonParser(l).Parse(&why);
    if (!v || v->kind != Json::Kind::Object) {
      if (error && error->empty()) *error = "play log line " + std::to_string(line) + ": " + (v ? "not an object" : why);
      continue;
    }
    Action a;
    a.line = line;
    a.kind = (*v)["action"].text;
    a.snap = (*v)["snap"];
    a.result = (*v)["result"];
    a.end = (*v)["end"];
    out.push_back(std::move(a));
  }
  return out;
}

// GAM17.STS read leniently (the game's own reader is strict and fatal; this one reports).
struct SavedFile {
  bool ok = false;
  std::string problem;
  int lines = 0;
  std::vector<std::vector<std::string>> items;  // items[line - 1][item - 1], quotes kept
  float Num(int line, int item) const {
    if (line < 1 || line > static_cast<int>(items.size())) return std::nanf("");
    const auto& l = items[static_cast<std::size_t>(line - 1)];
    if (item < 1 || item > static_cast<int>(l.size())) return std::nanf("");
    return std::strtof(l[static_cast<std::size_t>(item - 1)].c_str(), nullptr);
  }
  std::string Line(int line) const {
    std::string out;
    if (line < 1 || line > static_cast<int>(items.size())) return out;
    for (const std::string& i : items[static_cast<std::size_t>(line - 1)]) out += (out.empty() ? "" : ",") + i;
    return out;
  }
  float Stat(int team, int k) const {
    if (k <= 23) return Num(k + 1, team);
    return Num(25, (k - 24) * 2 + team);
  }
  float Score(int team, int p) const { return p == 7 ? Num(30, team) : Num(p + 25, team); }
  float Quarter() const { return Num(30, 3); }
  bool Over() const { return Quarter() > 4 && Score(1, 7) != Score(2, 7); }
};

inline SavedFile ParseSavedFile(const std::string& bytes) {
  SavedFile f;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      f.problem = "line " + std::to_string(f.items.size() + 1) + " does not end with CR LF";
      return f;
    }
    std::string line = bytes.substr(start, end - start);
    start = end + 2;
    std::vector<std::string> items;
    std::stringstream ss(line);
    std::string item;
    while (std::getline(ss, item, ',')) items.push_back(item);
    if (!line.empty() && line.back() == ',') items.emplace_back();
    f.items.push_back(items);
  }
  f.lines = static_cast<int>(f.items.size());
  static const int kItems[33] = {0, 7, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                 2, 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 3, 6, 10};
  if (f.lines != 30 && f.lines != 32) {
    f.problem = std::to_string(f.lines) + " lines";
    return f;
  }
  for (int l = 1; l <= f.lines; ++l) {
    if (static_cast<int>(f.items[static_cast<std::size_t>(l - 1)].size()) != kItems[l]) {
      f.problem = "line " + std::to_string(l) + " has " +
                  std::to_string(f.items[static_cast<std::size_t>(l - 1)].size()) + " items";
      return f;
    }
  }
  f.ok = true;
  return f;
}

// Statistics that only ever grow during a match (counts, longest gains, time of possession).
inline bool MonotoneStat(int k) {
  switch (k) {
    case 2: case 4: case 5: case 6: case 7: case 10: case 12: case 14: case 18: case 19: case 20:
    case 21: case 22: case 23: case 24: case 25:
      return true;
    default:
      return false;
  }
}

// Statistics that are counts: whole and never negative.
inline bool CountStat(int k) {
  switch (k) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 10: case 12: case 14: case 16: case 17:
    case 18: case 19: case 20: case 25:
      return true;
    default:
      return false;
  }
}

inline std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

struct GameFacts {
  // Points of each team by the kind of scoring play, counted from the log's score changes.
  int touchdowns[3] = {}, field_goals[3] = {}, points_after[3] = {}, safeties[3] = {};
  float final_score[3] = {};
  int actions = 0, scrimmage = 0;
  // Seconds put back on the clock (a defensive foul at 0:00 leaves 0:01): game time beyond
  // 15 minutes a period.
  int seconds_given_back = 0;
};

// Checks one game's play log, and the final GAM17.STS when `saved` is given (a finished game's
// 30-line file, or the file of a run that stopped early). `new_game` says the log starts at the
// opening kick-off (0-0); a restarted game starts from the restored score. Every failure is one
// line in the returned list, naming the play-log line.
inline std::vector<std::string> CheckGame(const std::vector<Action>& log, const SavedFile* saved, bool new_game,
                                          GameFacts* facts_out = nullptr) {
  std::vector<std::string> bad;
  GameFacts facts;
  auto fail = [&](const Action* a, const std::string& what) {
    if (bad.size() < 40) bad.push_back((a ? "play log line " + std::to_string(a->line) + ": " : "") + what);
  };
  if (log.empty()) {
    fail(nullptr, "the play log is empty");
    return bad;
  }
  if (new_game) {
    for (int t = 1; t <= 2; ++t) {
      if (log.front().snap.Cell("TeamScore", t, 7) != 0) fail(&log.front(), "a new game does not start 0-0");
    }
  }
  // Quirk: a restarted game has no overtime cells (5, 6) of its own past; their points stay in
  // the totals only, so the totals lead the sum of the periods by a constant.
  float period_gap[3] = {};
  for (int t = 1; t <= 2; ++t) {
    float sum = 0;
    for (int p = 1; p <= 6; ++p) sum += log.front().snap.Cell("TeamScore", t, p);
    period_gap[t] = new_game ? 0 : log.front().snap.Cell("TeamScore", t, 7) - sum;
  }
  const Action* prev = nullptr;
  for (const Action& a : log) {
    ++facts.actions;
    facts.scrimmage += a.kind == "scrimmage";
    if (a.snap.IsNull() || a.end.IsNull()) {
      fail(&a, "action without snap or end group");
      continue;
    }
    // The situation at a scrimmage snap: a down 1..4, the ball in the field of play and between
    // the hash limits, the distance to the goal from the spot, one team on each side.
    if (a.kind == "scrimmage") {
      const Json& s = a.snap;
      const float team = s.F("Possession"), x = s.F("BallX"), y = s.F("BallY"), down = s.F("Down");
      if (!(down >= 1 && down <= 4)) fail(&a, "scrimmage snap on down " + Num(down));
      if (!(x >= 119 && x <= 519)) fail(&a, "scrimmage snap at BallX " + Num(x) + ", outside the goal lines");
      if (!(y >= 165 && y <= 192)) fail(&a, "scrimmage snap at BallY " + Num(y) + ", outside 165..192");
      const float to_goal = team == 1 ? (519 - x) / 4 : (x - 119) / 4;
      if (s.F("YardsToGoal") != to_goal) {
        fail(&a, "YardsToGoal " + Num(s.F("YardsToGoal")) + " at the snap, the spot gives " + Num(to_goal));
      }
      // The computer defence stays out of its long-pass and kick-block calls inside its 10.
      const bool computer_defence = (team == 1 && s.F("Team2Computer") == 1) || (team == 2 && s.F("Team1Computer") == 1);
      if (computer_defence && s.F("YardsToGoal") < 10 && s.F("DefensePlay") > 16) {
        fail(&a, "computer defence called " + Num(s.F("DefensePlay")) + " inside its 10");
      }
      // The snap is where the last action left the ball.
      if (prev && prev->end.F("Quarter") == s.F("Quarter") && prev->end.F("BallNewX") != x) {
        fail(&a, "snapped at BallX " + Num(x) + ", the last action ended at " + Num(prev->end.F("BallNewX")));
      }
    }
    for (const Json* g : {&a.snap, &a.end}) {
      if (g->F("Possession") + g->F("Defense") != 3) fail(&a, "Possession and Defense are not one team each");
      for (const char* t : {"TimeOuts1", "TimeOuts2"}) {
        if (!(g->F(t) >= 0 && g->F(t) <= 3)) fail(&a, std::string(t) + " " + Num(g->F(t)));
      }
      float clock = g->F("ClockMinutes");
      if (!(clock >= 0 && clock <= 15)) {
        fail(&a, std::string(g == &a.snap ? "snap" : "end") + " ClockMinutes " + Num(clock) + " outside 0..15");
      }
    }
    const float quarter = a.end.F("Quarter");
    for (int t = 1; t <= 2; ++t) {
      // The score equals the sum of its periods (periods past the 6th count in the total only).
      float sum = 0;
      for (int p = 1; p <= 6; ++p) sum += a.end.Cell("TeamScore", t, p);
      float total = a.end.Cell("TeamScore", t, 7);
      if (quarter <= 6 && sum + period_gap[t] != total) {
        fail(&a, "team " + std::to_string(t) + " total " + Num(total) + " is not the sum of its periods " + Num(sum) +
                     (period_gap[t] != 0 ? " and the restored overtime points " + Num(period_gap[t]) : ""));
      }
      // Points come only from scoring plays: 6, 3, 2 or 1 at a time.
      float before = a.snap.Cell("TeamScore", t, 7);
      float delta = total - before;
      if (delta == 6) ++facts.touchdowns[t];
      else if (delta == 3) ++facts.field_goals[t];
      else if (delta == 2) ++facts.safeties[t];
      else if (delta == 1) ++facts.points_after[t];
      else if (delta != 0) fail(&a, "team " + std::to_string(t) + " scored " + Num(delta) + " points in one action");
      if (prev && a.snap.Cell("TeamScore", t, 7) != prev->end.Cell("TeamScore", t, 7)) {
        fail(&a, "team " + std::to_string(t) + " score changed between two actions");
      }
    }
    for (int t = 1; t <= 2; ++t) {
      for (int k = 1; k <= 25; ++k) {
        float v = a.end.Cell("TeamStats", t, k);
        if (!std::isfinite(v)) {
          fail(&a, "TeamStats(" + std::to_string(t) + ", " + std::to_string(k) + ") is not a number");
          continue;
        }
        if (CountStat(k) && (v < 0 || std::floor(v) != v)) {
          fail(&a, "TeamStats(" + std::to_string(t) + ", " + std::to_string(k) + ") = " + Num(v) + " is not a count");
        }
        // One action is one rush, pass, sack, punt or kick at most.
        const bool one_at_a_time = k == 2 || k == 4 || k == 5 || k == 6 || k == 7 || k == 10 || k == 18 ||
                                   k == 19 || k == 20 || k == 25;
        if (prev && one_at_a_time && v > prev->end.Cell("TeamStats", t, k) + 1) {
          fail(&a, "TeamStats(" + std::to_string(t) + ", " + std::to_string(k) + ") grew from " +
                       Num(prev->end.Cell("TeamStats", t, k)) + " to " + Num(v) + " in one action");
        }
        if (prev && MonotoneStat(k) && v < prev->end.Cell("TeamStats", t, k)) {
          fail(&a, "TeamStats(" + std::to_string(t) + ", " + std::to_string(k) + ") went down from " +
                       Num(prev->end.Cell("TeamStats", t, k)) + " to " + Num(v));
        }
      }
      auto s = [&](int k) { return a.end.Cell("TeamStats", t, k); };
      if (s(4) > s(5)) fail(&a, "team " + std::to_string(t) + " has more completions than pass attempts");
      if (s(6) + s(4) > s(5)) fail(&a, "team " + std::to_string(t) + " completions plus interceptions exceed attempts");
      if (s(18) > s(19)) fail(&a, "team " + std::to_string(t) + " made more field goals than it tried");
      if (s(16) > s(17)) fail(&a, "team " + std::to_string(t) + " lost more fumbles than it had");
    }
    if (prev) {
      // Time passes forward: the clock only runs down within a period, and the times of
      // possession grow by what it ran (give or take the second a defensive foul at 0:00 leaves).
      float q0 = prev->end.F("Quarter"), q1 = a.end.F("Quarter");
      if (q1 < q0) fail(&a, "Quarter went back from " + Num(q0) + " to " + Num(q1));
      float top0 = prev->end.Cell("TeamStats", 1, 24) + prev->end.Cell("TeamStats", 2, 24);
      float top1 = a.end.Cell("TeamStats", 1, 24) + a.end.Cell("TeamStats", 2, 24);
      if (q1 == q0) {
        float ran = prev->end.F("ClockMinutes") - a.end.F("ClockMinutes");
        if (std::fabs((top1 - top0) - ran - 1.0f / 60.0f) < 0.002f) ++facts.seconds_given_back;
        if (std::fabs((top1 - top0) - ran) > 1.0f / 60.0f + 0.002f) {
          fail(&a, "the clock ran " + Num(ran) + " minutes but the times of possession grew " + Num(top1 - top0));
        }
      }
    }
    // A touchdown of regulation is followed by its try, also on a period's last play.
    if (prev && prev->snap.F("Quarter") <= 4) {
      bool touchdown = false;
      for (int t = 1; t <= 2; ++t) {
        touchdown |= prev->end.Cell("TeamScore", t, 7) - prev->snap.Cell("TeamScore", t, 7) == 6;
      }
      if (touchdown && !(a.kind == "place kick" && a.snap.F("PatTry") == 1)) {
        fail(&a, "a " + a.kind + " follows a touchdown: its try is not in the play log");
      }
    }
    prev = &a;
  }
  if (prev && prev->snap.F("Quarter") <= 4) {
    for (int t = 1; t <= 2; ++t) {
      if (prev->end.Cell("TeamScore", t, 7) - prev->snap.Cell("TeamScore", t, 7) == 6) {
        fail(prev, "the play log ends with a touchdown: its try is not in it");
      }
    }
  }
  for (int t = 1; t <= 2; ++t) facts.final_score[t] = log.back().end.Cell("TeamScore", t, 7);

  if (saved) {
    if (!saved->ok) {
      fail(nullptr, "GAM17.STS: " + saved->problem);
    } else {
      const Action& last = log.back();
      for (int t = 1; t <= 2; ++t) {
        if (saved->Score(t, 7) != last.end.Cell("TeamScore", t, 7)) {
          fail(nullptr, "GAM17.STS total of team " + std::to_string(t) + " " + Num(saved->Score(t, 7)) +
                            " differs from the play log's " + Num(last.end.Cell("TeamScore", t, 7)));
        }
        for (int k = 1; k <= 25; ++k) {
          float logged = last.end.Cell("TeamStats", t, k);
          float filed = saved->Stat(t, k);
          bool same = k == 24 ? filed >= logged : filed == std::nearbyint(logged);
          if (!same) {
            fail(nullptr, "GAM17.STS TeamStats(" + std::to_string(t) + ", " + std::to_string(k) + ") " +
                              Num(filed) + " differs from the play log's " + Num(logged));
          }
        }
      }
      if (saved->Over()) {
        // Times of possession add up to the time played: 15 minutes a period and the seconds
        // a defensive foul at 0:00 put back.
        float played = 15.0f * (saved->Quarter() - 1) + static_cast<float>(facts.seconds_given_back) / 60.0f;
        float top = saved->Stat(1, 24) + saved->Stat(2, 24);
        if (std::fabs(top - played) > 0.01f) {
          fail(nullptr, "times of possession add to " + Num(top) + " minutes, the game lasted " + Num(played));
        }
        for (int t = 1; t <= 2; ++t) {
          // The score is the sum of its scoring plays, and the statistics agree with them.
          float fg = saved->Stat(t, 18), pat = saved->Stat(t, 20), saf = saved->Stat(t, 25);
          if (new_game) {
            float from_plays = 6.0f * static_cast<float>(facts.touchdowns[t]) + 3.0f * static_cast<float>(facts.field_goals[t]) +
                               2.0f * static_cast<float>(facts.safeties[t]) + static_cast<float>(facts.points_after[t]);
            if (from_plays != saved->Score(t, 7)) {
              fail(nullptr, "team " + std::to_string(t) + " total " + Num(saved->Score(t, 7)) +
                                " is not the sum of its scoring plays " + Num(from_plays));
            }
            if (static_cast<float>(facts.field_goals[t]) != fg || static_cast<float>(facts.points_after[t]) != pat ||
                static_cast<float>(facts.safeties[t]) != saf) {
              fail(nullptr, "team " + std::to_string(t) + " scoring plays (FG " + std::to_string(facts.field_goals[t]) +
                                ", PAT " + std::to_string(facts.points_after[t]) + ", safeties " +
                                std::to_string(facts.safeties[t]) + ") differ from its statistics (" + Num(fg) + ", " +
                                Num(pat) + ", " + Num(saf) + ")");
            }
            if (static_cast<float>(facts.touchdowns[t]) < pat) {
              fail(nullptr, "team " + std::to_string(t) + " made more points-after than touchdowns");
            }
          }
          float rest = saved->Score(t, 7) - 3 * fg - pat - 2 * saf;
          if (rest < 0 || std::fmod(rest, 6.0f) != 0) {
            fail(nullptr, "team " + std::to_string(t) + " total " + Num(saved->Score(t, 7)) +
                              " does not fit its field goals, points-after and safeties");
          }
        }
      }
    }
  }
  if (facts_out) *facts_out = facts;
  return bad;
}

}  // namespace batch
