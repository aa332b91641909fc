// The loop of downs. Each state routine runs a stretch of the match flow and returns the state
// that follows; RunPlayLoop calls them until the game ends (the period end ends the program).
// The play calls are in play_calls.cpp, the after-play booking in booking.cpp.
#include "match/driver/play_loop.h"

#include "match/driver/booking.h"
#include "match/driver/clock.h"
#include "match/driver/kicking.h"
#include "match/driver/startup.h"
#include "match/driver/play_calls.h"
#include "match/field/markers.h"
#include "screen/services.h"

namespace match {
namespace {

// A punt or field goal whose huddle ran into the two-minute warning (the calls are made again)
// or the end of the period was never kicked: no statistic but the time of possession moved.
bool KickNeverTaken(const MatchState& m, Step kick, const decltype(MatchState::TeamStats)& before, Step next) {
  if (kick == Step::Kickoff) return false;  // no huddle before a kick-off
  if (next == Step::DefenseCall) return true;
  if (next != Step::PeriodEnd) return false;
  for (int t = 1; t <= 2; ++t) {
    for (int k = 1; k <= 25; ++k) {
      if (k != kTimeOfPossession && m.TeamStats(t, k) != before(t, k)) return false;
    }
  }
  return true;
}

const char* KickAction(Step step) {
  switch (step) {
    case Step::Kickoff: return "kick-off";
    case Step::PlaceKick: return "place kick";
    case Step::Punt: return "punt";
    default: return nullptr;
  }
}

}  // namespace

// ------------------------------------------------------------------ the loop

Step RunStep(MatchState& m, Step step) {
  // The F10 marker follows QuickMode at every state boundary.
  SyncQuickModeMarker(m);
  switch (step) {
    case Step::SnapCheck: return SnapCheck(m);
    case Step::NewSeries: return NewSeries(m);
    case Step::SnapSetup:
      if (m.Down != 5) m.Log.End(m);
      return SnapSetup(m);
    case Step::DefenseCall: return DefenseCall(m);
    case Step::OffenseCall: return OffenseCall(m);
    case Step::Resolve: return Resolve(m);
    case Step::AfterPlay: return AfterPlay(m);
    case Step::AfterPlayClock: return AfterPlayClock(m);
    case Step::AfterPlayBook: return AfterPlayBook(m);
    case Step::DownUpdate: return DownUpdate(m);
    case Step::Touchdown: return Touchdown(m);
    case Step::Safety: return Safety(m);
    case Step::ChangeOfPossession: return ChangeOfPossession(m);
    case Step::PointAfter:
      m.Log.End(m);
      return PointAfterSetup(m);
    case Step::Kickoff:
    case Step::PlaceKick:
    case Step::Punt: {
      m.Log.End(m);
      m.Log.Snap(m, KickAction(step));
      const auto before = m.TeamStats;
      Step next = step == Step::Kickoff ? Kickoff(m) : step == Step::PlaceKick ? PlaceKick(m) : Punt(m);
      if (KickNeverTaken(m, step, before, next)) {
        m.Log.Discard();
      } else if (next != Step::AfterPlayClock && next != Step::AfterPlayBook) {
        m.Log.ResultIfMissing(m);  // a foul on the kick is booked (and logged) by the loop
      }
      return next;
    }
    case Step::PeriodEnd:
      m.Log.End(m);
      return PeriodEnd(m);
    case Step::PeriodStart: return PeriodStart(m);
    case Step::GameOver: return Step::GameOver;
  }
  return Step::GameOver;
}

void RunPlayLoop(MatchState& m, Step start) {
  Step step = start;
  while (step != Step::GameOver) step = RunStep(m, step);
  m.Log.End(m);
}

}  // namespace match
