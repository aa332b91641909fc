// Punt resolution: distance, returns, fair catches, touchbacks, uncaught punts.
#include "match/rules/punt.h"

#include <cmath>
#include <string>

#include "match/animation/kicks.h"
#include "match/animation/line_up.h"
#include "match/field/field.h"
#include "match/field/say.h"
#include "match/penalties/penalties.h"
#include "match/rules/fumble.h"
#include "screen/services.h"

namespace match {

namespace {

// A foul on the punt: the signal and the decision (which also takes the flag away). True when
// the foul is accepted, which makes the play a penalty with no fumble lost.
bool FoulAccepted(MatchState& m, float kicking_team, float& ball_x, float& ball_new_x,
                  float& return_yards) {
  if (!(m.PenaltyYards > 0)) return false;
  PenaltySignal(m, kicking_team, m.PenaltyFlagX, m.OffensePenalty, m.DefensePenalty);
  PenaltyDecision(m, kicking_team, ball_x, ball_new_x, m.YardsToGoal, m.PenaltyYards, return_yards);
  if (!(m.PenaltyChoice == "A" && m.PenaltyYards > 0)) return false;
  m.PlayResult = "PEN";
  m.FumbleLost = 0;
  return true;
}

}  // namespace

void PuntDraws(MatchState& m, float& ball_y, float& ball_new_y, float& punt_distance,
               float& return_yards, float kicking_team, float receiving_team) {
  ball_new_y = ball_y + (screen::Rnd() - 0.5f) * 40;
  const float r15 = m.TeamRating(kicking_team, kPuntFactor);
  punt_distance = screen::Rnd() * r15 + r15;
  if (m.PuntOutOfBounds == 1) {
    punt_distance = punt_distance * 0.8f;
    ball_new_y = ball_y <= 180 ? 105.0f : 252.0f;
  }
  if (punt_distance < 25) m.PuntOutOfBounds = 1;

  return_yards = 0;
  m.PuntBallDead = 1;
  m.PuntRoll = 0;
  m.PuntNotCaught = 0;
  if (punt_distance < 30 && m.PuntOutOfBounds == 0) m.PuntNotCaught = 1;

  if (screen::Rnd() < m.TeamRating(receiving_team, kPuntReturnRate)) {
    return_yards = -m.TeamRating(receiving_team, kPuntReturnAverage) * std::log(screen::Rnd());
    m.PuntReturned = 1;
    m.PuntBallDead = 0;
  }
  // The breakaway draw is taken whether or not the return is long enough for it.
  if (screen::Rnd() < 0.1f && return_yards > 20) {
    return_yards = return_yards - 50 * std::log(screen::Rnd());
  }
  // Quirk: the cap leaves out the punt's own length, so a return can never reach the kicking
  // team's goal line (no punt-return touchdowns).
  if (return_yards > 100 - m.YardsToGoal) return_yards = 5 + (100 - m.YardsToGoal);
  if (m.PuntOutOfBounds == 1 || m.DefensePlay == 19) {
    return_yards = 0;
    m.PuntBallDead = 1;
  }
  if (m.QuickKick == 1 || m.PuntNotCaught == 1) {
    return_yards = 0;
    m.PuntBallDead = 0;
  }
  if (punt_distance > m.YardsToGoal) {
    m.PuntBallDead = 1;
    return_yards = 0;
  }
}

void PuntPlay(MatchState& m, float& ball_x, float& ball_y, float& ball_new_x, float& ball_new_y,
              float& punt_distance, float& return_yards, float kicking_team, float receiving_team) {
  const float dir = kicking_team == 1 ? 1.0f : -1.0f;
  // The punt's texts are in the kicking team's colour.
  const int colour = kicking_team == 1 ? 14 : 11;
  Say(7, 43, colour, m.TeamName(kicking_team), " PUNTS ");

  PuntDraws(m, ball_y, ball_new_y, punt_distance, return_yards, kicking_team, receiving_team);
  m.DefensePlay = 11;

  // The snap.
  LineUp(m, kicking_team);
  PreSnapFoul(m, ball_x, kicking_team, receiving_team, m.PenaltyYards);
  if (m.PenaltyYards == 5) return;
  PlayFoul(m, m.YardsToGoal, kicking_team, receiving_team, m.PenaltyYards);
  AnimatePunt(m, ball_x, ball_y, ball_new_x, ball_new_y, punt_distance, return_yards, kicking_team);

  if (m.KickBlocked == 1) {
    // Fix: the block's fumble counts are booked when the block happens, not when it is drawn
    // before the snap, so a false start that cancels the punt cancels them too.
    m.TeamStats(kicking_team, kFumbles) += 1;
    m.TeamStats(kicking_team, kFumblesLost) += 1;
    // Fix: a foul on a blocked punt is signalled and decided here too; otherwise it would be
    // booked without the choice and the flag left on the field.
    FoulAccepted(m, kicking_team, ball_x, ball_new_x, return_yards);
    return;
  }

  // A fumbled catch.
  if (m.PuntNotCaught == 1 || m.PuntOutOfBounds == 1) m.FumblePending = 0;
  if (m.FumblePending == 1) {
    float fumbler = receiving_team, other = kicking_team;
    // The returner fumbles; the pile-up is his and the kicking team's slot 2.
    m.CarrierSlot = 1;
    m.TacklerSlot = 2;
    ResolveFumble(m, ball_new_x, fumbler, other, m.CarrierSlot, m.TacklerSlot, m.FumbleLost);
    ball_new_x = ball_new_x + (fumbler == 1 ? 4.0f : -4.0f) * m.FumbleYards;
  }

  if (FoulAccepted(m, kicking_team, ball_x, ball_new_x, return_yards)) return;

  DrawDriveChart(m, m.DriveChartY);
  screen::FillBox(ball_new_x, m.DriveChartY,
                  ball_new_x - dir * static_cast<float>(screen::Round(4 * punt_distance, "punt bar")),
                  m.DriveChartY + 2, 1);

  // The spot, from the punt alone: the fumble's own bounce does not move it.
  ball_new_x = ball_x + dir * 4 * (punt_distance - return_yards + m.PuntRoll);
  punt_distance = punt_distance + m.PuntRoll;
  if (punt_distance > m.YardsToGoal) {
    punt_distance = m.YardsToGoal;
    ball_new_y = 180;
  }

  m.TeamStats(kicking_team, kPunts) += 1;
  m.TeamStats(kicking_team, kPuntYards) += punt_distance;

  if (m.PuntReturned == 1) {
    // Quirk: a return drawn and then cancelled (touchback, the end-zone band, a quick kick)
    // still counts as a return of 0 yards, and no outcome text is shown.
    m.PlayGain = m.FumbleYards + return_yards;
    m.TeamStats(receiving_team, kReturns) += 1;
    m.TeamStats(receiving_team, kReturnYards) += return_yards;
    if (return_yards > m.TeamStats(receiving_team, kLongestReturn)) {
      m.TeamStats(receiving_team, kLongestReturn) = return_yards;
    }
  } else if (m.PuntOutOfBounds == 1) {
    Say(7, 42, colour, " GOES OB   ");
    m.PuntOutOfBounds = 0;
  } else if (m.PuntNotCaught == 1) {
    Say(7, 42, colour, " NO CATCH  ");
  } else {
    Say(7, 42, colour, " FAIR CATCH");
  }
  screen::Delay(1);
  Say(7, 42, colour, " PUNT = ");
  screen::PrintUsing("## ", {punt_distance});
  screen::SetColor(15);
}

}  // namespace match
