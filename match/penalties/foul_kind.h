// What kind of snap a foul is judged on, shared by the foul routines.
#pragma once

#include "match/state/state.h"

namespace match::fouls {

enum class Snap { kScrimmage, kPunt, kFieldGoal, kTry };

// A try after a touchdown may follow a punt or kick-off return (PuntInPlay, KickoffInPlay still
// 1), so the try is tested first.
inline Snap SnapKind(const MatchState& m) {
  if (m.PatTry == 1) return Snap::kTry;
  if (m.FieldGoalTry == 1) return Snap::kFieldGoal;
  if (m.PuntInPlay == 1) return Snap::kPunt;
  return Snap::kScrimmage;
}

// Fix: on punts, field goals and tries OffensePlay still holds the last scrimmage call, so
// "pass play" (code above 29) and "play 38" are judged on scrimmage plays only.
inline bool PassPlay(const MatchState& m) {
  return SnapKind(m) == Snap::kScrimmage && m.OffensePlay > 29;
}
inline bool SpikeCalled(const MatchState& m) {
  return SnapKind(m) == Snap::kScrimmage && m.OffensePlay == 38;
}

// The referee's whistle: twenty pairs of a 3500 Hz and a 10000 Hz tone, SoundLength / 25 each.
void Whistle(const MatchState& m);

inline float PenaltyRate(const MatchState& m, float team) { return m.TeamRating(team, kPenaltyRate); }

}  // namespace match::fouls
