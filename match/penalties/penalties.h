// Fouls: the pre-snap check, fouls during the play and on returns, the signal, and the
// accept-or-refuse decision with its enforcement values.
//
// Every foul sets PenaltyYards > 0 together with OffensePenalty or DefensePenalty (and
// AutoFirstDown only with them); the one exception is offsetting fouls (both flags,
// OffsettingPenalties = 1, no yards). Moving the ball, the down and the clock after an
// accepted foul is the driver's work.
#pragma once

#include "match/state/state.h"

namespace match {

// Clears what a foul leaves to enforce (both flags, the automatic first down, the loss of down,
// the after-play flag) and keeps its description: what a refusal clears.
void ClearFoulEnforcement(MatchState& m);
// Clears every value of the last foul before a new draw: ClearFoulEnforcement, the
// description (pre-snap and offsetting flags, interference call, yards called, text) and its
// decision (PenaltyChoice, read only right after a decision). Neither touches PenaltyYards:
// the draws set it themselves.
void ClearFoul(MatchState& m);

// Before every scrimmage and punt snap. A foul stops the play: PreSnapPenalty = 1, 5 yards.
void PreSnapFoul(MatchState& m, float& ball_x, float offense, float defense, float& penalty_yards);
// The foul during the play, drawn before the play is resolved (scrimmage plays, punts, field
// goals and tries). Pass fouls are judged on scrimmage plays only.
void PlayFoul(MatchState& m, float& yards_to_goal, float offense, float defense, float& penalty_yards);
// After the pass is resolved: a defensive pass interference takes its yards from this play's
// pass (PlayFoul runs before the pass is thrown and leaves 5 yards until then). Without a
// forward pass beyond the line it becomes the band's non-pass foul. Does nothing for other
// fouls and may be called more than once; PenaltyDecision calls it first.
void SettleInterference(MatchState& m);
// A foul on a kick-off, punt, interception or fumble return; may move ball_new_x and leaves the
// distance of the enforcement spot to the kicking team's goal in YardsToGoal.
void ReturnFoul(MatchState& m, float& ball_new_x, float kicking_team, float returning_team,
                float& penalty_yards);
// The whistle and the referee's signal figure beside x.
void PenaltySignal(MatchState& m, float team, float x, float offense_penalty, float defense_penalty);
// Shows the foul, lets the team that did not foul accept or refuse it (by the computer's rules
// or at the keyboard) and sets PenaltyChoice to "A" or "R"; a refusal clears the foul.
void PenaltyDecision(MatchState& m, float possession, float& ball_x, float& ball_new_x,
                     float& yards_to_goal, float& penalty_yards, float& play_gain);
// The computer's rule for the team that did not foul: true = accept. Y = yards_to_goal,
// P = penalty_yards, G = play_gain, as PenaltyDecision passes them.
bool ComputerAccepts(const MatchState& m, float yards_to_goal, float penalty_yards, float play_gain);

}  // namespace match
