// The kicking game in the match flow: place kicks (points after and field goals), kick-offs and
// punts, with the block and fumble draws, the texts, the kick physics, the scoring, the clock
// and where the next play starts.
// The three kicks share the block and fumble draws, the goal posts, the clock runs and the spot
// of the next play, so they stand together.
#include "match/driver/kicking.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "match/animation/kicks.h"
#include "match/driver/clock.h"
#include "match/field/panels.h"
#include "match/animation/walk.h"
#include "match/field/field.h"
#include "match/field/say.h"
#include "match/penalties/penalties.h"
#include "match/rules/kick_off.h"
#include "match/rules/punt.h"
#include "match/rules/statistics.h"
#include "screen/services.h"
#include "match/field/markers.h"
#include "match/field/scoreboard.h"
#include "match/state/geometry.h"

namespace match {

namespace {

void Run(MatchState& m, float minutes) {
  if (std::isnan(m.KickClockMinutes)) m.KickClockMinutes = minutes;
  float mins = minutes;
  RunClock(m, m.ClockMinutes, mins);
}

// The goal-post bars at the end line the kicking team attacks.
void ShowGoalPosts(MatchState& m) {
  const float x = m.Possession == 2 ? 54.0f : 569.0f;
  Show(m, kPostUpperItem, ImageId::kGoalPost, x, 125);
  Show(m, kPostLowerItem, ImageId::kGoalPost, x, 210);
}

void HideGoalPosts(MatchState& m) {
  Hide(m, kPostUpperItem);
  Hide(m, kPostLowerItem);
}

// After a place kick: the chain markers go (unless a defensive score already took them), and
// the defensive-score flag is spent.
void ClearAfterKick(MatchState& m) {
  if (m.DefenseScored == 0 && m.FirstDownMarkerShown == 1) {
    ChainMarkers(m, m.FirstDownX, m.Possession);
  }
  m.FirstDownMarkerShown = 0;
  m.DefenseScored = 0;
}

// The block draw of a place kick or a punt, from the kicking team's fumble rate.
bool DrawBlock(MatchState& m) {
  const float rate = m.TeamRating(m.Possession, kFumbleRate);
  return screen::Rnd() < (m.BlockDefense == 1 ? rate / 2 : rate / 5);
}

// Fix: a kick-off is a new action, so the foul of the action before it is cleared (only its
// carried yards, KickoffPenaltyYards, belong to the kick). A stale DefensePenalty would
// otherwise leave a second on the clock after a kick-off at 0:00.
void ClearLastFoul(MatchState& m) {
  ClearFoul(m);
  m.PenaltyYards = 0;
}

Step BlockedPlaceKick(MatchState& m) {
  // Fix: a foul drawn on a blocked kick is never signalled or decided, so it is cleared here; its
  // DefensePenalty left set would hold a second on the clock at a period end for a foul nobody
  // saw.
  ClearLastFoul(m);
  Say(7, 42, 12, " BLOCKED!!  ");
  screen::SetColor(15);
  screen::Sound(800, m.SoundLength);
  HideGoalPosts(m);
  if (m.PatTry == 1) {
    // Fix: a blocked try ends like any other: the chain markers go and DefenseScored is
    // cleared (else the next touchdown would be scored for the other team); with no time left
    // the kick-off waits for the next period, as after a try that is kicked.
    ClearAfterKick(m);
    if (m.ClockMinutes <= 0) {
      m.KickoffPending = 1;
      return Step::PeriodEnd;
    }
    return Step::Kickoff;
  }
  // Quirk: a blocked field goal is not booked as an attempt.
  Run(m, 1.0f / 12);
  if (m.SafetyKick == 1) return Step::Safety;
  m.DriveChartCleared = 0;
  return Step::ChangeOfPossession;
}

// Per-play outcome flags a kick does not set, left over from the scrimmage play before it.
// Fix: they are cleared before a try and a kick-off, which follow no snap set-up: a half that
// ended on a lost fumble would otherwise bar every foul on the second-half kick-off's return
// (the return foul is never called after a lost fumble) and put that fumble's yards into the
// return's gain.
void ClearScrimmageOutcome(MatchState& m) {
  m.Sacked = 0;
  m.Intercepted = 0;
  m.WentOutOfBounds = 0;
  m.FumbleLost = 0;
  m.FumbleYards = 0;
}

}  // namespace

void KickOutcome(float kick_height, float post_y, bool& good, bool& hits_posts) {
  good = false;
  hits_posts = false;
  const bool edge = post_y == 165 || post_y == 193;
  const bool inner_edge = post_y == 166 || post_y == 192;
  const bool inside = post_y >= 167 && post_y <= 191;
  const bool between = edge || inner_edge || inside;
  if (kick_height <= 9) return;
  if (kick_height == 10) {
    hits_posts = between;
    return;
  }
  if (kick_height <= 40) {
    hits_posts = edge || inner_edge;
    good = inner_edge || inside;
    return;
  }
  good = between;
}

float KickHeight(float yards_to_goal, float reach) {
  const float d = 17 + yards_to_goal;
  return std::nearbyint(3 * d * (1 - d / reach));
}

KickFlight PlaceKickPhysics(float field_goal_rate, float kicker_range, float yards_to_goal,
                            float ball_y) {
  const float pi = 4 * std::atan(1.0f);
  KickFlight k;
  k.accuracy = 100 * field_goal_rate;
  const float a = k.accuracy;
  const float b = 0.000056f * a * a - 0.005f * a + 1.4f;
  k.spread = 360 / (0.34f * std::pow(a, b));
  // A normal draw by the Box-Muller rule: the length draw, then the angle draw.
  const float length = std::sqrt(2 * std::abs(std::log(screen::Rnd())));
  const float turn = std::cos(2 * pi * screen::Rnd());
  const float normal = length * turn;
  k.reach = 12 + kicker_range + 25 * screen::Rnd();
  k.carry = std::min(35 + yards_to_goal, k.reach);
  const float d = 17 + yards_to_goal;
  k.height = KickHeight(yards_to_goal, k.reach);
  k.post_angle = std::atan(3.083f / d);
  if (ball_y > 180) k.post_angle = -k.post_angle;
  k.aim = std::abs(ball_y - 180) / 20 * k.post_angle;

  if (!std::isfinite(k.spread)) {
    // Fix: no accuracy at all is an infinite spread: the kick goes wide of everything (to the
    // side the draw points to) and is never good and never hits the posts.
    k.error = normal >= 0 ? pi / 2 : -pi / 2;
    k.ball_new_y = normal >= 0 ? kKickYMax : kKickYMin;
    k.post_y = k.ball_new_y;
    k.good = false;
    k.hits_posts = false;
    return k;
  }
  k.error = k.spread * length * turn * pi / 180;  // in the order written, left to right
  const float slope = std::tan(k.aim + k.error);
  k.ball_new_y = k.carry * 4.865f * slope + ball_y;
  // PostY stays a float: a kick far wide gives a value no whole-number type could hold.
  k.post_y = std::nearbyint(d * 4.865f * slope + ball_y);
  KickOutcome(k.height, k.post_y, k.good, k.hits_posts);
  if (k.hits_posts) k.ball_new_y = k.post_y;
  // Fix: the animation gets a y on the field, however wide the kick.
  if (!(k.ball_new_y >= kKickYMin)) k.ball_new_y = kKickYMin;
  if (k.ball_new_y > kKickYMax) k.ball_new_y = kKickYMax;
  return k;
}

void KickerRangeFromRating(MatchState& m) {
  const int a = screen::Round(m.TeamRating(m.Possession, kFieldGoalRate) * 100, "FieldGoalRate");
  if (a > 90) {
    m.KickerRange = 40;
  } else if (a >= 80) {
    m.KickerRange = 37;
  } else if (a >= 70) {
    m.KickerRange = 35;
  } else if (a >= 60) {
    m.KickerRange = 33;
  } else {
    m.KickerRange = 30;
  }
}

Step PointAfterSetup(MatchState& m) {
  m.PatTry = 1;
  m.ClockStopped = 1;
  // Quirk: the try sets the range to 35, and the computer's late-half kick decisions use
  // whatever range the last kick left.
  m.KickerRange = 35;
  WalkToLineUp(m, m.BallX, m.BallY);
  ClearScrimmageOutcome(m);
  m.FumblePending = 0;
  screen::Delay(1);
  return Step::PlaceKick;
}

Step PlaceKick(MatchState& m) {
  screen::KeyOn(5);
  if (m.PatTry != 1) {
    const Step huddle = HuddleClock(m);
    if (huddle != Step::Resolve) {
      m.KickNotTaken = 1;  // the two-minute warning or the period end came first: no kick
      return huddle;
    }
  }

  m.KickBlocked = DrawBlock(m) ? 1.0f : 0.0f;
  if (m.KickBlocked == 1) {
    m.BlockedKickYards = -5 + 30 * screen::Rnd();
    m.BlockedKickReturn = -2 * m.TeamRating(m.Defense, kRushAverage) * std::log(screen::Rnd());
    m.TeamStats(m.Possession, kFumbles) += 1;
    m.TeamStats(m.Possession, kFumblesLost) += 1;
  }

  if (m.PatTry == 1) {
    Say(7, 42, TeamColour(m.Possession), " PAT TRY   ");
  } else {
    // Quirk: a person may try a field goal from anywhere; one of more than 99 yards overflows
    // the number format and prints as " FGA-%104 YDS".
    Say(7, 42, TeamColour(m.Possession), " FGA-");
    screen::PrintUsing("##", {17 + m.YardsToGoal});
    screen::PrintText(" YDS");
  }
  screen::Delay(2);
  screen::SetColor(15);

  m.FieldGoalTry = 1;
  m.KickGood = 0;
  m.HitsPosts = 0;
  m.KickPoints = 0;
  ShowGoalPosts(m);

  float reach = m.BlockedKickYards;
  if (m.KickBlocked == 1) {
    // Fix: a blocked kick never reaches the posts, is never good and stays on the field at the
    // spot's y. Of its physics only the two draws of the direction error are taken, unused, so
    // every later draw of the match comes where the rules put it; its reach is the block's yards
    // and draws nothing.
    screen::Rnd();
    screen::Rnd();
    m.BallNewY = m.BallY;
  } else {
    const KickFlight k = PlaceKickPhysics(m.TeamRating(m.Possession, kFieldGoalRate),
                                          m.KickerRange, m.YardsToGoal, m.BallY);
    reach = k.reach;
    m.KickGood = k.good ? 1.0f : 0.0f;
    m.HitsPosts = k.hits_posts ? 1.0f : 0.0f;
    m.BallNewY = k.ball_new_y;
  }

  // PlayFoul clears the offsetting flag of the last draw itself (place kicks have no pre-snap
  // check), so offsetting fouls do not have the kick taken again for ever.
  PlayFoul(m, m.YardsToGoal, m.Possession, m.Defense, m.PenaltyYards);

  // The kick is taken seven yards behind the line.
  if (m.Possession == 2) {
    m.BallNewX = std::max(7.0f, m.BallX + 28 - 4 * reach);
  } else {
    m.BallNewX = std::min(629.0f, m.BallX - 28 + 4 * reach);
  }
  AnimatePlaceKick(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, reach, m.KickBlocked);
  if (m.KickBlocked == 1) return BlockedPlaceKick(m);
  if (m.KickGood == 1) {
    GoodKickSignal(m);
  } else {
    MissedKickSignal(m);
  }
  // Fix: the posts come down after every kick, not only after a blocked one.
  HideGoalPosts(m);
  m.BallNewY = m.BallY;

  if (m.PatTry == 1 || m.ClockStopped == 1) {
    m.FieldGoalTry = 0;
  } else {
    Run(m, (17 + m.YardsToGoal) / 600);
  }

  if (m.OffsettingPenalties == 1) {
    Buzz(m);
    Say(7, 28, 12, " OFFSETTING");
    Say(7, 42, 12, " PENALTIES ");
    screen::SetColor(15);
    screen::Delay(2);
    m.BallNewX = m.BallX;
    m.ClockStopped = 1;
    if (m.PatTry == 1) return Step::PointAfter;
    return Step::PlaceKick;
  }
  if (m.PenaltyYards > 0) {
    Show(m, kFlagItem, ImageId::kPenaltyFlag, m.BallX, 110);  // the decision takes it down
    m.PenaltyFlagX = m.BallX;
    // Fix: the gain the decision weighs is the kick's (none), not the last scrimmage play's.
    m.PlayGain = 0;
    PenaltySignal(m, m.Possession, m.PenaltyFlagX, m.OffensePenalty, m.DefensePenalty);
    PenaltyDecision(m, m.Possession, m.BallX, m.BallNewX, m.YardsToGoal, m.PenaltyYards,
                    m.PlayGain);
    if (m.PenaltyChoice == "A" && m.PenaltyYards > 0) {
      m.PlayResult = "PEN";
      m.FieldGoalTry = 0;
      m.ClockStopped = 1;
      return Step::AfterPlayBook;
    }
  }

  if (m.HitsPosts == 1) {
    Say(7, 28, 12, " HITS POSTS ");
    screen::SetColor(15);
    screen::Sound(800, m.SoundLength);
  }
  if (m.FieldGoalTry == 1) m.TeamStats(m.Possession, kFieldGoalsAttempted) += 1;

  const float end_line = m.Possession == 2 ? kLeftEndLine : kRightEndLine;
  const float bar_from = m.Possession == 2 ? m.BallX + 28 : m.BallX - 28;
  if (m.KickGood == 1) {
    if (m.PatTry == 1) {
      m.KickPoints = 1;
      m.TeamStats(m.Possession, kPointsAfterMade) += 1;
      Say(7, 42, 10, " PAT-GOOD! ");
    } else {
      m.KickPoints = 3;
      m.TeamStats(m.Possession, kFieldGoalsMade) += 1;
      Say(7, 42, 10, " FG IS GOOD");
      if (m.Quarter > 4) {
        AddPoints(m, m.Possession, 3);
        ShowTotals(m);
        return Step::PeriodEnd;
      }
    }
    screen::Sound(1500, m.SoundLength);
    screen::FillBox(bar_from, m.DriveChartY, end_line, m.DriveChartY + 2, 10, 0xFF00);
  } else {
    Say(7, 42, 12, m.PatTry == 1 ? " PAT-MISSED!" : " FG-MISSED!");
    screen::Sound(500, m.SoundLength);
    screen::FillBox(bar_from, m.DriveChartY, end_line, m.DriveChartY + 2, 12, 0xFF00);
    screen::Delay(1);
  }

  screen::SetColor(15);
  if (m.KickPoints > 0) AddPoints(m, m.Possession, m.KickPoints);
  ShowTotals(m);
  ClearAfterKick(m);

  const bool kick_off_next = m.KickGood == 1 || m.PatTry == 1;
  if (m.ClockMinutes <= 0 && kick_off_next) {
    m.KickoffPending = 1;
    return Step::PeriodEnd;
  }
  // Fix: a missed field goal with no time left still turns the ball over at the spot (or the
  // 20) first; the period then ends at the next snap.
  screen::Delay(1);
  if (kick_off_next) return Step::Kickoff;
  m.BallNewX = m.BallX;
  if (m.YardsToGoal < 20) m.BallNewX = m.Possession == 2 ? 199.0f : 439.0f;
  m.DriveChartCleared = 0;
  return Step::ChangeOfPossession;
}

Step Kickoff(MatchState& m) {
  // The 27-frame line-up at the start of a half or of overtime and after a try; the approach
  // after a field goal or a safety.
  const bool line_up = m.KickoffPending == 1 || m.PatTry == 1;
  ClearScrimmageOutcome(m);
  ClearLastFoul(m);
  m.FumblePending = screen::Rnd() < 0.5f * m.TeamRating(m.Defense, kFumbleRate) ? 1.0f : 0.0f;

  ClearRightPanel(m);
  if (m.KickoffPenaltyYards > 0) {
    screen::Locate(2, 60);
    screen::PrintUsing("### YD PENALTY", {m.KickoffPenaltyYards});
    screen::Locate(3, 60);
    screen::PrintText("WILL BE ASSESSED");
    screen::Locate(4, 60);
    screen::PrintText("ON KICKOFF");
    screen::Sound(800, m.SoundLength);
    screen::Delay(2);
    ClearRightPanel(m);
    m.TeamStats(m.Defense, kPenalties) += 1;
    m.TeamStats(m.Defense, kPenaltyYards) += m.KickoffPenaltyYards;
  }

  m.KickoffInPlay = 1;
  m.DriveChartCleared = 1;
  m.PatTry = 0;
  m.FieldGoalTry = 0;
  m.KickGood = 0;
  m.DriveTime = 0;
  m.DriveYards = 0;
  m.DrivePlays = 0;

  const bool kicker_is_computer =
      (m.Possession == 1 && m.Team1Computer == 1) || (m.Possession == 2 && m.Team2Computer == 1);
  if (kicker_is_computer && m.Quarter == 4) {
    const float lead = m.TeamScore(m.Possession, 7) - m.TeamScore(m.Defense, 7);
    if ((m.ClockMinutes < 5 && lead < -8) || (m.TwoMinuteMode == 1 && lead < 0)) m.OnsideKick = 1;
  }

  const float kicking_team = m.Possession;
  KickOffPlay(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, m.Possession, m.Defense, line_up);
  // Fix: a return fumble the kicking team recovered behind its own goal line is not a return
  // touchdown (the teams are exchanged by then, so the touchdown would be the kicking team's);
  // the change of possession gives it the ball at its 20.
  const bool kicking_team_has_it = m.Possession != kicking_team;  // a fumble it recovered
  // Fix: the free kick after a safety and a penalty carried to the kick-off are spent by this
  // kick on every path, also a return for a touchdown, which reaches the next kick-off without
  // a change of possession (it would be kicked from the 20 again, or penalised again).
  m.SafetyKick = 0;
  m.KickoffPenaltyYards = 0;

  if (m.KickoffReturnYards != 0) {
    Run(m, 1.0f / 15 + m.KickoffReturnYards / 600);
  } else if (m.OnsideKick == 1) {
    Run(m, 1.0f / 15);
  }
  if (m.KickoffReturnYards == 0) m.DriveChartCleared = 0;

  if (!kicking_team_has_it && ((kicking_team == 1 && m.BallNewX < kLeftGoalLine) ||
                               (kicking_team == 2 && m.BallNewX > kRightGoalLine))) {
    // Quirk: a return touchdown scores without a change of possession, so no drive panel is
    // shown: after the kick-off of a period the scoreboard keeps the "0" time-outs it was drawn
    // with until the next drive panel.
    m.DefenseScored = 1;
    return Step::Touchdown;
  }

  if (m.OnsideKick == 1) {
    const float receiver = m.Defense;
    const bool kickers_recover =
        screen::Rnd() > 1.2f * m.TeamRating(receiver, kFumbleRecoveryRate);
    if (screen::DrawingEnabled()) {
      Show(m, kRecoveryItem, RecoveryImage(kickers_recover ? kicking_team : receiver), m.BallX, 180);
      screen::Delay(2);
      Hide(m, kRecoveryItem);
    }
    if (kickers_recover) {
      m.ClockStopped = 1;
      DrawDriveChart(m, m.DriveChartY);
      // Fix: the kicking team keeps the ball, and the kick's flags are gone as at any change
      // of possession (SafetyKick and KickoffPenaltyYards above, FieldGoalTry at the start).
      return Step::NewSeries;
    }
  }

  if (m.KickoffOutOfBounds == 1) {
    m.BallNewY = 180;
    if (kicking_team == 1) {
      m.BallNewX = std::min(m.BallNewX, 379.0f);
    } else {
      m.BallNewX = std::max(m.BallNewX, 259.0f);
    }
  }
  m.PlayGain = m.FumbleYards + m.KickoffReturnYards;
  m.BallY = m.BallNewY;
  m.BallX = m.BallNewX;
  return Step::ChangeOfPossession;
}

Step Punt(MatchState& m) {
  m.KickBlocked = 0;
  m.PuntReturnYards = 0;
  m.BlockedKickReturn = 0;
  m.BlockedKickYards = 0;
  m.FumblePending = 0;

  m.KickBlocked = DrawBlock(m) ? 1.0f : 0.0f;
  if (m.KickBlocked == 1) {
    m.BlockedKickYards = -5 + 30 * screen::Rnd();
    if (screen::Rnd() > 0.6f) {
      m.BlockedKickReturn = -2 * m.TeamRating(m.Defense, kRushAverage) * std::log(screen::Rnd());
    }
    // The block's fumble counts are booked when the block happens (in the punt play).
  }
  // Quirk: the receiver's fumble is drawn from the kicking team's fumble rate.
  m.FumblePending = screen::Rnd() < m.TeamRating(m.Possession, kFumbleRate) / 2 ? 1.0f : 0.0f;

  const float chart_cleared = m.DriveChartCleared;
  m.PuntInPlay = 1;
  m.DriveChartCleared = 1;
  Say(7, 28, 15, "            ");
  Say(7, 28, TeamColour(m.Defense), " DF:", m.DefensePlayName(m.DefensePlay));
  screen::SetColor(15);

  const Step huddle = HuddleClock(m);
  if (huddle != Step::Resolve) {
    // Fix: the two-minute warning sends both sides back to call again, and a period that ends
    // in the huddle ends before the snap; either way the punt drawn for this snap is
    // forgotten, with its block and its receiver fumble. A quick kick stays asked for, except
    // at the end of a half or of regulation, where the ball goes to the other team (which
    // would otherwise quick-kick on its first call).
    m.KickNotTaken = 1;  // no kick was taken: the play log has no line for it
    m.PuntInPlay = 0;
    if (huddle == Step::PeriodEnd && (m.Quarter == 2 || m.Quarter == 4)) m.QuickKick = 0;
    m.PuntOutOfBounds = 0;
    m.KickBlocked = 0;
    m.BlockedKickYards = 0;
    m.BlockedKickReturn = 0;
    m.FumblePending = 0;
    m.DriveChartCleared = chart_cleared;
    return huddle;
  }

  m.WentOutOfBounds = 0;
  PuntPlay(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, m.PuntDistance, m.PuntReturnYards,
           m.Possession, m.Defense);
  m.QuickKick = 0;
  m.PlayMinutes = m.PuntDistance / 600;

  if (m.PenaltyYards > 0) {
    // Quirk: a foul on a punt, one before the snap included, is booked through the scrimmage
    // play's clock: about four seconds run (1/15 minute and the last pass's air yards), where
    // the same foul before a scrimmage snap runs none.
    m.PlayResult = "PEN";
    m.PenaltyAfterPlay = 0;
    // Fix: a penalty that replaces a blocked punt takes its safety with it; left set, the
    // next kick-off of this drive would be a free kick from the 20.
    m.SafetyKick = 0;
    return Step::AfterPlayClock;
  }

  m.PlayGain = m.PuntReturnYards;
  float minutes = (m.PuntReturnYards + m.PuntDistance) / 600;

  if (m.FumbleLost == 1) {
    // The receiver fumbled and the kicking team recovered: it keeps the ball, through a change
    // of possession that exchanges the teams back. It leaves before the clock runs, so the
    // punt runs no time.
    // Fix: the chain markers come off before the teams are exchanged (they are placed by the
    // team that had them).
    if (m.FirstDownMarkerShown == 1) ChainMarkers(m, m.FirstDownX, m.Possession);
    m.FirstDownMarkerShown = 0;
    std::swap(m.Possession, m.Defense);
    DrawDriveChart(m, m.DriveChartY);
    return Step::ChangeOfPossession;
  }

  if (m.KickBlocked == 1) {
    Say(7, 42, 12, " BLOCKED!!  ");
    screen::Sound(800, m.SoundLength);
    m.DriveChartCleared = 0;
    screen::SetColor(15);
    minutes = 1.0f / 12;
    // Quirk: the safety is scored before the clock runs, so a blocked punt that ends behind the
    // kicking team's goal line runs none of its 1/12 minute (as a receiver's fumble that the
    // kicking team recovers runs no punt time).
    if (m.SafetyKick == 1) return Step::Safety;
    m.PlayGain = m.BlockedKickReturn;
    const float back = 4 * (m.BlockedKickReturn + m.BlockedKickYards);
    m.BallNewX = m.Possession == 1 ? m.BallX - back : m.BallX + back;
  }
  Run(m, minutes);

  if ((m.Possession == 1 && m.BallNewX < kLeftGoalLine) || (m.Possession == 2 && m.BallNewX > kRightGoalLine)) {
    m.DefenseScored = 1;
    return Step::Touchdown;
  }
  return Step::ChangeOfPossession;
}

}  // namespace match
