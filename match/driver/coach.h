// The coach of `game`: plain words beside the picture on whose call it is and what to type,
// what was typed, why a code was refused, what each function key did, and after every play what
// happened, from the play's own result. It watches the dialogue through the services and the
// loop of downs through the play log's capture points; it reads the match state and never
// changes it, so trace, play log and saved game are the same with it or without it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "match/driver/play_log.h"
#include "match/driver/steps.h"
#include "match/state/state.h"
#include "screen/coach.h"

namespace match {

class Coach;

// The coach for this run, or null when nobody reads it (no host shows it, no FIELDCALL_COACH).
// It watches the dialogue from now on, until it goes.
std::unique_ptr<Coach> MakeCoach(const MatchState& m);

// Plain words for the tests and the coach: the yard line of a ball at x ("the BUF 34", "midfield").
std::string SpotName(const MatchState& m, float x);

class Coach final : public screen::DialogueWatcher, public PlayWatcher {
 public:
  explicit Coach(const MatchState& m);
  ~Coach() override;
  Coach(const Coach&) = delete;
  Coach& operator=(const Coach&) = delete;

  // The services' news of the dialogue.
  void Printed(int row, int column, int colour, std::string_view text) override;
  void Cleared() override;
  void KeysAwaited(int count) override;
  void KeyRead(char c) override;
  void FunctionKeyServed(int n) override;

  // The loop's steps and the play log's capture points.
  void AtBoundary(const MatchState& m, std::optional<Step> from, Step to) override;
  void Snap(const MatchState& m, const char* action) override;
  void Result(const MatchState& m, float minutes) override;
  void End(const MatchState& m) override;

  enum class Ask {
    None, Method, Restart, CoinCall, KickChoice, DefenceCode, OffenceCode, FourthDown,
    TimeOutMenu, TimeOff, Penalty, Statistics,
  };

 private:
  void AskNow();
  // A match on two machines: whose question this is, for the feed of agreed keys.
  void TellWhoAnswers();
  void Refused();

  // What a play started from and what it produced, captured at the log's points.
  struct Before {
    std::string action;
    float possession = 0, down = 0, to_goal = 0, x = 0;
    float score[3] = {0, 0, 0};
    float penalties[3] = {0, 0, 0}, penalty_yards[3] = {0, 0, 0};
    float quick_kick = 0, pat = 0, onside = 0;
  };
  struct Outcome {
    std::string result, penalty_text, penalty_choice;
    float gain = 0, intercepted = 0, fumble_lost = 0, sacked = 0, incomplete = 0, completed = 0;
    float returned = 0, offence_foul = 0, defence_foul = 0, offsetting = 0, penalty_yards = 0;
    float kick_good = 0, kick_blocked = 0, hits_posts = 0, punt_distance = 0, punt_return = 0;
    float punt_returned = 0, kick_distance = 0, kickoff_return = 0, out_of_bounds = 0;
  };
  std::string PlayAccount(const MatchState& m) const;

  const MatchState& m_;
  Ask pending_ = Ask::None;     // the question the last prompt printed asks
  Ask asked_ = Ask::None;       // the question keys are being read for
  std::string typed_;           // the keys typed for it so far
  bool save_due_ = false;       // SnapCheck saves the game on this pass
  bool save_asked_ = false;     // a player pressed F9 for it (not a save a match on two machines
                                // makes before every snap)
  float two_minute_ = 0;        // TwoMinuteMode as last seen
  bool in_huddle_ = false;      // a call was made and the huddle clock runs
  Before before_;
  Outcome outcome_;
};

}  // namespace match
