// Whole-game checks on what a match leaves behind: its actions (read from the play log, one
// JSON object per action, or captured from the match state in-process) and the saved game
// GAM17.STS. Used by the batch tool to report league figures and broken invariants, and by the
// whole-game tests to assert them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "match/state/state.h"

namespace batch {

// A read-only view of one value of a parsed play-log line.
class Json {
 public:
  Json() = default;
  Json(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* at);

  bool IsNull() const { return at_ == nullptr || at_->is_null(); }
  // True when the object has the key (whatever its value, null included).
  bool Contains(const std::string& key) const { return at_ != nullptr && at_->is_object() && at_->contains(key); }
  // The field, or a null value when it is absent.
  Json operator[](const std::string& key) const;
  Json operator[](std::size_t i) const;
  // A number as a float (NaN when absent or not a number).
  float F() const;
  float F(const std::string& key) const { return (*this)[key].F(); }
  // TeamScore / TeamStats style [[team 1 ...],[team 2 ...]], 1-based (team, k).
  float Cell(const std::string& key, int team, int k) const;

  // A string's value, or a number as written (shortest form); empty otherwise.
  std::string text;

 private:
  std::shared_ptr<const nlohmann::json> root_;
  const nlohmann::json* at_ = nullptr;
};

struct Action {
  int line = 0;         // 1-based line of the play log
  std::string kind;     // "scrimmage", "punt", "place kick", "kick-off"
  Json snap, result, end;
};

// Splits the play log into actions; a line that is not a JSON object is reported in *error.
std::vector<Action> ParsePlayLog(const std::string& text, std::string* error);

// The figures of one capture group that the checks, the rows and the drives use. Figures a
// group does not hold are NaN.
struct Moment {
  float Quarter = 0, ClockMinutes = 0, Possession = 0, Defense = 0, Down = 0, YardsToGoal = 0;
  float BallX = 0, BallY = 0, BallNewX = 0, TimeOuts1 = 0, TimeOuts2 = 0;
  float Team1Computer = 0, Team2Computer = 0, DefensePlay = 0, PatTry = 0;
  float KickDistance = 0, KickoffReturnYards = 0, KickGood = 0;
  float Completed = 0, Intercepted = 0, FumbleLost = 0, KickBlocked = 0;
  float score[2][7] = {};   // TeamScore(team, period)
  float stats[2][25] = {};  // TeamStats(team, k)
  float Score(int team, int p) const { return score[team - 1][p - 1]; }
  float Stat(int team, int k) const { return stats[team - 1][k - 1]; }
};

// The single figures of a Moment: the play log's name, which is the match state's, and the
// member on either side. The one list the play-log reader and the in-process capture both use.
struct MomentField {
  const char* name;
  float Moment::*moment;
  float match::MatchState::*state;
};
inline constexpr MomentField kMomentFields[] = {
    {"Quarter", &Moment::Quarter, &match::MatchState::Quarter},
    {"ClockMinutes", &Moment::ClockMinutes, &match::MatchState::ClockMinutes},
    {"Possession", &Moment::Possession, &match::MatchState::Possession},
    {"Defense", &Moment::Defense, &match::MatchState::Defense},
    {"Down", &Moment::Down, &match::MatchState::Down},
    {"YardsToGoal", &Moment::YardsToGoal, &match::MatchState::YardsToGoal},
    {"BallX", &Moment::BallX, &match::MatchState::BallX},
    {"BallY", &Moment::BallY, &match::MatchState::BallY},
    {"BallNewX", &Moment::BallNewX, &match::MatchState::BallNewX},
    {"TimeOuts1", &Moment::TimeOuts1, &match::MatchState::TimeOuts1},
    {"TimeOuts2", &Moment::TimeOuts2, &match::MatchState::TimeOuts2},
    {"Team1Computer", &Moment::Team1Computer, &match::MatchState::Team1Computer},
    {"Team2Computer", &Moment::Team2Computer, &match::MatchState::Team2Computer},
    {"DefensePlay", &Moment::DefensePlay, &match::MatchState::DefensePlay},
    {"PatTry", &Moment::PatTry, &match::MatchState::PatTry},
    {"KickDistance", &Moment::KickDistance, &match::MatchState::KickDistance},
    {"KickoffReturnYards", &Moment::KickoffReturnYards, &match::MatchState::KickoffReturnYards},
    {"KickGood", &Moment::KickGood, &match::MatchState::KickGood},
    {"Completed", &Moment::Completed, &match::MatchState::Completed},
    {"Intercepted", &Moment::Intercepted, &match::MatchState::Intercepted},
    {"FumbleLost", &Moment::FumbleLost, &match::MatchState::FumbleLost},
    {"KickBlocked", &Moment::KickBlocked, &match::MatchState::KickBlocked},
};

enum class ActionKind { Scrimmage, Punt, PlaceKick, KickOff, Other };
// "scrimmage", "punt", "place kick", "kick-off" as the play log names them, and back.
const char* KindName(ActionKind kind);
ActionKind KindOf(std::string_view name);

struct ActionRecord {
  int line = 0;
  ActionKind kind = ActionKind::Other;
  bool complete = true;  // false: the play-log line lacked its snap or end group
  Moment snap, result, end;
};

// The records of parsed play-log actions.
std::vector<ActionRecord> Records(const std::vector<Action>& log);

// GAM17.STS read leniently (the game's own reader is strict and fatal; this one reports).
struct SavedFile {
  bool ok = false;
  std::string problem;
  int lines = 0;
  std::vector<std::vector<std::string>> items;  // items[line - 1][item - 1], quotes kept
  float Num(int line, int item) const;
  std::string Line(int line) const;
  float Stat(int team, int k) const {
    if (k <= 23) return Num(k + 1, team);
    return Num(25, (k - 24) * 2 + team);
  }
  float Score(int team, int p) const { return p == 7 ? Num(30, team) : Num(p + 25, team); }
  float Quarter() const { return Num(30, 3); }
  bool Over() const { return Quarter() > 4 && Score(1, 7) != Score(2, 7); }
};

SavedFile ParseSavedFile(const std::string& bytes);

// Statistics that only ever grow during a match (counts, longest gains, time of possession).
bool MonotoneStat(int k);
// Statistics that are counts: whole and never negative.
bool CountStat(int k);

std::string Num(float v);

// A figure of the match as a whole number, 0 when it is not a finite number in int's range (a
// damaged play log's null is NaN: converting it would be undefined behaviour).
inline int WholeOf(float v) { return v > -2e9f && v < 2e9f ? static_cast<int>(v) : 0; }

struct GameFacts {
  // Points of each team by the kind of scoring play, counted from the log's score changes.
  int touchdowns[3] = {}, field_goals[3] = {}, points_after[3] = {}, safeties[3] = {};
  float final_score[3] = {};
  int actions = 0, scrimmage = 0;
  // Seconds put back on the clock (a defensive foul at 0:00 leaves 0:01): game time beyond
  // 15 minutes a period.
  int seconds_given_back = 0;
};

// Checks one game's actions, and the final GAM17.STS when `saved` is given (a finished game's
// 30-line file, or the file of a run that stopped early). `new_game` says the log starts at the
// opening kick-off (0-0); a restarted game starts from the restored score. Every failure is one
// line in the returned list, naming the play-log line.
std::vector<std::string> CheckGame(const std::vector<ActionRecord>& log, const SavedFile* saved, bool new_game,
                                   GameFacts* facts_out = nullptr);
std::vector<std::string> CheckGame(const std::vector<Action>& log, const SavedFile* saved, bool new_game,
                                   GameFacts* facts_out = nullptr);

}  // namespace batch
