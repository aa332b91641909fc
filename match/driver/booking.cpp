// The stretch of a down after the play: the fumble and foul decisions, the clock, the booking
// of the play's result, the down update, scores and the change of possession.
#include "match/driver/booking.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "match/driver/clock.h"
#include "match/field/field.h"
#include "match/field/markers.h"
#include "match/field/panels.h"
#include "match/field/say.h"
#include "match/field/scoreboard.h"
#include "match/penalties/penalties.h"
#include "match/rules/fumble.h"
#include "match/rules/measurement.h"
#include "match/rules/resolution.h"
#include "match/rules/statistics.h"
#include "match/state/geometry.h"
#include "screen/services.h"

namespace match {
namespace {

using screen::Delay;
using screen::Locate;
using screen::PrintText;
using screen::PrintUsing;
using screen::SetColor;
using screen::Sound;


// A drive-chart bar from x1 to x2, three pixels high at DriveChartY.
void Bar(const MatchState& m, float x1, float x2, int colour, std::optional<std::uint16_t> style = std::nullopt) {
  if (screen::ScreenUnseen()) return;
  screen::FillBox(x1, m.DriveChartY, x2, m.DriveChartY + 2, colour, style);
}

void ExchangeTeams(MatchState& m) {
  float t = m.Possession;
  m.Possession = m.Defense;
  m.Defense = t;
}

// The bookings of after-play step 8 that go on to the down update.
void BookRun(MatchState& m) {
  if (m.PlayGain > m.YardsToGoal) m.PlayGain = m.YardsToGoal;
  m.TeamStats(m.Possession, kRushes) += 1;
  m.TeamStats(m.Possession, kRushingYards) += m.PlayGain;
  if (m.PlayGain > m.TeamStats(m.Possession, kLongestRun)) m.TeamStats(m.Possession, kLongestRun) = m.PlayGain;
  m.BallNewX = LimitToField(m.BallNewX);
  Bar(m, m.BallX, m.BallNewX, 14);
}

void BookSack(MatchState& m) {
  m.TeamStats(m.Possession, kTimesSacked) += 1;
  m.TeamStats(m.Possession, kSackYards) += m.PlayGain;
  // Fix: the spot stays on the field (a sack from the own goal line can end past the end line;
  // behind the goal line it is a safety either way).
  m.BallNewX = LimitToField(m.BallNewX);
  Bar(m, m.BallX, m.BallNewX, 14);
}

void BookPass(MatchState& m) {
  // Quirk: PassDistance is only cleared here for an incomplete pass, never at the snap, so a
  // later run takes the air time of the last completed pass on the clock.
  if (m.Incomplete == 1) {
    m.PassDistance = 0;
    m.YardsAfterCatch = 0;
    m.PassGain = 0;
  }
  const float dir = m.Possession == 1 ? 1.0f : -1.0f;
  // Fix: a play with a foul enforced after it is booked here by its code, also a sack, a
  // quarterback run or an interception. Only a completed pass moves the ball by its air
  // distance (for the others PassDistance is that of an earlier pass, or the interception's),
  // and the yards of a sack or run move it too, so that the spot agrees with PlayGain and
  // YardsToGoal.
  const float air = m.Completed == 1 ? m.PassDistance : 0.0f;
  const float catch_x = m.BallX + dir * 4 * air;
  Bar(m, m.BallX, catch_x, 14, 0xCCCC);
  m.BallNewX = LimitToField(catch_x + dir * 4 * (m.FumbleYards + m.YardsAfterCatch + m.SackYards));
  Bar(m, catch_x, m.BallNewX, 14);
  if (m.PlayGain > m.YardsToGoal) m.PlayGain = m.YardsToGoal;
  m.TeamStats(m.Possession, kPassAttempts) += 1;
  if (m.Completed == 1) m.TeamStats(m.Possession, kCompletions) += 1;
  m.TeamStats(m.Possession, kPassingYards) += m.PlayGain;
  if (m.PlayGain > m.TeamStats(m.Possession, kLongestPass)) m.TeamStats(m.Possession, kLongestPass) = m.PlayGain;
}

Step BookTurnover(MatchState& m) {
  m.ClockStopped = 1;
  Buzz(m);
  Say(7, 42, 12, " TURNOVER   ");
  Delay(1);
  if (m.Intercepted == 1) {
    m.TeamStats(m.Possession, kPassAttempts) += 1;
    m.TeamStats(m.Possession, kInterceptionsThrown) += 1;
  }
  m.TeamStats(m.Defense, kReturns) += 1;
  m.TeamStats(m.Defense, kReturnYards) += m.ReturnYards;
  // Fix: the longest return was compared with PlayGain but set to ReturnYards; the two agree
  // for an interception, but after a lost fumble PlayGain is the yards of the run, so a long
  // run ending in a short run-back made the longest return shrink. The return itself decides.
  if (m.ReturnYards > m.TeamStats(m.Defense, kLongestReturn)) m.TeamStats(m.Defense, kLongestReturn) = m.ReturnYards;
  // Fix: a lost fumble on a run or scramble was booked as a rush before it became a turnover;
  // it is not booked again here.
  m.DriveChartCleared = 1;
  DrawDriveChart(m, m.DriveChartY);
  const float dir = m.Possession == 1 ? 1.0f : -1.0f;
  float start = m.BallNewX;
  if (m.FumbleLost == 1 && m.Intercepted != 1) {
    m.BallNewX = m.BallNewX - dir * 4 * m.ReturnYards;
  } else {
    start = m.BallX + dir * 4 * m.PassDistance;
  }
  Bar(m, LimitToField(start), LimitToField(m.BallNewX), 5);
  if (m.Possession == 1) {
    if (m.BallNewX < kLeftGoalLine) {
      m.DefenseScored = 1;
      return Step::Touchdown;
    }
    if (m.BallNewX > kRightGoalLine) {
      m.BallNewX = 439;
      m.BallNewY = 180;
    }
  } else {
    if (m.BallNewX > kRightGoalLine) {
      m.DefenseScored = 1;
      return Step::Touchdown;
    }
    if (m.BallNewX < kLeftGoalLine) {
      m.BallNewX = 199;
      m.BallNewY = 180;
    }
  }
  return Step::ChangeOfPossession;
}

Step BookPenalty(MatchState& m) {
  if (m.PreSnapPenalty == 1) {
    float limit = m.DefensePenalty == 1 ? m.YardsToGoal / 2 : (100 - m.YardsToGoal) / 2;
    if (m.PenaltyYards > limit) m.PenaltyYards = limit;
    m.ClockStopped = 1;
  }
  const bool forward = (m.DefensePenalty == 1 && m.Possession == 1) || (m.DefensePenalty != 1 && m.Possession == 2);
  m.BallNewX = forward ? m.BallX + 4 * m.PenaltyYards : m.BallX - 4 * m.PenaltyYards;
  if (m.DefensePenalty == 1) {
    m.TeamStats(m.Defense, kPenalties) += 1;
    m.TeamStats(m.Defense, kPenaltyYards) += m.PenaltyYards;
    m.ClockStopped = 1;
    m.PlayGain = m.PenaltyYards;
  } else {
    m.TeamStats(m.Possession, kPenalties) += 1;
    m.TeamStats(m.Possession, kPenaltyYards) += m.PenaltyYards;
    m.ClockStopped = 1;
    m.PlayGain = -m.PenaltyYards;
  }
  Bar(m, m.BallX, m.BallNewX, 12);
  if (m.LossOfDown != 1) m.Down = m.Down - 1;
  m.BallY = m.SnapY;
  m.PenaltyAfterPlay = 0;
  if (m.PatTry == 1) {
    // The try is taken again from the new spot.
    m.BallX = m.BallNewX;
    m.BallNewY = m.BallY;
    m.YardsToGoal = m.YardsToGoal - m.PlayGain;
    m.ClockStopped = 1;
    return Step::PointAfter;
  }
  return Step::DownUpdate;
}

}  // namespace

Step AfterPlay(MatchState& m) {
  FumbleTest(m);
  if (m.FumblePending == 1) {
    ResolveFumble(m, m.BallNewX, m.Possession, m.Defense, m.CarrierSlot, m.TacklerSlot, m.FumbleLost);
    m.BallNewX = m.Possession == 1 ? m.BallNewX + 4 * m.FumbleYards : m.BallNewX - 4 * m.FumbleYards;
  }
  m.PlayGain = m.PassGain + m.RunYards + m.SackYards + m.FumbleYards;
  if (m.Incomplete == 1) m.PlayGain = 0;

  if (m.OffsettingPenalties == 1) {
    Buzz(m);
    m.PlayGain = 0;
    Say(7, 28, 12, " OFFSETTING");
    Say(7, 42, 12, " PENALTIES ");
    SetColor(15);
    Hide(m, kFlagItem);  // the flag at (PenaltyFlagX, 110) comes off
    m.ClockStopped = 1;
    Delay(2);
    m.BallNewX = m.BallX;
    return Step::SnapCheck;
  }
  if (m.PenaltyYards > 0) {
    PenaltySignal(m, m.Possession, m.PenaltyFlagX, m.OffensePenalty, m.DefensePenalty);
    PenaltyDecision(m, m.Possession, m.BallX, m.BallNewX, m.YardsToGoal, m.PenaltyYards, m.PlayGain);
    if (m.PenaltyChoice == "A") {
      m.PlayResult = "PEN";
      m.FumbleLost = 0;
    }
    if (m.Incomplete == 1) m.PenaltyAfterPlay = 0;
    if (m.PenaltyAfterPlay == 1) m.PlayResult = m.OffensePlay < 30 ? "RUN" : "PASS";
    return Step::AfterPlayClock;
  }
  if (m.Incomplete == 1 && m.OffensePlay != 38) Say(7, 42, 13, " INCOMPLETE ");
  if (m.Completed == 1) Say(7, 42, 10, " COMPLETE   ");
  if (m.Intercepted == 1) {
    Say(7, 42, 12, " INTERCEPTS");
    Sound(800, 2 * m.SoundLength);
    Delay(1);
    if (m.ReturnYards > 0) ReturnFoul(m, m.BallNewX, m.Possession, m.Defense, m.PlayGain);
    m.PlayGain = m.ReturnYards;
  }
  if (m.RunPlay == 1) m.PlayResult = "RUN";
  return Step::AfterPlayClock;
}

float PlayClockMinutes(const MatchState& m) {
  return 1.0f / 15.0f + std::fabs(m.PassDistance) / 1000 +
         std::fabs(m.RunYards + m.YardsAfterCatch + m.ReturnYards + m.SackYards) / 600;
}

Step AfterPlayClock(MatchState& m) {
  m.PlayMinutes = PlayClockMinutes(m);
  RunClock(m, m.ClockMinutes, m.PlayMinutes);
  return Step::AfterPlayBook;
}

Step AfterPlayBook(MatchState& m) {
  SetColor(15);
  if (m.WentOutOfBounds == 1 && m.Incomplete == 0 && m.PenaltyYards == 0) {
    Say(7, 42, 15, " WENT OB!!  ");
    Buzz(m);
  }
  if (m.WentOutOfBounds == 1 &&
      (m.TwoMinuteMode == 1 || ((m.Quarter == 4 || m.Quarter == 6) && m.ClockMinutes <= 5))) {
    m.ClockStopped = 1;
  }
  Delay(0.5f);

  if (m.PlayResult == "RUN") {
    BookRun(m);
    return Step::DownUpdate;
  }
  if (m.PlayResult == "SACK") {
    BookSack(m);
    return Step::DownUpdate;
  }
  if (m.PlayResult == "PASS") {
    BookPass(m);
    return Step::DownUpdate;
  }
  if (m.PlayResult == "INT") return BookTurnover(m);
  if (m.PlayResult == "PEN") return BookPenalty(m);
  screen::Fatal("AfterPlayBook: PlayResult \"" + m.PlayResult + "\" is not a booking");
}

Step DownUpdate(MatchState& m) {
  m.DriveYards += m.PlayGain;
  m.YardsToGo -= m.PlayGain;
  DrivePanel(m);
  OffenseStatsPanel(m);
  m.YardsToGoal -= m.PlayGain;
  if (m.YardsToGoal <= 0) m.PenaltyAfterPlay = 0;

  if (m.PenaltyAfterPlay == 1) {
    m.BallX = m.BallNewX;
    m.PlayResult = "PEN";
    m.PenaltyAfterPlay = 0;
    if (m.YardsToGoal / 2 <= m.PenaltyYards) m.PenaltyYards = m.YardsToGoal / 2;
    return Step::AfterPlayBook;
  }
  if (m.FumbleLost == 1) {
    m.PlayResult = "INT";
    return Step::AfterPlayBook;
  }
  if (m.Incomplete != 1 && m.YardsToGoal > 0 && m.AutoFirstDown != 1 && std::fabs(m.YardsToGo) <= 0.5f) {
    MeasureForFirstDown(m, m.YardsToGo, m.Possession);
    if (m.FirstDownMarkerShown == 1) ShowChainMarkers(m);
  }
  m.Down += 1;
  return m.AutoFirstDown == 1 ? Step::NewSeries : Step::SnapCheck;
}

Step Touchdown(MatchState& m) {
  Delay(1.5f);
  m.KickoffPending = 0;
  if (m.DefenseScored == 1) {
    if (m.KickoffInPlay != 1) HideChainMarkers(m);
    ExchangeTeams(m);
  }
  // The possession marker goes to the scoring team's row: after a defence score, and after a
  // return touchdown that the change of possession found (the teams are already exchanged).
  // Fix: it is put on that row rather than toggled, so a score the marker did not follow (a
  // blocked field goal run back) cannot leave it on the wrong row for the rest of the game.
  PutPossessionMarker(m, m.Possession);
  m.TeamStats(m.Possession, kFirstDowns) += 1;
  m.DriveChartY += 4;
  Say(7, 28, 10, " TOUCHDOWN! ");
  for (float f = 100; f <= 3000; f += 100) Sound(f, m.SoundLength / 5);
  m.KickPoints = 6;
  AddPoints(m, m.Possession, 6);
  ShowTotals(m);
  if (m.Quarter > 4) return Step::PeriodEnd;
  m.BallX = m.BallNewX = m.Possession == 2 ? 131.0f : 507.0f;
  m.BallY = m.BallNewY = 180;
  m.YardsToGoal = 3;
  m.YardsToGo = 3;
  return Step::PointAfter;
}

Step Safety(MatchState& m) {
  m.SafetyKick = 1;
  m.FirstDownMarkerShown = 1;
  m.TeamStats(m.Defense, kSafeties) += 1;
  Say(7, 28, 12, " SAFETY !   ");
  Sound(1000, m.SoundLength);
  Delay(2);
  SetColor(15);
  AddPoints(m, m.Defense, 2);
  ShowTotals(m);
  return Step::Kickoff;
}

Step ChangeOfPossession(MatchState& m) {
  m.ClockStopped = 1;
  m.SafetyKick = 0;
  m.FieldGoalTry = 0;
  m.KickoffPenaltyYards = 0;
  m.SlowDown = 0;
  if (m.QuickMode == 1) {
    m.QuickMode = 0;
    SyncQuickModeMarker(m);
  }
  SetColor(15);
  ShowBallOnYardLine(m, YardsToGoalFrom(2, m.BallNewX));
  HideChainMarkers(m);
  m.FirstDownMarkerShown = 0;
  m.DriveTime = 0;
  m.DriveYards = 0;
  m.DrivePlays = 0;
  ExchangeTeams(m);
  if (m.Intercepted == 1 && m.FumbleLost == 1) ExchangeTeams(m);

  if (m.Possession == 2) {
    if (m.BallNewX > kRightGoalLine) m.BallNewX = 439;
    if (m.BallNewX < kLeftGoalLine) return Step::Touchdown;
  } else {
    if (m.BallNewX < kLeftGoalLine) m.BallNewX = 199;
    if (m.BallNewX > kRightGoalLine) return Step::Touchdown;
  }

  if (m.DriveChartCleared == 0) {
    // The figures are taken off while the chart is redrawn and put back as they were:
    // DrawDriveChart does that itself for everything reaching into its band.
    DrawDriveChart(m, m.DriveChartY);
  }
  m.DriveChartCleared = 0;

  m.TeamStats(m.Possession, kFirstDowns) -= 1;
  DrivePanel(m);
  ClearRightPanel(m);
  OffenseStatsPanel(m);
  // The marker moves to the new offence. When the kicking team kept the ball (a lost fumble
  // on a punt or kick-off, or the passing team recovering the interceptor's fumble) it stays.
  // Fix: it is put on the row of Possession rather than toggled twice, which ends the same
  // way and cannot go out of step.
  PutPossessionMarker(m, m.Possession);

  const float lead = Lead(m, m.Possession);
  if (m.TwoMinuteMode == 1) {
    if (m.Quarter == 2 || m.Quarter > 4 || (m.Quarter == 4 && lead <= 0)) m.QuickMode = 1;
  }
  if (m.Quarter == 4) {
    if (lead < -11) m.QuickMode = 1;
    if (lead > 11) m.SlowDown = 1;
  }
  SyncQuickModeMarker(m);

  if (m.KickoffInPlay == 1) Sound(1000, m.SoundLength);
  return Step::NewSeries;
}

}  // namespace match
