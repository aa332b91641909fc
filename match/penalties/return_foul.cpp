// The foul during a return: a push or a clip by the returning team, enforced from the spot of
// the foul or the end of the return.
#include "match/state/ledger.h"
#include "match/penalties/foul_kind.h"
#include "match/penalties/penalties.h"
#include "match/state/geometry.h"
#include "match/field/say.h"
#include "screen/services.h"

namespace match {

void ReturnFoul(MatchState& m, float& ball_new_x, float kicking_team, float returning_team,
                float& penalty_yards) {
  using screen::Rnd;
  const bool kick_return = m.KickoffInPlay == 1 || m.PuntInPlay == 1;
  // Quirk: the chance comes from the kicking team's penalty rate, although the returning team
  // is the one charged.
  const float chance = (kick_return ? 5.0f : 2.0f) * fouls::PenaltyRate(m, kicking_team);
  penalty_yards = 0;
  if (Rnd() > chance || m.FumbleLost == 1) return;

  float yards = Rnd() > 0.4f ? 10.0f : 15.0f;
  float x = 0;
  if (m.KickoffInPlay == 1) {
    x = kicking_team == 1 ? 439 - Rnd() * 80 : Rnd() * 80 + 179;
  } else {
    x = kicking_team == 1 ? ball_new_x - Rnd() * 60 : ball_new_x + Rnd() * 60;
  }

  const ImageId figure = kicking_team == 1 ? ImageId::kSignalFigureB : ImageId::kSignalFigureA;
  const float figure_x = kicking_team == 1 ? x + 20 : x - 20;
  Show(m, kFlagItem, ImageId::kPenaltyFlag, x, 110);
  m.PenaltyFlagX = x;
  Toggle(m, kSignalFigureItem, figure, figure_x, 105);
  Say(7, 42, yards == 10 ? " PUSH       " : " CLIP       ");
  fouls::Whistle(m);
  screen::Delay(2);

  // Enforced from the spot of the foul when it lies behind the end of the return.
  const bool behind = kicking_team == 1 ? x > ball_new_x : x < ball_new_x;
  const float spot = behind ? x : ball_new_x;
  m.YardsToGoal = YardsToGoalFrom(kicking_team, spot);
  if (yards > m.YardsToGoal / 2) yards = m.YardsToGoal / 2;
  const float new_spot = kicking_team == 1 ? spot + 4 * yards : spot - 4 * yards;
  ball_new_x = new_spot;

  m.DriveChartY = m.DriveChartY + 4;
  screen::FillBox(spot, m.DriveChartY, new_spot, m.DriveChartY + 2, 12);
  m.TeamStats(returning_team, kPenalties) += 1;
  m.TeamStats(returning_team, kPenaltyYards) += yards;
  Toggle(m, kSignalFigureItem, figure, figure_x, 105);
  Hide(m, kFlagItem);
  penalty_yards = yards;
}

}  // namespace match
