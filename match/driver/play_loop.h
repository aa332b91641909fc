// The loop of downs: each step routine runs a stretch of the match flow and returns the step
// that follows (match/driver/steps.h).
#pragma once

#include "match/driver/steps.h"
#include "match/state/state.h"

namespace match {

void RunPlayLoop(MatchState& m, Step start);
Step RunStep(MatchState& m, Step step);

}  // namespace match
