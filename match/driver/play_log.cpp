/*
 * Turns the step boundaries of the match loop into actions and writes one JSON line for an action
 * when it ends. AtBoundary compares the step just left with the step about to run and from that
 * calls Snap, Result, End or Discard. Between those calls open_, has_result_ and action_ hold the
 * progress, while snap_ and result_ hold the groups already built as text; End joins them with the
 * end group. Watchers are told before any text is built, so they also work with no file open. A
 * missing result is filled in by End, and a result with no open action is ignored.
 */
#include "match/driver/play_log.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "match/driver/booking.h"
#include "match/state/state.h"
#include "screen/numeric.h"
#include "screen/services.h"
#include "setup/game_file.h"

namespace match {
namespace {

// The shortest text that reads back to the same float.
void AppendShortest(std::string& text, float v) {
#if defined(__cpp_lib_to_chars)
  // The shortest form of a float, such as -1.1754944e-38, needs about 15 characters, so 32 cannot
  // run out and the error code goes unread. to_chars writes no terminating zero, hence the append
  // up to r.ptr.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  text.append(buf, r.ptr);
#else
  text += setup::number_text::ShortestGeneral(v);
#endif
}

// The place of the ball and the score, common to the snap and end groups (the snap names the
// ball's spot BallX, BallY, the end its new spot BallNewX, BallNewY).
struct PlaceField {
  // The JSON key and the state member it is read from, so one loop can write a whole table of
  // fields.
  const char* name;
  float MatchState::*value;
};
// The order of the entries is the order of the keys in the log line.
constexpr PlaceField kPlaceBefore[] = {{"Quarter", &MatchState::Quarter},   {"ClockMinutes", &MatchState::ClockMinutes},
                                       {"Possession", &MatchState::Possession}, {"Defense", &MatchState::Defense},
                                       {"Down", &MatchState::Down},         {"YardsToGo", &MatchState::YardsToGo},
                                       {"YardsToGoal", &MatchState::YardsToGoal}};
constexpr PlaceField kSnapBall[] = {{"BallX", &MatchState::BallX}, {"BallY", &MatchState::BallY}};
constexpr PlaceField kEndBall[] = {{"BallNewX", &MatchState::BallNewX}, {"BallNewY", &MatchState::BallNewY}};

// Builds one JSON group: {"Name":value,...}.
class Group {
 public:
  // JSON has no NaN or infinity, so such a value becomes null. ResultIfMissing relies on this when
  // it passes NAN as the minutes.
  Group& Num(const char* name, float v) {
    Key(name);
    if (!std::isfinite(v)) {
      text_ += "null";
      return *this;
    }
    AppendShortest(text_, v);
    return *this;
  }
  Group& Null(const char* name) {
    Key(name);
    text_ += "null";
    return *this;
  }
  // A number the action produces only when `produced`; null otherwise.
  Group& NumIf(const char* name, float v, bool produced) { return produced ? Num(name, v) : Null(name); }
  Group& Str(const char* name, const std::string& s) {
    Key(name);
    Quote(s);
    return *this;
  }
  // Reads a(t, k) for teams 1 and 2 with both bounds included, so index k lands at place k - lo:
  // with lo 1 and hi 7, a(1, 7) is the last of seven entries in the first list.
  template <typename A>
  Group& Teams(const char* name, const A& a, int lo, int hi) {
    Key(name);
    text_ += '[';
    for (int t = 1; t <= 2; ++t) {
      if (t == 2) text_ += ',';
      text_ += '[';
      for (int k = lo; k <= hi; ++k) {
        if (k > lo) text_ += ',';
        AppendNumber(a(t, k));
      }
      text_ += ']';
    }
    text_ += ']';
    return *this;
  }
  // The place fields, with the ball's spot named by `ball`.
  template <std::size_t N>
  Group& Place(const MatchState& m, const PlaceField (&ball)[N]) {
    for (const PlaceField& f : kPlaceBefore) Num(f.name, m.*f.value);
    for (const PlaceField& f : ball) Num(f.name, m.*f.value);
    return Num("FirstDownX", m.FirstDownX)
        .Teams("TeamScore", m.TeamScore, 1, 7)
        .Num("TimeOuts1", m.TimeOuts1)
        .Num("TimeOuts2", m.TimeOuts2);
  }
  std::string Done() { return text_ + '}'; }

 private:
  // A length of 1 means that text_ is still the opening brace, so the first key gets no comma.
  // Names are not escaped and must be plain literals.
  void Key(const char* name) {
    text_ += text_.size() == 1 ? "\"" : ",\"";
    text_ += name;
    text_ += "\":";
  }
  void AppendNumber(float v) {
    if (!std::isfinite(v)) {
      text_ += "null";
      return;
    }
    AppendShortest(text_, v);
  }
  void Quote(const std::string& s) {
    text_ += '"';
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') {
        text_ += '\\';
        text_ += static_cast<char>(c);
      } else if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        text_ += buf;
      } else if (c < 0x80) {
        text_ += static_cast<char>(c);
      } else {
        // Texts of the match are ASCII; anything else is written as its Latin-1 code point.
        text_ += static_cast<char>(0xC0 | (c >> 6));
        // Byte 0xE9 gives 0xC3 and then 0xA9, its two-byte UTF-8 form.
        text_ += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    text_ += '"';
  }
  std::string text_ = "{";
};

bool IsKick(const std::string& action) { return action != "scrimmage"; }

// Read once by PlayLog::Open, so a later change does not reach a log that is already open. The
// pointer is not owned.
thread_local PlayWatcher* t_watcher = nullptr;

bool IsKickStep(Step step) { return step == Step::Kickoff || step == Step::PlaceKick || step == Step::Punt; }

// Result compares these exact words to choose its fields, so they must change together. The
// default stands for the punt; callers pass kick steps.
const char* KickAction(Step step) {
  switch (step) {
    case Step::Kickoff: return "kick-off";
    case Step::PlaceKick: return "place kick";
    default: return "punt";
  }
}

}  // namespace

void WatchPlaysOnThisThread(PlayWatcher* watcher) { t_watcher = watcher; }

// Fix: a write, flush or close that fails (a full disk) is reported once and ends the program
// with status 1; before, the log was cut off mid-line and the program ended normally.
void PlayLog::Sink::ReportFailure() {
  // The flag is set before the report, so a later failure, such as the close in the destructor,
  // adds no second message.
  if (reported || !file.failed()) return;
  reported = true;
  screen::OutputFailed("game: FIELDCALL_PLAYLOG: " + file.failure());
}

// Buffered data may fail to reach the disk until the close, so the check has to follow it.
PlayLog::Sink::~Sink() {
  file.Close();
  ReportFailure();
}

// Dropping the old sink first closes its file when no copy of the log shares it. An action still
// open is forgotten without a line, and also_ stays in place.
void PlayLog::Open(const std::string& path) {
  out_.reset();
  open_ = false;
  watcher_ = t_watcher;
  if (path.empty()) return;
  out_ = std::make_shared<Sink>();
  std::string error;
  if (!out_->file.Open(path, false, &error)) screen::Fatal("FIELDCALL_PLAYLOG: " + error);
}

// The action of the step just left is settled before the switch starts the next one. Otherwise a
// kick that was not taken would still be open when End runs, and would get a line.
void PlayLog::AtBoundary(const MatchState& m, std::optional<Step> from, Step to) {
  if (!enabled()) return;
  if (also_) also_->AtBoundary(m, from, to);
  if (from && IsKickStep(*from)) {
    // RunStep zeroes KickNotTaken before a kick step, so a 1 here belongs to the kick that has
    // just returned.
    if (m.KickNotTaken == 1) {
      Discard();  // the kick's huddle ran into the two-minute warning or the period end
    } else if (to != Step::AfterPlayClock && to != Step::AfterPlayBook) {
      ResultIfMissing(m);  // a foul on the kick is booked (and logged) by the loop
    }
  }
  if (from == Step::AfterPlay && to == Step::SnapCheck) ResultIfMissing(m);  // offsetting fouls
  switch (to) {
    case Step::SnapSetup:
      // With Down at 5 the set-up goes on to the change of possession, so the action stays open
      // until the new series reaches its own set-up.
      if (m.Down != 5) End(m);
      break;
    case Step::PointAfter:
    case Step::PeriodEnd: End(m); break;
    case Step::Kickoff:
    case Step::PlaceKick:
    case Step::Punt:
      End(m);
      Snap(m, KickAction(to));
      break;
    case Step::Resolve: Snap(m, "scrimmage"); break;
    case Step::AfterPlayClock: Result(m, PlayClockMinutes(m)); break;
    case Step::AfterPlayBook: ResultIfMissing(m); break;
    default: break;
  }
}

void PlayLog::Snap(const MatchState& m, const char* action) {
  if (!enabled()) return;
  if (open_) End(m);
  open_ = true;
  has_result_ = false;
  action_ = action;
  if (watcher_) watcher_->Snap(m, action);
  if (also_) also_->Snap(m, action);
  if (!writing()) return;
  // Clears the previous action's group so that it cannot be joined to this one.
  result_.clear();
  Group g;
  g.Place(m, kSnapBall)
      .Num("Team1Computer", m.Team1Computer)
      .Num("Team2Computer", m.Team2Computer)
      .Num("TwoMinuteMode", m.TwoMinuteMode)
      .Num("QuickMode", m.QuickMode)
      .Num("OffensePlay", m.OffensePlay)
      .Num("DefensePlay", m.DefensePlay)
      .Num("GoForIt", m.GoForIt)
      .Num("QuickKick", m.QuickKick)
      .Num("FieldGoalTry", m.FieldGoalTry)
      .Num("PuntOutOfBounds", m.PuntOutOfBounds)
      .Num("OnsideKick", m.OnsideKick)
      .Num("PatTry", m.PatTry)
      .Num("SafetyKick", m.SafetyKick)
      .Num("KickoffPending", m.KickoffPending)
      .Num("KickoffPenaltyYards", m.KickoffPenaltyYards)
      .Num("BlockDefense", m.BlockDefense);
  snap_ = g.Done();
}

// The first call wins: after the clock step has given the minutes, the call on entering the
// booking step does nothing.
void PlayLog::Result(const MatchState& m, float minutes) {
  if (!enabled() || !open_ || has_result_) return;
  has_result_ = true;
  if (watcher_) watcher_->Result(m, minutes);
  if (also_) also_->Result(m, minutes);
  if (!writing()) return;
  // All actions write the same keys; these flags decide which hold null. A scrimmage has KickGood
  // null, while KickBlocked has a value for place kicks and punts.
  const bool kick = IsKick(action_);
  const bool kickoff = action_ == "kick-off";
  const bool punt = action_ == "punt";
  const bool place = action_ == "place kick";
  Group g;
  g.Str("PlayResult", m.PlayResult)
      .Num("PlayGain", m.PlayGain)
      .NumIf("RunYards", m.RunYards, !kick)
      .NumIf("SackYards", m.SackYards, !kick)
      .NumIf("PassDistance", m.PassDistance, !kick)
      .NumIf("YardsAfterCatch", m.YardsAfterCatch, !kick)
      .Num("ReturnYards", m.ReturnYards)
      .NumIf("Incomplete", m.Incomplete, !kick)
      .NumIf("Completed", m.Completed, !kick)
      .NumIf("Intercepted", m.Intercepted, !kick)
      .NumIf("Sacked", m.Sacked, !kick)
      .NumIf("WentOutOfBounds", m.WentOutOfBounds, !kick)
      .Num("FumbleLost", m.FumbleLost)
      .Num("FumbleYards", m.FumbleYards)
      .Num("PenaltyYards", m.PenaltyYards)
      .Str("PenaltyText", m.PenaltyText)
      .Num("OffensePenalty", m.OffensePenalty)
      .Num("DefensePenalty", m.DefensePenalty)
      .Num("OffsettingPenalties", m.OffsettingPenalties)
      .Num("PreSnapPenalty", m.PreSnapPenalty)
      .Num("AutoFirstDown", m.AutoFirstDown)
      .Num("LossOfDown", m.LossOfDown)
      .Num("PenaltyAfterPlay", m.PenaltyAfterPlay)
      .Str("PenaltyChoice", m.PenaltyChoice)
      .Num("PenaltyYardsCalled", m.PenaltyYardsCalled)
      .Num("InterferenceCall", m.InterferenceCall)
      .NumIf("KickerRange", m.KickerRange, place)
      .NumIf("KickGood", m.KickGood, place)
      .NumIf("HitsPosts", m.HitsPosts, place)
      .NumIf("KickPoints", m.KickPoints, place)
      .NumIf("KickBlocked", m.KickBlocked, place || punt)
      .NumIf("BlockedKickYards", m.BlockedKickYards, place || punt)
      .NumIf("BlockedKickReturn", m.BlockedKickReturn, place || punt)
      .NumIf("PuntDistance", m.PuntDistance, punt)
      .NumIf("PuntReturnYards", m.PuntReturnYards, punt)
      .NumIf("PuntReturned", m.PuntReturned, punt)
      .NumIf("PuntNotCaught", m.PuntNotCaught, punt)
      .NumIf("PuntRoll", m.PuntRoll, punt)
      .NumIf("PuntBallDead", m.PuntBallDead, punt)
      .NumIf("OnsideKick", m.OnsideKick, kickoff)
      .NumIf("KickDistance", m.KickDistance, kickoff)
      .NumIf("KickoffReturnYards", m.KickoffReturnYards, kickoff)
      .NumIf("KickoffOutOfBounds", m.KickoffOutOfBounds, kickoff)
      .Num("PlayMinutes", minutes)
      .Num("BallNewX", m.BallNewX)
      .Num("BallNewY", m.BallNewY);
  result_ = g.Done();
}

void PlayLog::ResultIfMissing(const MatchState& m) {
  if (!enabled() || !open_ || has_result_) return;
  // RunStep sets KickClockMinutes to NaN before a kick, so a kick that ran no clock logs null, as
  // does a scrimmage that gets here.
  Result(m, IsKick(action_) ? m.KickClockMinutes : NAN);
}

void PlayLog::End(const MatchState& m) {
  if (!enabled() || !open_) return;
  // Must come before open_ is cleared, because Result ignores a call when no action is open.
  ResultIfMissing(m);
  open_ = false;
  if (watcher_) watcher_->End(m);
  if (also_) also_->End(m);
  if (!writing()) return;
  Group g;
  g.Place(m, kEndBall)
      .Teams("TeamStats", m.TeamStats, 1, 25)
      .Num("DriveTime", m.DriveTime)
      .Num("DriveYards", m.DriveYards)
      .Num("DrivePlays", m.DrivePlays)
      .Num("ClockStopped", m.ClockStopped);
  // snap_ and result_ are complete JSON objects already, and action_ is one of four fixed words,
  // so nothing needs quoting here.
  std::string line = "{\"action\":\"" + action_ + "\",\"snap\":" + snap_ + ",\"result\":" + result_ +
                     ",\"end\":" + g.Done() + "}\n";
  out_->file.Write(line);
  out_->file.Flush();
  out_->ReportFailure();
}

}  // namespace match
