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

// The numeric value of a typed code: its leading digits (after blanks, with an optional sign
// and one point); anything else gives 0.
float CodeValue(const std::string& keys);
// The defensive codes a person may type: 10 to 20.
bool AcceptedDefenseCode(float code);
// The offensive codes a person may type: 20 to 38, 42 to 45, 52 to 55 and 60.
bool AcceptedOffenseCode(float code);
// The index of the name shown for an offensive code: the code, code - 10 for 50 and above,
// 41 for 60.
float OffenseNameIndexOf(float code);

}  // namespace match
