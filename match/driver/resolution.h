// Run and pass resolution: what a scrimmage play produces, from the ratings and random draws.
#pragma once

#include "match/state.h"

namespace match {

void ResolveRun(MatchState& m);
void ResolvePass(MatchState& m);
void FumbleTest(MatchState& m);

}  // namespace match
