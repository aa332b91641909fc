#include "match/driver/play_loop.h"

namespace match {

// Stand-in bodies: replaced by the loop of downs.
void RunPlayLoop(MatchState&, Step) {}
Step SnapCheck(MatchState&) { return Step::GameOver; }
Step NewSeries(MatchState&) { return Step::GameOver; }
Step SnapSetup(MatchState&) { return Step::GameOver; }
Step DefenseCall(MatchState&) { return Step::GameOver; }
Step OffenseCall(MatchState&) { return Step::GameOver; }
Step Resolve(MatchState&) { return Step::GameOver; }
Step AfterPlay(MatchState&) { return Step::GameOver; }
Step AfterPlayClock(MatchState&) { return Step::GameOver; }
Step AfterPlayBook(MatchState&) { return Step::GameOver; }
Step DownUpdate(MatchState&) { return Step::GameOver; }
Step Touchdown(MatchState&) { return Step::GameOver; }
Step Safety(MatchState&) { return Step::GameOver; }
Step ChangeOfPossession(MatchState&) { return Step::GameOver; }
void Buzz(MatchState&) {}
int TeamColour(float team) { return team == 1 ? 14 : 11; }

}  // namespace match
