// Fouls: stand-in bodies until the rules land.
#include "match/penalties/penalties.h"

namespace match {

// Reports no foul yards: the three draws zero the caller's penalty yards, PreSnapFoul also clears
// its flag, the signal does nothing, and the decision answers "A" without asking.
void PreSnapFoul(MatchState& m, float&, float, float, float& penalty_yards) {
  m.PreSnapPenalty = 0;
  penalty_yards = 0;
}
void PlayFoul(MatchState&, float&, float, float, float& penalty_yards) { penalty_yards = 0; }
void ReturnFoul(MatchState&, float&, float, float, float& penalty_yards) { penalty_yards = 0; }
void PenaltySignal(MatchState&, float, float, float, float) {}
void PenaltyDecision(MatchState& m, float, float&, float&, float&, float&, float&) {
  m.PenaltyChoice = "A";
}

}  // namespace match
