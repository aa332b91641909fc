// The steps of a down up to the snap: the series, the snap set-up, the two calls and the
// resolution of the play; and the reading of a typed play code.
#pragma once

#include <string>

#include "match/driver/steps.h"
#include "match/state/state.h"

namespace match {

Step SnapCheck(MatchState& m);
Step NewSeries(MatchState& m);
Step SnapSetup(MatchState& m);
Step DefenseCall(MatchState& m);
Step OffenseCall(MatchState& m);
Step Resolve(MatchState& m);

// The value of typed keys as a number ("  3" is 3, "2." 2, "x" 0).
float CodeValue(const std::string& keys);
bool AcceptedOffenseCode(float code);
float OffenseNameIndexOf(float code);

}  // namespace match
