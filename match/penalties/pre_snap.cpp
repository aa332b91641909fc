// The pre-snap foul check: a false start or an encroachment stops the play.
#include "match/state/ledger.h"
#include "match/penalties/foul_kind.h"
#include "match/penalties/penalties.h"
#include "match/field/say.h"
#include "screen/services.h"

namespace match {

void PreSnapFoul(MatchState& m, float& ball_x, float offense, float defense, float& penalty_yards) {
  // Fix: every value of the last foul is cleared here, so that a false start after a grounding
  // does not cost a down and no old text or interference call is carried into this snap.
  ClearFoul(m);
  penalty_yards = 0;

  // Quirk: two independent draws, one for each side; when both sides foul there is no pre-snap
  // foul at all.
  const bool offense_fouls = screen::Rnd() < 0.2f * fouls::PenaltyRate(m, offense);
  const bool defense_fouls = screen::Rnd() < 0.2f * fouls::PenaltyRate(m, defense);
  if (offense_fouls == defense_fouls) return;  // nobody, or both: no pre-snap foul
  m.OffensePenalty = offense_fouls ? 1.0f : 0.0f;
  m.DefensePenalty = defense_fouls ? 1.0f : 0.0f;

  penalty_yards = 5;
  m.PreSnapPenalty = 1;
  Show(m, kFlagItem, ImageId::kPenaltyFlag, ball_x, 110);
  m.PenaltyFlagX = ball_x;
  PenaltySignal(m, offense, ball_x, m.OffensePenalty, m.DefensePenalty);
  screen::Delay(1);
  Say(7, 42, offense_fouls ? " FLSE START" : " ENCROACHES ");
  // The play is stopped: the ball at the spot and the flag go.
  Hide(m, kBallItem);
  Hide(m, kWalkBallItem);
  Hide(m, kFlagItem);
}

}  // namespace match
