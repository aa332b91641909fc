// Clearing the values of the last foul.
#include "match/penalties/penalties.h"

namespace match {

void ClearFoulEnforcement(MatchState& m) {
  m.OffensePenalty = 0;
  m.DefensePenalty = 0;
  m.AutoFirstDown = 0;
  m.PenaltyAfterPlay = 0;
  m.LossOfDown = 0;
}

void ClearFoul(MatchState& m) {
  ClearFoulEnforcement(m);
  m.PreSnapPenalty = 0;
  m.OffsettingPenalties = 0;
  m.InterferenceCall = 0;
  m.PenaltyYardsCalled = 0;
  m.PenaltyText.clear();
  m.PenaltyChoice.clear();
}

}  // namespace match
