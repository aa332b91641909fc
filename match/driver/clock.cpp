// The game clock, the huddle clock, time-outs and the end of a period.
#include "match/driver/clock.h"

namespace match {

void RunClock(MatchState&, float& clock, float& minutes) {
  clock -= minutes;
  if (clock < 0) clock = 0;
  minutes = 0;
}
Step HuddleClock(MatchState&) { return Step::Resolve; }
void TimeOutMenu(MatchState&, float&, float&, float&) {}
Step PeriodEnd(MatchState&) { return Step::GameOver; }
void PrintClockTime(MatchState&, float, int, int, int) {}

}  // namespace match
