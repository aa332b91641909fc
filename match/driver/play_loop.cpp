// The loop of downs. Each state routine runs a stretch of the match flow and returns the state
// that follows; RunPlayLoop calls them until the game ends (the period end ends the program).
// The play calls are in play_calls.cpp, the after-play booking in booking.cpp.
#include "match/driver/play_loop.h"

#include <limits>
#include <optional>

#include "match/driver/booking.h"
#include "match/driver/clock.h"
#include "match/driver/kicking.h"
#include "match/driver/play_calls.h"
#include "match/driver/play_log.h"
#include "match/driver/startup.h"
#include "match/field/markers.h"
#include "screen/services.h"

namespace match {

// ------------------------------------------------------------------ the loop

Step RunStep(MatchState& m, Step step) {
  // The F10 marker follows QuickMode at every state boundary but the one between the huddle
  // and the snap it leads to.
  if (step != Step::Resolve) SyncQuickModeMarker(m);
  switch (step) {
    case Step::SnapCheck: return SnapCheck(m);
    case Step::NewSeries: return NewSeries(m);
    case Step::SnapSetup: return SnapSetup(m);
    case Step::DefenseCall: return DefenseCall(m);
    case Step::OffenseCall: return OffenseCall(m);
    case Step::Huddle: return HuddleClock(m);
    case Step::Resolve: return Resolve(m);
    case Step::AfterPlay: return AfterPlay(m);
    case Step::AfterPlayClock: return AfterPlayClock(m);
    case Step::AfterPlayBook: return AfterPlayBook(m);
    case Step::DownUpdate: return DownUpdate(m);
    case Step::Touchdown: return Touchdown(m);
    case Step::Safety: return Safety(m);
    case Step::ChangeOfPossession: return ChangeOfPossession(m);
    case Step::PointAfter: return PointAfterSetup(m);
    case Step::Kickoff:
    case Step::PlaceKick:
    case Step::Punt:
      m.KickClockMinutes = std::numeric_limits<float>::quiet_NaN();
      m.KickNotTaken = 0;
      return step == Step::Kickoff ? Kickoff(m) : step == Step::PlaceKick ? PlaceKick(m) : Punt(m);
    case Step::PeriodEnd: return PeriodEnd(m);
    case Step::PeriodStart: return PeriodStart(m);
    case Step::GameOver: return Step::GameOver;
  }
  return Step::GameOver;
}

void RunPlayLoop(MatchState& m, Step start, PlayLog* log) {
  std::optional<Step> from;
  Step step = start;
  while (step != Step::GameOver) {
    if (log) log->AtBoundary(m, from, step);
    from = step;
    step = RunStep(m, step);
  }
  if (log) log->Finish(m);
}

}  // namespace match
