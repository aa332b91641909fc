// The steps of a down after the play: fumble and foul decisions, the play's clock, the booking
// of its result, the down update, the scores and the change of possession.
#pragma once

#include "match/driver/steps.h"
#include "match/state/state.h"

namespace match {

Step AfterPlay(MatchState& m);
// The minutes a play takes off the clock, by its yards and air distance.
float PlayClockMinutes(const MatchState& m);
Step AfterPlayClock(MatchState& m);
Step AfterPlayBook(MatchState& m);
Step DownUpdate(MatchState& m);
Step Touchdown(MatchState& m);
Step Safety(MatchState& m);
Step ChangeOfPossession(MatchState& m);

}  // namespace match
