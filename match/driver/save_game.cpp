// The saved game GAM17.STS: its layout, writing it whole or not at all, and reading it back with
// every item checked. One file of about 500 lines: the layout table, the writer and the reader
// must agree item for item.
#include "match/driver/save_game.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "match/driver/startup.h"
#include "match/field/say.h"
#include "screen/program.h"
#include "screen/services.h"
#include "screen/shown_text.h"
#include "setup/game_file.h"
#include "setup/team_data.h"

namespace match {

namespace {

constexpr const char* kSaveFile = "GAM17.STS";

// What an item may hold. The reader refuses anything else with one line naming the item; the
// writer checks the same rules, so it never writes a file the reader would refuse.
enum class Rule {
  Statistic,    // a statistic: -10^6..10^6
  Possession,   // time of possession: 0 to the minutes of the periods begun (15 x Quarter)
  Yards,        // YardsToGo, YardsToGoal: -200..200 (the ball and the chains stay on the screen)
  DrivePlays,   // 0..1000
  Drive,        // DriveTime, DriveYards: -500..500
  Team,         // 1 or 2
  Name,         // 3 printable characters
  Text,         // printable characters, no double quote (SpareText)
  Record,       // a whole number 1..30
  Score,        // a score: 0..10^6
  Quarter,      // a whole number 1..10^6
  Down,         // a whole number 1..5
  TimeOuts,     // a whole number 0..3
  Clock,        // 0..15 minutes
  ScreenX,      // 0..639
  BallY,        // 100..259
  ChartY,       // 265..354
  Flag,         // 0 or 1
};

// The file's contents, item for item, as plain values.
struct Saved {
  float Possession = 0, Defense = 0;
  std::string TeamName1, TeamName2, SpareText;
  float Team1Code = 0, Team2Code = 0;
  Arr2<float, 1, 2, 1, 25> TeamStats{"TeamStats"};
  Arr2<float, 1, 2, 1, 4> TeamScore{"TeamScore"};
  float Total1 = 0, Total2 = 0, Quarter = 0;
  bool over = false;  // a finished game: lines 31 and 32 are left out
  float Down = 0, YardsToGo = 0, TimeOuts1 = 0, TimeOuts2 = 0, YardsToGoal = 0, DrivePlays = 0;
  float DriveTime = 0, DriveYards = 0, ClockMinutes = 0, BallNewY = 0, BallNewX = 0;
  float FirstDownX = 0, KickoffPending = 0, FirstDownMarkerShown = 0, DriveChartY = 0;
  float BallMarkerX = 0;
};

bool GameOver(float quarter, float total1, float total2) { return quarter > 4 && total1 != total2; }

// The name of an item as messages give it: "Quarter", or "TeamStats(1, 24)" with its indexes.
// Spelt out only when a message needs it (every save visits every item).
struct Label {
  const char* name;
  int i = 0, j = 0;  // 0: no indexes
  std::string Text() const {
    if (i == 0) return name;
    return std::string(name) + "(" + std::to_string(i) + ", " + std::to_string(j) + ")";
  }
};

// Calls v.Number(line, item, label, value, rule) and v.Text(line, item, label, text, rule) for
// every item of the file, in file order. `S` is Saved or const Saved.
template <typename S, typename V>
void ForEachItem(S& s, V& v) {
  v.Number(1, 1, Label{"Possession"}, s.Possession, Rule::Team);
  v.Number(1, 2, Label{"Defense"}, s.Defense, Rule::Team);
  v.Text(1, 3, Label{"TeamName(1)"}, s.TeamName1, Rule::Name);
  v.Number(1, 4, Label{"Team1Code"}, s.Team1Code, Rule::Record);
  v.Text(1, 5, Label{"TeamName(2)"}, s.TeamName2, Rule::Name);
  v.Number(1, 6, Label{"Team2Code"}, s.Team2Code, Rule::Record);
  v.Text(1, 7, Label{"SpareText"}, s.SpareText, Rule::Text);
  for (int k = 1; k <= 25; ++k) {
    // Lines 2..24 hold k = 1..23; line 25 holds k = 24 and 25 (two items each).
    const int line = k <= 23 ? k + 1 : 25;
    const int first = k == 25 ? 3 : 1;
    for (int team = 1; team <= 2; ++team) {
      v.Number(line, first + team - 1, Label{"TeamStats", team, k}, s.TeamStats(team, k),
               k == kTimeOfPossession ? Rule::Possession : Rule::Statistic);
    }
  }
  for (int p = 1; p <= 4; ++p) {
    for (int team = 1; team <= 2; ++team) {
      v.Number(p + 25, team, Label{"TeamScore", team, p}, s.TeamScore(team, p), Rule::Score);
    }
  }
  v.Number(30, 1, Label{"TeamScore", 1, 7}, s.Total1, Rule::Score);
  v.Number(30, 2, Label{"TeamScore", 2, 7}, s.Total2, Rule::Score);
  v.Number(30, 3, Label{"Quarter"}, s.Quarter, Rule::Quarter);
  if (s.over) return;
  v.Number(31, 1, Label{"Down"}, s.Down, Rule::Down);
  v.Number(31, 2, Label{"YardsToGo"}, s.YardsToGo, Rule::Yards);
  v.Number(31, 3, Label{"TimeOuts1"}, s.TimeOuts1, Rule::TimeOuts);
  v.Number(31, 4, Label{"TimeOuts2"}, s.TimeOuts2, Rule::TimeOuts);
  v.Number(31, 5, Label{"YardsToGoal"}, s.YardsToGoal, Rule::Yards);
  v.Number(31, 6, Label{"DrivePlays"}, s.DrivePlays, Rule::DrivePlays);
  v.Number(32, 1, Label{"DriveTime"}, s.DriveTime, Rule::Drive);
  v.Number(32, 2, Label{"DriveYards"}, s.DriveYards, Rule::Drive);
  v.Number(32, 3, Label{"ClockMinutes"}, s.ClockMinutes, Rule::Clock);
  v.Number(32, 4, Label{"BallNewY"}, s.BallNewY, Rule::BallY);
  v.Number(32, 5, Label{"BallNewX"}, s.BallNewX, Rule::ScreenX);
  v.Number(32, 6, Label{"FirstDownX"}, s.FirstDownX, Rule::ScreenX);
  v.Number(32, 7, Label{"KickoffPending"}, s.KickoffPending, Rule::Flag);
  v.Number(32, 8, Label{"FirstDownMarkerShown"}, s.FirstDownMarkerShown, Rule::Flag);
  v.Number(32, 9, Label{"DriveChartY"}, s.DriveChartY, Rule::ChartY);
  v.Number(32, 10, Label{"BallMarkerX"}, s.BallMarkerX, Rule::ScreenX);
}

// Items on each line (index 1..32).
constexpr int kItemsOnLine[33] = {0, 7, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                  2, 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 3, 6, 10};

bool Whole(float v) { return std::isfinite(v) && std::nearbyint(v) == v; }

std::string Shown(float v) {
  if (std::isnan(v)) return "not a number";
  if (std::isinf(v)) return v > 0 ? "infinite" : "-infinite";
  return setup::ShortestNumber(v);
}

// Empty when the number keeps its rule, else what is wrong ("is 7, not a whole number 1 to 5").
// `quarter` is the file's Quarter (the bound of the time of possession).
std::string NumberProblem(float v, Rule rule, float quarter) {
  if (!std::isfinite(v)) return "is " + Shown(v);
  // The value as the message starts, spelt out only for a number that breaks its rule.
  const auto is = [v] { return "is " + Shown(v) + ", "; };
  // Fix: every item has the bounds a real match can reach, so a value no match writes (1e30,
  // -3e38) is refused here instead of stopping the match later at a period end or a clock run.
  switch (rule) {
    case Rule::Statistic: return std::fabs(v) <= 1e6f ? "" : is() + "outside -1000000 to 1000000";
    case Rule::Possession: {
      // A Quarter that breaks its own rule is refused by name; the bound is then its largest.
      const float most = 15 * (Whole(quarter) && quarter >= 1 && quarter <= 1e6f ? quarter : 1e6f);
      return v >= 0 && v <= most ? "" : is() + "outside 0 to " + Shown(most) + " minutes";
    }
    case Rule::Yards: return std::fabs(v) <= 200 ? "" : is() + "outside -200 to 200 yards";
    case Rule::DrivePlays: return v >= 0 && v <= 1000 ? "" : is() + "outside 0 to 1000 plays";
    case Rule::Drive: return std::fabs(v) <= 500 ? "" : is() + "outside -500 to 500";
    case Rule::Team: return v == 1 || v == 2 ? "" : is() + "not 1 or 2";
    case Rule::Record: return Whole(v) && v >= 1 && v <= 30 ? "" : is() + "not a whole number from 1 to 30";
    case Rule::Score: return v >= 0 && v <= 1e6f ? "" : is() + "outside 0 to 1000000 points";
    case Rule::Quarter: return Whole(v) && v >= 1 && v <= 1e6f ? "" : is() + "not a whole number from 1 to 1000000";
    case Rule::Down: return Whole(v) && v >= 1 && v <= 5 ? "" : is() + "not a whole number from 1 to 5";
    case Rule::TimeOuts: return Whole(v) && v >= 0 && v <= 3 ? "" : is() + "not a whole number from 0 to 3";
    case Rule::Clock: return v >= 0 && v <= 15 ? "" : is() + "outside 0 to 15 minutes";
    case Rule::ScreenX: return v >= 0 && v <= 639 ? "" : is() + "off the screen (0 to 639)";
    case Rule::BallY: return v >= 100 && v <= 259 ? "" : is() + "off the field (100 to 259)";
    case Rule::ChartY: return v >= 265 && v <= 354 ? "" : is() + "off the drive chart (265 to 354)";
    case Rule::Flag: return v == 0 || v == 1 ? "" : is() + "not 0 or 1";
    case Rule::Name:
    case Rule::Text: return "";
  }
  return "";
}

std::string TextProblem(const std::string& text, Rule rule) {
  // Fix: the text is shown escaped and cut, so control bytes and a huge item never reach the
  // terminal as they stand.
  for (char c : text) {
    if (c < 0x20 || c > 0x7E || c == '"') return screen::Quoted(text) + " holds a character that is not printable";
  }
  if (rule == Rule::Name && text.size() != 3) return screen::Quoted(text) + " is not 3 characters";
  return "";
}

// Finds the first item that breaks its rule.
struct Checker {
  explicit Checker(const Saved& saved) : s(saved) {}
  const Saved& s;
  int line = 0, item = 0;
  std::string problem;

  void Note(int l, int i, const Label& label, const std::string& what) {
    if (!problem.empty() || what.empty()) return;
    line = l;
    item = i;
    problem = label.Text() + " " + what;
  }
  void Number(int l, int i, const Label& label, float v, Rule rule) {
    Note(l, i, label, NumberProblem(v, rule, s.Quarter));
    if (rule == Rule::Team && std::string_view(label.name) == "Defense" && v != 3 - s.Possession &&
        s.Possession != 0) {
      Note(l, i, label, "is " + Shown(v) + ", not the other team of Possession " + Shown(s.Possession));
    }
  }
  void Text(int l, int i, const Label& label, const std::string& text, Rule rule) {
    Note(l, i, label, TextProblem(text, rule));
  }
};

// The lines of the file, items joined by commas, each line ended by CR LF (the items come in
// file order).
struct Writer {
  std::string out;
  int line = 1;
  bool first = true;
  void Next(int l) {
    if (l == line && !first) out += ',';
    for (; line < l; ++line) out += "\r\n";
    first = false;
  }
  void Number(int l, int, const Label&, float v, Rule) {
    Next(l);
    out += setup::ShortestNumber(v);
  }
  void Text(int l, int, const Label&, const std::string& text, Rule) {
    Next(l);
    out += '"';
    out += text;
    out += '"';
  }
  std::string Bytes(int last) {
    for (; line <= last; ++line) out += "\r\n";
    return std::move(out);
  }
};

// Reads the items of the file into Saved; the item reader refuses what is not a number or not
// a quoted text, the rules are checked afterwards.
struct Reader {
  const setup::ItemFile& f;
  void Number(int l, int i, const Label& label, float& v, Rule) {
    if (f.Quoted(l, i)) f.Fail(l, i, label.Text() + " is a text, not a number");
    v = f.Number(l, i);
  }
  void Text(int l, int i, const Label& label, std::string& text, Rule) {
    if (!f.Quoted(l, i)) f.Fail(l, i, label.Text() + " is not in double quotes");
    text = f.Text(l, i);
  }
};

// int items of the file: the value rounded half-even (a value too large to need it stays).
float RoundedItem(float v) {
  if (!std::isfinite(v) || std::fabs(v) >= 8388608.0f) return v;
  return static_cast<float>(screen::Round(v, "TeamStats"));
}

// A kick-off that is already played leaves KickoffPending at 1 until the next snap set-up.
// At the snap check after it (where an F9 save is taken) the flag is stale: KickoffInPlay
// is still 1 and no point-after or good field goal came since. A period end that puts a
// kick-off before the next period (after a point-after or good kick at 0:00, or at
// half-time) is a real one and is saved as it stands.
bool KickoffAlreadyPlayed(const MatchState& m) {
  return m.KickoffPending == 1 && m.SaveKey == 1 && m.KickoffInPlay == 1 && m.PatTry != 1 &&
         m.KickGood != 1;
}

// The yards to the goal from the ball, as the new series sets them.
float NewSeriesYardsToGoal(const MatchState& m) {
  return m.Possession == 1 ? (519 - m.BallNewX) / 4 : (m.BallNewX - 119) / 4;
}

// An F9 save at the snap check right after a play that made a first down: the snap check
// goes on to the new series (no touchdown or safety comes first).
bool NewSeriesPending(const MatchState& m) {
  return m.YardsToGo <= 0 && m.YardsToGoal > 0 && m.YardsToGoal <= 100 && (m.Possession == 1 || m.Possession == 2);
}

Saved FromMatch(const MatchState& m) {
  Saved s;
  s.Possession = m.Possession;
  s.Defense = m.Defense;
  s.TeamName1 = m.TeamName(1);
  s.Team1Code = m.Team1Code;
  s.TeamName2 = m.TeamName(2);
  s.Team2Code = m.Team2Code;
  s.SpareText = m.SpareText;
  for (int team = 1; team <= 2; ++team) {
    for (int k = 1; k <= 25; ++k) {
      // Time of possession (24) keeps its fraction; the other statistics are whole.
      s.TeamStats(team, k) = k == kTimeOfPossession ? m.TeamStats(team, k) : RoundedItem(m.TeamStats(team, k));
    }
    for (int p = 1; p <= 4; ++p) s.TeamScore(team, p) = m.TeamScore(team, p);
  }
  s.Total1 = m.TeamScore(1, 7);
  s.Total2 = m.TeamScore(2, 7);
  s.Quarter = m.Quarter;
  s.over = GameOver(s.Quarter, s.Total1, s.Total2);
  s.Down = m.Down;
  s.YardsToGo = m.YardsToGo;
  s.YardsToGoal = m.YardsToGoal;
  s.FirstDownX = m.FirstDownX;
  s.FirstDownMarkerShown = m.FirstDownMarkerShown;
  // Fix: a finished match has no series to come. Its last play can leave a first-down
  // distance behind (a fumble lost after the gain, returned for an overtime touchdown), and
  // the file must hold the statistics the final screen shows.
  if (!s.over && NewSeriesPending(m)) {
    // Fix: the last play made a first down and its new series is not set up yet. The file
    // holds what that series gives (the first down booked, the chains at the ball, first and
    // 10 or first and goal), so a restart goes on exactly as the running match does; a file
    // that says first and 10 with the old chains would lose the first down.
    s.TeamStats(m.Possession, kFirstDowns) += 1;
    s.FirstDownX = m.BallNewX;
    s.FirstDownMarkerShown = 1;
    s.Down = 1;
    s.YardsToGoal = NewSeriesYardsToGoal(m);
    s.YardsToGo = s.YardsToGoal < 10 ? s.YardsToGoal : 9.998999f;
  }
  if (s.YardsToGo < 0) {
    // A first down before a touchdown or a safety: the snap check scores it first, and the
    // try or the free kick sets the down and the distance anew. That holds for a new series
    // whose ball lies past the goal line too, so a file read and written again keeps its bytes.
    s.YardsToGo = 10;
    s.Down = 1;
  }
  if (s.Down < 1) {
    // Fix: a point-after tried again after a foul takes a down off each time (the down is
    // "replayed") without the down update that would add it back, so a period that ends on
    // such a try leaves the down at 0 or below. The kick-off that follows starts a new series
    // whatever the down says; the file holds the first down, which a restart can read.
    s.Down = 1;
  }
  s.TimeOuts1 = m.TimeOuts1;
  s.TimeOuts2 = m.TimeOuts2;
  s.DrivePlays = m.DrivePlays;
  s.DriveTime = m.DriveTime;
  s.DriveYards = m.DriveYards;
  s.ClockMinutes = m.ClockMinutes;
  s.BallNewY = m.BallNewY;
  s.BallNewX = m.BallNewX;
  // Fix: a restart from a stale 1 would kick off a second time, with the possession flipped.
  s.KickoffPending = KickoffAlreadyPlayed(m) ? 0 : m.KickoffPending;
  s.DriveChartY = m.DriveChartY;
  s.BallMarkerX = m.BallMarkerX;
  return s;
}

void ToMatch(const Saved& s, MatchState& m) {
  m.Possession = s.Possession;
  m.Defense = s.Defense;
  m.TeamName(1) = s.TeamName1;
  m.Team1Code = s.Team1Code;
  m.TeamName(2) = s.TeamName2;
  m.Team2Code = s.Team2Code;
  m.SpareText = s.SpareText;
  for (int team = 1; team <= 2; ++team) {
    for (int k = 1; k <= 25; ++k) m.TeamStats(team, k) = s.TeamStats(team, k);
    for (int p = 1; p <= 4; ++p) m.TeamScore(team, p) = s.TeamScore(team, p);
  }
  // Quirk: overtime periods (cells 5 and 6) are not in the file; their points are only in the
  // totals.
  m.TeamScore(1, 7) = s.Total1;
  m.TeamScore(2, 7) = s.Total2;
  m.Quarter = s.Quarter;
  m.Down = s.Down;
  m.YardsToGo = s.YardsToGo;
  m.TimeOuts1 = s.TimeOuts1;
  m.TimeOuts2 = s.TimeOuts2;
  m.YardsToGoal = s.YardsToGoal;
  m.DrivePlays = s.DrivePlays;
  m.DriveTime = s.DriveTime;
  m.DriveYards = s.DriveYards;
  m.ClockMinutes = s.ClockMinutes;
  m.BallNewY = s.BallNewY;
  m.BallNewX = s.BallNewX;
  m.FirstDownX = s.FirstDownX;
  m.KickoffPending = s.KickoffPending;
  m.FirstDownMarkerShown = s.FirstDownMarkerShown;
  m.DriveChartY = s.DriveChartY;
  m.BallMarkerX = s.BallMarkerX;
}

// The cause of a failed write without the file name in front and without what the writer says
// about the old file (the notice says that once, in its own words).
std::string Cause(std::string why) {
  const std::string named = std::string(kSaveFile) + ": ";
  if (why.compare(0, named.size(), named) == 0) why.erase(0, named.size());
  for (const char* tail : {"; the old file, if any, is unchanged", "; nothing was written"}) {
    const std::string t = tail;
    if (why.size() >= t.size() && why.compare(why.size() - t.size(), t.size(), t) == 0) why.erase(why.size() - t.size());
  }
  return why;
}

// A save that failed: the old file stays, the player sees a short notice on the message line,
// the match goes on, and the next save tries again.
void SaveFailed(const std::string& why) {
  // Fix: the notice says once that the previous saved game is kept.
  const std::string line = std::string(kSaveFile) + " not saved: " + Cause(why) + "; the previous saved game is kept";
  std::fprintf(stderr, "%s\n", line.c_str());
  screen::Warn(line);
  Say(7, 28, 12, " SAVE FAILED");
  screen::SetColor(15);
  screen::Delay(2);
}

}  // namespace

std::string SavedGameBytes(const MatchState& m, std::string* problem) {
  const Saved s = FromMatch(m);
  Checker check(s);
  ForEachItem(s, check);
  if (!check.problem.empty()) {
    if (problem) {
      *problem = "line " + std::to_string(check.line) + " item " + std::to_string(check.item) + ": " + check.problem;
    }
    return {};
  }
  Writer w;
  ForEachItem(s, w);
  return w.Bytes(s.over ? 30 : 32);
}

bool SaveGameTo(const MatchState& m, const std::string& path, std::string* error) {
  std::string problem;
  const std::string bytes = SavedGameBytes(m, &problem);
  if (bytes.empty()) {
    if (error) *error = problem;
    return false;
  }
  return setup::WriteFileAtomically(path, bytes, error);
}

void RemoveLeftoverTemporaries(const std::string& dir) {
  namespace fs = std::filesystem;
  // Fix: only the writer's own temporaries (.GAM17.STS.tmp-XXXXXX) go; a player's copy beside
  // the file (GAM17.STS.backup, GAM17.STS.old) is never touched, however old.
  const std::string prefix = setup::TemporaryPrefix(kSaveFile);
  //
  // Fix: only a leftover older than a minute goes: a younger one may be the save another `game`
  // in this directory is writing right now (a save takes milliseconds).
  const auto stale_before = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code time_ec;
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
        it->is_regular_file(ec) && fs::last_write_time(it->path(), time_ec) < stale_before && !time_ec) {
      leftovers.push_back(it->path());
    }
  }
  for (const fs::path& p : leftovers) fs::remove(p, ec);
}

namespace {

// The last line of a match whose final save failed: what the file on disk is.
void SayWhatIsOnDisk(const MatchState& m) {
  std::error_code ec;
  std::string line = std::string(kSaveFile) + ": ";
  if (m.SavesWritten > 0) {
    line += "the final save failed; the file on disk is an earlier save of this match";
  } else if (std::filesystem::exists(kSaveFile, ec)) {
    line += "no save of this match was written; the file on disk is an older save";
  } else {
    line += "no save of this match was written; there is no saved game on disk";
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  screen::Warn(line);
}

}  // namespace

void SaveGame(MatchState& m) {
  // Fix: the file is written to a temporary name, flushed and renamed over the old one, so a
  // crash, a kill or a full disk never leaves a torn GAM17.STS; a save that fails keeps the old
  // file and the match goes on (stopping would lose it).
  const screen::Settings& settings = screen::CurrentSettings();
  // An in-process run keeps its saved games in memory.
  if (!settings.save_sink) RemoveLeftoverTemporaries(".");
  std::string error;
  const std::string bytes = SavedGameBytes(m, &error);
  bool saved = false;
  if (!bytes.empty() && settings.save_sink) {
    settings.save_sink(bytes);
    saved = true;
  } else if (!bytes.empty()) {
    // A throw-away run (FIELDCALL_SCRATCH) skips the syncs to disk.
    saved = setup::WriteFileAtomically(kSaveFile, bytes, &error, !settings.scratch);
  }
  if (saved) {
    ++m.SavesWritten;
    return;
  }
  SaveFailed(error);
  // Fix: when the game is over and its final save failed, the last line says what the file on
  // disk holds, so nobody takes it for this match's result.
  if (GameOver(m.Quarter, m.TeamScore(1, 7), m.TeamScore(2, 7))) SayWhatIsOnDisk(m);
}

SavedGameKind ReadSavedGame(MatchState& m, const std::string& path) {
  const setup::ItemFile f = setup::ItemFile::Read(
      path, path + " not found: there is no saved game to restart (answer N for a new game)");
  // Fix: the reader is strict (the items are read line by line, each checked), so a damaged
  // file stops the program with one line instead of a half-restored match.
  if (f.lines() != 30 && f.lines() != 32) {
    screen::Fatal(path + " has " + std::to_string(f.lines()) + " lines, not 32 (30 for a finished game)");
  }
  for (int l = 1; l <= f.lines(); ++l) f.ExpectItems(l, kItemsOnLine[l]);
  Saved s;
  s.over = f.lines() == 30;
  Reader r{f};
  ForEachItem(s, r);
  Checker check(s);
  ForEachItem(s, check);
  if (!check.problem.empty()) f.Fail(check.line, check.item, check.problem);
  if (s.over) {
    if (!GameOver(s.Quarter, s.Total1, s.Total2)) {
      screen::Fatal(path + " ends after line 30 but its game is not over (lines 31 and 32 are missing)");
    }
    return SavedGameKind::Finished;
  }
  ToMatch(s, m);
  return SavedGameKind::Resumable;
}

void RestoreGame(MatchState& m) {
  if (ReadSavedGame(m, kSaveFile) == SavedGameKind::Resumable) return;
  // Fix: the file of a finished game has no situation to continue from (the reader would run
  // out of items): a short notice, then a new game with the new-game values and the coin toss.
  screen::SetColor(12);
  screen::Locate(14, 21);
  screen::PrintText("The saved game is over: a new game starts");
  screen::SetColor(15);
  screen::Delay(2);
  NewGameValues(m);
  CoinToss(m);
}

}  // namespace match
