#include "match/driver/resolution.h"

namespace match {

// Stand-in bodies: replaced by the run and pass resolution.
void ResolveRun(MatchState&) {}
void ResolvePass(MatchState&) {}
void FumbleTest(MatchState&) {}

}  // namespace match
