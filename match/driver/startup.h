// Start-up and match set-up: screen and keys, method of play, coin toss, GAME.DAT, period start.
#pragma once

#include <string>

#include "match/driver/steps.h"
#include "match/state.h"

namespace match {

void ChooseMethodOfPlay(MatchState& m, std::string& answer);
void LoadMatch(MatchState& m, const std::string& answer);
void CoinToss(MatchState& m);
// The period start (drive chart, time-outs, chain markers, panels); returns Kickoff or SnapCheck.
Step PeriodStart(MatchState& m);

}  // namespace match
