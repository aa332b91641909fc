// Run and pass resolution: what a scrimmage play produces, from the ratings and random draws.
#pragma once

#include "match/state/state.h"

namespace match {

// The matchup tables of the called plays: PlayFactor of a run, PressureFactor and
// CoverageFactor of a pass (1.0 where the tables have no entry).
float RunMatchup(float defense, float offense);
void PassMatchup(float defense, float offense, float& pressure, float& coverage);

void ResolveRun(MatchState& m);
void ResolvePass(MatchState& m);
void FumbleTest(MatchState& m);

}  // namespace match
