// The loop of downs: each step routine runs a stretch of the match flow and returns the step
// that follows (match/driver/steps.h).
#pragma once

#include "match/driver/steps.h"
#include "match/state/state.h"

namespace match {

class PlayLog;

// Runs the steps from `start` until the game is over, telling the play log (when given) of
// every step boundary.
void RunPlayLoop(MatchState& m, Step start, PlayLog* log = nullptr);
Step RunStep(MatchState& m, Step step);

}  // namespace match
