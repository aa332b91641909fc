/*
 * Reads a play log and a saved game and checks that they obey the rules of a match and agree with
 * each other. ParsePlayLog turns lines into Action groups, Records turns those into plain numbers,
 * and CheckGame walks the records once in order, comparing a complete action with the complete one
 * before it. It gathers GameFacts on the way and holds them against the file from ParseSavedFile
 * at the end. Values that cannot be read become NaN, so the checks must be written with NaN in
 * mind.
 */
#include "tools/batch/game_check.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "match/state/geometry.h"

namespace batch {

using namespace match;  // the statistics by name: kRushes, kPassAttempts, ...

// ---------------------------------------------------------------- play log

Json::Json(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* at) : root_(std::move(root)), at_(at) {
  // at_ points into the document that root_ owns, so the two must travel together. Only strings
  // and numbers fill text: a string without its quotes, a number as its JSON digits.
  if (at_ == nullptr) return;
  if (at_->is_string()) {
    text = at_->get<std::string>();
  } else if (at_->is_number()) {
    text = at_->dump();
  }
}

// An absent key, or a value that is no object, gives an empty Json instead of an exception. The
// child shares root_, which keeps the document alive for as long as the child exists.
Json Json::operator[](const std::string& key) const {
  if (at_ == nullptr || !at_->is_object()) return {};
  auto it = at_->find(key);
  if (it == at_->end()) return {};
  return Json(root_, &*it);
}

// Counts from 0, unlike Cell, whose team and k count from 1.
Json Json::operator[](std::size_t i) const {
  if (at_ == nullptr || !at_->is_array() || i >= at_->size()) return {};
  return Json(root_, &(*at_)[i]);
}

// NaN stands for a missing number because no measured value can be mistaken for it: it compares
// unequal even to itself.
float Json::F() const {
  if (at_ == nullptr || !at_->is_number()) return std::nanf("");
  // The log writes floats in their shortest form; the nearest double rounds back to them.
  return static_cast<float>(at_->get<double>());
}

// Reads one cell of a table with a row per team: team 2, k 7 is [1][6] in the JSON. A missing
// table, a short row or a cell that is no number gives NaN.
float Json::Cell(const std::string& key, int team, int k) const {
  if (at_ == nullptr || !at_->is_object()) return std::nanf("");
  auto it = at_->find(key);
  if (it == at_->end() || !it->is_array() || team < 1 || static_cast<std::size_t>(team) > it->size()) {
    return std::nanf("");
  }
  const nlohmann::json& row = (*it)[static_cast<std::size_t>(team - 1)];
  if (!row.is_array() || k < 1 || static_cast<std::size_t>(k) > row.size() || !row[static_cast<std::size_t>(k - 1)].is_number()) {
    return std::nanf("");
  }
  return static_cast<float>(row[static_cast<std::size_t>(k - 1)].get<double>());
}

// Expects one JSON object a line. A bad line is skipped and parsing goes on; only the first
// problem is reported, and only if the caller's error string starts out empty.
std::vector<Action> ParsePlayLog(const std::string& text, std::string* error) {
  std::vector<Action> out;
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its newline.
    if (end == std::string::npos) end = text.size();
    // Counted before the empty-line test, so that the line numbers in messages match the file.
    ++line;
    std::string_view l(text.data() + start, end - start);
    start = end + 1;
    if (l.empty()) continue;
    // The last argument turns exceptions off, and a syntax error gives a discarded value instead.
    // The document is shared because the snap, result and end groups all point into it.
    auto v = std::make_shared<nlohmann::json>(nlohmann::json::parse(l, nullptr, false));
    if (v->is_discarded() || !v->is_object()) {
      if (error && error->empty()) {
        *error = "play log line " + std::to_string(line) + ": " + (v->is_discarded() ? "not JSON" : "not an object");
      }
      continue;
    }
    Json root(v, v.get());
    Action a;
    a.line = line;
    a.kind = root["action"].text;
    a.snap = root["snap"];
    a.result = root["result"];
    a.end = root["end"];
    out.push_back(std::move(a));
  }
  return out;
}

namespace {

// kMomentFields pairs a JSON name with a member pointer, so the loop fills the plain fields
// without naming them. An absent group yields a Moment full of NaN rather than an error.
Moment MomentOf(const Json& g) {
  Moment m;
  for (const MomentField& f : kMomentFields) m.*f.moment = g.F(f.name);
  for (int t = 1; t <= 2; ++t) {
    for (int p = 1; p <= 7; ++p) m.score[t - 1][p - 1] = g.Cell("TeamScore", t, p);
    for (int k = 1; k <= 25; ++k) m.stats[t - 1][k - 1] = g.Cell("TeamStats", t, k);
  }
  return m;
}

// KindName and KindOf both read this table, so the two directions cannot drift apart.
// ActionKind::Other has no entry: it is what KindOf returns for an unknown name.
constexpr struct {
  ActionKind kind;
  const char* name;
} kKinds[] = {{ActionKind::Scrimmage, "scrimmage"},
              {ActionKind::Punt, "punt"},
              {ActionKind::PlaceKick, "place kick"},
              {ActionKind::KickOff, "kick-off"}};

}  // namespace

// An action is complete with a snap and an end; a missing result group does not matter here.
// Incomplete ones are kept, so that CheckGame can report their line.
std::vector<ActionRecord> Records(const std::vector<Action>& log) {
  std::vector<ActionRecord> out;
  out.reserve(log.size());
  for (const Action& a : log) {
    ActionRecord r;
    r.line = a.line;
    r.kind = KindOf(a.kind);
    r.complete = !a.snap.IsNull() && !a.end.IsNull();
    r.snap = MomentOf(a.snap);
    r.result = MomentOf(a.result);
    r.end = MomentOf(a.end);
    out.push_back(r);
  }
  return out;
}

// Converts the parsed log and leaves all checking to the overload on ActionRecord, so both sources
// of actions meet the same rules.
std::vector<std::string> CheckGame(const std::vector<Action>& log, const SavedFile* saved, bool new_game,
                                   GameFacts* facts_out) {
  return CheckGame(Records(log), saved, new_game, facts_out);
}

// ---------------------------------------------------------------- saved game

float SavedFile::Num(int line, int item) const {
  // Line and item count from 1, as in the messages; anything outside the file is NaN.
  if (line < 1 || line > static_cast<int>(items.size())) return std::nanf("");
  const auto& l = items[static_cast<std::size_t>(line - 1)];
  if (item < 1 || item > static_cast<int>(l.size())) return std::nanf("");
  const std::string& text = l[static_cast<std::size_t>(item - 1)];
  float v = std::nanf("");
  const char* first = text.data();
  // std::from_chars does not accept a leading plus sign.
  if (!text.empty() && *first == '+') ++first;
  auto r = std::from_chars(first, text.data() + text.size(), v);
  // strtof takes over what from_chars refuses, such as leading blanks. Text without a number, an
  // empty item included, therefore gives 0 and not NaN.
  return r.ec == std::errc() ? v : std::strtof(text.c_str(), nullptr);
}

std::string SavedFile::Line(int line) const {
  std::string out;
  if (line < 1 || line > static_cast<int>(items.size())) return out;
  for (const std::string& i : items[static_cast<std::size_t>(line - 1)]) out += (out.empty() ? "" : ",") + i;
  return out;
}

// Stops at the first fault with problem set and ok still unset, so ok has to be tested before the
// numbers are used. Lines read up to then stay in items.
SavedFile ParseSavedFile(const std::string& bytes) {
  SavedFile f;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      f.problem = "line " + std::to_string(f.items.size() + 1) + " does not end with CR LF";
      return f;
    }
    const std::string_view line(bytes.data() + start, end - start);
    start = end + 2;
    // Items between commas; an empty line has none.
    std::vector<std::string> items;
    // The loop ends at the break after the last comma: "a,,b" gives three items with an empty one
    // in the middle, and "a," gives two.
    for (std::size_t from = 0; !line.empty();) {
      const std::size_t comma = line.find(',', from);
      items.emplace_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    f.items.push_back(std::move(items));
  }
  f.lines = static_cast<int>(f.items.size());
  // Entry l is the number of items line l must have; entry 0 only fills the place, as lines count
  // from 1. A file of 30 lines is held to the same counts and stops before the last two.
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
bool MonotoneStat(int k) {
  // What is not listed may fall from one action to the next without a message.
  switch (k) {
    case kRushes: case kCompletions: case kPassAttempts: case kInterceptionsThrown: case kTimesSacked:
    case kPunts: case kReturns: case kPenalties: case kFieldGoalsMade: case kFieldGoalsAttempted:
    case kPointsAfterMade: case kLongestRun: case kLongestPass: case kLongestReturn: case kTimeOfPossession:
    case kSafeties:
      return true;
    default:
      return false;
  }
}

// Statistics that are counts: whole and never negative.
bool CountStat(int k) {
  // This list and the one above differ on purpose of use: first downs, fumbles and fumbles lost
  // must be whole but may fall, while longest gains and time of possession may not fall but need
  // not be whole.
  switch (k) {
    case kFirstDowns: case kRushes: case kCompletions: case kPassAttempts: case kInterceptionsThrown:
    case kTimesSacked: case kPunts: case kReturns: case kPenalties: case kFumblesLost: case kFumbles:
    case kFieldGoalsMade: case kFieldGoalsAttempted: case kPointsAfterMade: case kSafeties:
      return true;
    default:
      return false;
  }
}

// A stream prints six significant digits by default, so two floats that differ slightly can look
// the same in a message.
std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// ---------------------------------------------------------------- the checks

const char* KindName(ActionKind kind) {
  for (const auto& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return "action";
}

ActionKind KindOf(std::string_view name) {
  for (const auto& k : kKinds) {
    if (name == k.name) return k.kind;
  }
  return ActionKind::Other;
}

namespace {

// A finite float is a whole number: every magnitude from 2^23 on is one; below, the cast to int
// is exact (floor would be a library call, made 50 times an action).
bool Whole(float v) { return std::fabs(v) >= 8388608.0f || static_cast<float>(static_cast<int>(v)) == v; }

}  // namespace

// Returns the faults found, none when the vector is empty. A fault does not end the walk, so one
// cause can give several messages. saved may be null, which leaves out the comparison with the
// file. An empty log returns before facts_out is written.
std::vector<std::string> CheckGame(const std::vector<ActionRecord>& log, const SavedFile* saved, bool new_game,
                                   GameFacts* facts_out) {
  std::vector<std::string> bad;
  GameFacts facts;
  auto fail = [&](const ActionRecord* a, const std::string& what) {
    // Beyond 40 messages the text is dropped, but the checks and the facts go on.
    if (bad.size() < 40) bad.push_back((a ? "play log line " + std::to_string(a->line) + ": " : "") + what);
  };
  if (log.empty()) {
    fail(nullptr, "the play log is empty");
    return bad;
  }
  if (new_game) {
    for (int t = 1; t <= 2; ++t) {
      if (log.front().snap.Score(t, 7) != 0) fail(&log.front(), "a new game does not start 0-0");
    }
  }
  // Quirk: a restarted game has no overtime cells (5, 6) of its own past; their points stay in
  // the totals only, so the totals lead the sum of the periods by a constant.
  float period_gap[3] = {};
  // For a first snap with a total of 27 and periods adding to 24 the gap is 3, and a later total
  // of 34 must then meet periods adding to 31.
  for (int t = 1; t <= 2; ++t) {
    float sum = 0;
    for (int p = 1; p <= 6; ++p) sum += log.front().snap.Score(t, p);
    period_gap[t] = new_game ? 0 : log.front().snap.Score(t, 7) - sum;
  }
  // counted[t][k]: statistic k of team t was a number and kept its count rule at the end of
  // prev. Unchanged since, it keeps every rule of the statistics again: nothing to check.
  bool counted[3][26] = {};
  // The last complete action. An incomplete one does not replace it, so the next comparison
  // reaches across the gap.
  const ActionRecord* prev = nullptr;
  for (const ActionRecord& a : log) {
    ++facts.actions;
    facts.scrimmage += a.kind == ActionKind::Scrimmage;
    if (!a.complete) {
      fail(&a, "action without snap or end group");
      continue;
    }
    // The situation at a scrimmage snap: a down 1..4, the ball in the field of play and between
    // the hash limits, the distance to the goal from the spot, one team on each side.
    if (a.kind == ActionKind::Scrimmage) {
      const Moment& s = a.snap;
      const float team = s.Possession, x = s.BallX, y = s.BallY, down = s.Down;
      // The ranges are tested as "not inside" because NaN fails both comparisons: a missing value
      // is reported, where "outside" tests would let it pass.
      if (!(down >= 1 && down <= 4)) fail(&a, "scrimmage snap on down " + Num(down));
      if (!(x >= match::kLeftGoalLine && x <= match::kRightGoalLine)) {
        fail(&a, "scrimmage snap at BallX " + Num(x) + ", outside the goal lines");
      }
      if (!(y >= 165 && y <= 192)) fail(&a, "scrimmage snap at BallY " + Num(y) + ", outside 165..192");
      const float to_goal = match::YardsToGoalFrom(team, x);
      if (s.YardsToGoal != to_goal) {
        fail(&a, "YardsToGoal " + Num(s.YardsToGoal) + " at the snap, the spot gives " + Num(to_goal));
      }
      // The computer defence stays out of its long-pass and kick-block calls inside its 10.
      const bool computer_defence = (team == 1 && s.Team2Computer == 1) || (team == 2 && s.Team1Computer == 1);
      if (computer_defence && s.YardsToGoal < 10 && s.DefensePlay > 16) {
        fail(&a, "computer defence called " + Num(s.DefensePlay) + " inside its 10");
      }
      // The snap is where the last action left the ball.
      if (prev && prev->end.Quarter == s.Quarter && prev->end.BallNewX != x) {
        fail(&a, "snapped at BallX " + Num(x) + ", the last action ended at " + Num(prev->end.BallNewX));
      }
    }
    for (const Moment* g : {&a.snap, &a.end}) {
      // The teams are 1 and 2, so the pair adds to 3. A missing value makes the sum NaN, which
      // also differs from 3.
      if (g->Possession + g->Defense != 3) fail(&a, "Possession and Defense are not one team each");
      if (!(g->TimeOuts1 >= 0 && g->TimeOuts1 <= 3)) fail(&a, "TimeOuts1 " + Num(g->TimeOuts1));
      if (!(g->TimeOuts2 >= 0 && g->TimeOuts2 <= 3)) fail(&a, "TimeOuts2 " + Num(g->TimeOuts2));
      float clock = g->ClockMinutes;
      if (!(clock >= 0 && clock <= 15)) {
        fail(&a, std::string(g == &a.snap ? "snap" : "end") + " ClockMinutes " + Num(clock) + " outside 0..15");
      }
    }
    const float quarter = a.end.Quarter;
    for (int t = 1; t <= 2; ++t) {
      // The score equals the sum of its periods (periods past the 6th count in the total only).
      float sum = 0;
      for (int p = 1; p <= 6; ++p) sum += a.end.Score(t, p);
      float total = a.end.Score(t, 7);
      if (quarter <= 6 && sum + period_gap[t] != total) {
        fail(&a, "team " + std::to_string(t) + " total " + Num(total) + " is not the sum of its periods " + Num(sum) +
                     (period_gap[t] != 0 ? " and the restored overtime points " + Num(period_gap[t]) : ""));
      }
      // Points come only from scoring plays: 6, 3, 2 or 1 at a time.
      float before = a.snap.Score(t, 7);
      // Taken within one action: 13 at the snap and 19 at the end is 6, a touchdown. Its
      // point-after is an action of its own, so 7 at once is a fault.
      float delta = total - before;
      if (delta == 6) ++facts.touchdowns[t];
      else if (delta == 3) ++facts.field_goals[t];
      else if (delta == 2) ++facts.safeties[t];
      else if (delta == 1) ++facts.points_after[t];
      else if (delta != 0) fail(&a, "team " + std::to_string(t) + " scored " + Num(delta) + " points in one action");
      // Together with the step check above this ties every point to an action: nothing may be
      // added between one end and the next snap.
      if (prev && a.snap.Score(t, 7) != prev->end.Score(t, 7)) {
        fail(&a, "team " + std::to_string(t) + " score changed between two actions");
      }
    }
    for (int t = 1; t <= 2; ++t) {
      // One action is one rush, pass, sack, punt or kick at most.
      static constexpr std::array<bool, 26> kOneAtATime = [] {
        std::array<bool, 26> one{};
        for (int k : {kRushes, kCompletions, kPassAttempts, kInterceptionsThrown, kTimesSacked, kPunts,
                      kFieldGoalsMade, kFieldGoalsAttempted, kPointsAfterMade, kSafeties}) one[static_cast<std::size_t>(k)] = true;
        return one;
      }();
      // Built once from CountStat, so that the loop below looks up an array instead of calling a
      // switch for 25 statistics of two teams at every action. kMonotone does the same for
      // MonotoneStat.
      static const std::array<bool, 26> kCount = [] {
        std::array<bool, 26> c{};
        for (int k = 1; k <= 25; ++k) c[static_cast<std::size_t>(k)] = CountStat(k);
        return c;
      }();
      static const std::array<bool, 26> kMonotone = [] {
        std::array<bool, 26> c{};
        for (int k = 1; k <= 25; ++k) c[static_cast<std::size_t>(k)] = MonotoneStat(k);
        return c;
      }();
      // Null at the first action, which is harmless: counted is all false then, and the test of
      // kept comes before the read.
      const float* before = prev ? prev->end.stats[t - 1] : nullptr;
      for (int k = 1; k <= 25; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        float v = a.end.stats[t - 1][kk - 1];
        bool& kept = counted[t][kk];
        // An unchanged value has neither grown nor fallen, so skipping it loses nothing. A value
        // that broke its count rule is not kept and is therefore reported again at the following
        // actions.
        if (kept && v == before[kk - 1]) continue;  // kept: there was an action before
        kept = false;
        if (!std::isfinite(v)) {
          fail(&a, "TeamStats(" + std::to_string(t) + ", " + std::to_string(k) + ") is not a number");
          continue;
        }
        if (kCount[kk] && (v < 0 || !Whole(v))) {
          fail(&a, "TeamStats(" + std::to_string(t) + ", " + std::to_string(k) + ") = " + Num(v) + " is not a count");
        } else {
          kept = true;
        }
        // Growth by 1 passes, 2 does not. If the earlier value was NaN the comparison is false,
        // and the fault already reported brings no second message.
        if (prev && kOneAtATime[kk] && v > prev->end.Stat(t, k) + 1) {
          fail(&a, "TeamStats(" + std::to_string(t) + ", " + std::to_string(k) + ") grew from " +
                       Num(prev->end.Stat(t, k)) + " to " + Num(v) + " in one action");
        }
        if (prev && kMonotone[kk] && v < prev->end.Stat(t, k)) {
          fail(&a, "TeamStats(" + std::to_string(t) + ", " + std::to_string(k) + ") went down from " +
                       Num(prev->end.Stat(t, k)) + " to " + Num(v));
        }
      }
      auto s = [&](int k) { return a.end.Stat(t, k); };
      if (s(kCompletions) > s(kPassAttempts)) fail(&a, "team " + std::to_string(t) + " has more completions than pass attempts");
      // An attempt ends as a completion, an interception or neither, so 20 attempts with 12
      // completions leave room for at most 8 interceptions.
      if (s(kInterceptionsThrown) + s(kCompletions) > s(kPassAttempts)) fail(&a, "team " + std::to_string(t) + " completions plus interceptions exceed attempts");
      if (s(kFieldGoalsMade) > s(kFieldGoalsAttempted)) fail(&a, "team " + std::to_string(t) + " made more field goals than it tried");
      if (s(kFumblesLost) > s(kFumbles)) fail(&a, "team " + std::to_string(t) + " lost more fumbles than it had");
    }
    if (prev) {
      // Time passes forward: the clock only runs down within a period, and the times of
      // possession grow by what it ran (give or take the second a defensive foul at 0:00 leaves).
      float q0 = prev->end.Quarter, q1 = a.end.Quarter;
      if (q1 < q0) fail(&a, "Quarter went back from " + Num(q0) + " to " + Num(q1));
      float top0 = prev->end.Stat(1, kTimeOfPossession) + prev->end.Stat(2, kTimeOfPossession);
      float top1 = a.end.Stat(1, kTimeOfPossession) + a.end.Stat(2, kTimeOfPossession);
      // Across a change of quarter the clock starts afresh, and the difference of the two readings
      // would not be time played.
      if (q1 == q0) {
        float ran = prev->end.ClockMinutes - a.end.ClockMinutes;
        // With the clock going from 2.0 to 1.5, possession should grow by 0.5. Growth of about
        // 0.5167 is one second more, counted here because the total at the end of the match needs
        // it. The 0.002 minutes allow for float rounding.
        if (std::fabs((top1 - top0) - ran - 1.0f / 60.0f) < 0.002f) ++facts.seconds_given_back;
        if (std::fabs((top1 - top0) - ran) > 1.0f / 60.0f + 0.002f) {
          fail(&a, "the clock ran " + Num(ran) + " minutes but the times of possession grew " + Num(top1 - top0));
        }
      }
    }
    // A touchdown of regulation is followed by its try, also on a period's last play.
    if (prev && prev->snap.Quarter <= 4) {
      bool touchdown = false;
      // Reads the previous action's own gain, so the record under test must be the try for it.
      for (int t = 1; t <= 2; ++t) touchdown |= prev->end.Score(t, 7) - prev->snap.Score(t, 7) == 6;
      if (touchdown && !(a.kind == ActionKind::PlaceKick && a.snap.PatTry == 1)) {
        fail(&a, std::string("a ") + KindName(a.kind) + " follows a touchdown: its try is not in the play log");
      }
    }
    // Must stay last in the loop, since the checks above need the action before this one.
    prev = &a;
  }
  // The loop finds a missing try only through the action that follows, so the final action needs
  // its own test.
  if (prev && prev->snap.Quarter <= 4) {
    for (int t = 1; t <= 2; ++t) {
      if (prev->end.Score(t, 7) - prev->snap.Score(t, 7) == 6) {
        fail(prev, "the play log ends with a touchdown: its try is not in it");
      }
    }
  }
  for (int t = 1; t <= 2; ++t) facts.final_score[t] = log.back().end.Score(t, 7);

  if (saved) {
    if (!saved->ok) {
      // A file that did not parse gives this one message and none of its numbers are compared.
      fail(nullptr, "GAM17.STS: " + saved->problem);
    } else {
      const ActionRecord& last = log.back();
      for (int t = 1; t <= 2; ++t) {
        if (saved->Score(t, 7) != last.end.Score(t, 7)) {
          fail(nullptr, "GAM17.STS total of team " + std::to_string(t) + " " + Num(saved->Score(t, 7)) +
                            " differs from the play log's " + Num(last.end.Score(t, 7)));
        }
        for (int k = 1; k <= 25; ++k) {
          float logged = last.end.Stat(t, k);
          float filed = saved->Stat(t, k);
          // The file's figures must equal the logged ones rounded to whole numbers: 4.6 in the log
          // needs 5 in the file. Time of possession need only be no smaller than logged.
          bool same = k == kTimeOfPossession ? filed >= logged : filed == std::nearbyint(logged);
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
        float top = saved->Stat(1, kTimeOfPossession) + saved->Stat(2, kTimeOfPossession);
        // A restarted game's log does not show the seconds put back before its save: those may
        // come on top, whole seconds (a few at most).
        const float before_restart_s = new_game ? 0.0f : std::nearbyint((top - played) * 60);
        const bool whole_seconds_before = before_restart_s >= 1 && before_restart_s <= 8 &&
                                          std::fabs(top - played - before_restart_s / 60) <= 0.01f;
        if (std::fabs(top - played) > 0.01f && !whole_seconds_before) {
          fail(nullptr, "times of possession add to " + Num(top) + " minutes, the game lasted " + Num(played));
        }
        for (int t = 1; t <= 2; ++t) {
          // The score is the sum of its scoring plays, and the statistics agree with them.
          float fg = saved->Stat(t, kFieldGoalsMade), pat = saved->Stat(t, kPointsAfterMade), saf = saved->Stat(t, kSafeties);
          // Only a new game's log holds all its scoring plays; after a restart the counts in facts
          // miss those before the save.
          if (new_game) {
            // Three touchdowns, two field goals and two points-after make 18 + 6 + 2 = 26.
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
          // Needs no play counts, so it holds for restarted games too. A total of 26 with two
          // field goals and two points-after leaves 18, three touchdowns; a total of 25 would
          // leave 17 and fail.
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
