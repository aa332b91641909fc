// The stretch of a down before the ball is snapped: the series and the snap set-up, the
// defence's and the offence's calls (a person's keys or the computer's choice) and the
// resolution of the play called.
#include "match/driver/play_calls.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "match/animation/figures.h"
#include "match/animation/line_up.h"
#include "match/animation/walk.h"
#include "match/driver/clock.h"
#include "match/driver/kicking.h"
#include "match/driver/save_game.h"
#include "match/field/field.h"
#include "match/field/markers.h"
#include "match/field/panels.h"
#include "match/field/say.h"
#include "match/field/scoreboard.h"
#include "match/penalties/penalties.h"
#include "match/rules/computer_calls.h"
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

// Twelve blanks match the width of the messages written at columns 28 and 42, so printing them
// wipes a whole message.
constexpr const char* kBlank12 = "            ";

// Possession holds the number of the team with the ball, so a team's computer flag counts here
// only while that team has it; DefenceIsComputer pairs the same flags the other way round.
bool OffenceIsComputer(const MatchState& m) {
  return (m.Team1Computer == 1 && m.Possession == 1) || (m.Team2Computer == 1 && m.Possession == 2);
}

bool DefenceIsComputer(const MatchState& m) {
  return (m.Team1Computer == 1 && m.Possession == 2) || (m.Team2Computer == 1 && m.Possession == 1);
}



// Reads two keys until the value is accepted.
float ReadCode(MatchState& m, int column, int colour, bool (*accepted)(float)) {
  for (;;) {
    Say(7, column, colour, column == 28 ? " DEF:10-20  " : " OFF:20-60  ");
    // Text that is no number comes back as 0, which neither accepting test takes, so an empty or
    // mistyped entry prompts again.
    float code = CodeValue(screen::InputKeys(2));
    SyncQuickModeMarker(m);
    if (accepted(code)) return code;
  }
}

}  // namespace

bool AcceptedDefenseCode(float code) { return code >= 10 && code <= 20; }

namespace {

void ComputerDefence(MatchState& m) {
  ChooseDefensePlay(m, m.TwoMinuteMode, m.Down, m.YardsToGo, m.YardsToGoal, m.DefensePlay);
  // Close to the goal, calls above 16 are replaced: with 8 yards to go to the goal line, a choice
  // of 18 becomes 10.
  if (m.YardsToGoal < 10 && m.DefensePlay > 16) m.DefensePlay = 10;
}

// The computer's kicking decisions; nullopt when it runs a play.
std::optional<Step> ComputerKickDecision(MatchState& m) {
  const float lead = Lead(m, m.Possession);
  const bool trails = lead < 0;
  if (m.Quarter > 4 && m.YardsToGoal < 20) return Step::PlaceKick;
  if (m.Down == 4) {
    if (m.Quarter == 4) {
      // This has to come before the two-minute test below, which would keep a trailing team on the
      // field even when a kick is in reach.
      if (lead <= -1 && lead >= -9 && m.YardsToGoal < 40) {
        KickerRangeFromRating(m);
        return Step::PlaceKick;
      }
      if (m.TwoMinuteMode == 1 && trails) return std::nullopt;
      // Each minute left counts as one point: from 45 yards out, 10 to 14 down with 3 minutes left
      // gives 13, below 14, so no kick; with 4 minutes left the sum is 14 and the tests below
      // decide.
      if (m.YardsToGoal < 50 &&
          m.TeamScore(m.Possession, 7) + static_cast<float>(screen::Round(m.ClockMinutes, "ClockMinutes")) <
              m.TeamScore(m.Defense, 7)) {
        return std::nullopt;
      }
    }
    if ((m.YardsToGoal < 50 && m.YardsToGo < 0.7f) || m.GoForIt == 1) return std::nullopt;
    if (m.YardsToGoal > 43) return Step::Punt;
    KickerRangeFromRating(m);
    if (m.FieldGoalTry == 1) return Step::PlaceKick;
    // With a range of 35 and 40 yards to the goal, 3 yards to go brings a punt out of bounds,
    // while 2 or fewer brings a play.
    if (m.KickerRange < m.YardsToGoal) {
      if (m.YardsToGo > 2) {
        m.PuntOutOfBounds = 1;
        return Step::Punt;
      }
      return std::nullopt;
    }
    return Step::PlaceKick;
  }
  // Late kicks on the other downs: before half-time the score does not matter, but in the fourth
  // quarter the team must be level or behind by no more than the 3 points a field goal brings.
  if (m.TwoMinuteMode == 1 && m.ClockMinutes <= 0.25f) {
    // These kicks use KickerRange as the last kick left it.
    if (m.Quarter == 2 && m.YardsToGoal < 40) return Step::PlaceKick;
    if (m.Quarter == 4 && m.YardsToGoal < 40 && (lead == 0 || (lead <= -1 && lead >= -3))) {
      return Step::PlaceKick;
    }
  }
  return std::nullopt;
}

// The fourth-down menu of a person; nullopt when the person goes for it.
std::optional<Step> FourthDownMenu(MatchState& m) {
  for (;;) {
    ClearRightPanel(m);
    Say(2, 60, 15, "4TH DOWN!");
    Sound(800, m.SoundLength);
    const char* words[4][2] = {{"P", ")unt "}, {"C", ")orner"}, {"F", ")ield Goal"}, {"G", ")o For It  "}};
    for (int i = 0; i < 4; ++i) {
      Say(3 + i, 60, 14, "(");
      SetColor(15);
      PrintText(words[i][0]);
      SetColor(14);
      PrintText(words[i][1]);
    }
    std::string key = screen::InputKeys(1);
    SyncQuickModeMarker(m);
    ClearRightPanel(m);
    OffenseStatsPanel(m);
    // The cast keeps toupper's argument in its valid range, and an empty read counts as a blank,
    // which matches no choice and draws the menu again.
    char k = static_cast<char>(std::toupper(static_cast<unsigned char>(key.empty() ? ' ' : key[0])));
    if (k == 'P') return Step::Punt;
    if (k == 'C') {
      m.PuntOutOfBounds = 1;
      return Step::Punt;
    }
    if (k == 'F') {
      KickerRangeFromRating(m);
      return Step::PlaceKick;
    }
    if (k == 'G') {
      m.GoForIt = 1;
      return std::nullopt;
    }
  }
}

// The bookings of after-play step 8 that go on to the down update.
}  // namespace

float CodeValue(const std::string& keys) {
  std::size_t i = 0;
  while (i < keys.size() && keys[i] == ' ') ++i;
  float sign = 1;
  if (i < keys.size() && (keys[i] == '-' || keys[i] == '+')) {
    if (keys[i] == '-') sign = -1;
    ++i;
  }
  // A scale of 0 means that no point has been met, so a second point ends the reading. For "-2.5"
  // the 2 gives value 2, the point sets scale to 0.1, the 5 adds 0.5 and the sign makes it -2.5.
  float value = 0, scale = 0;
  for (; i < keys.size(); ++i) {
    char c = keys[i];
    if (c >= '0' && c <= '9') {
      float digit = static_cast<float>(c - '0');
      if (scale == 0) {
        value = value * 10 + digit;
      } else {
        value = value + digit * scale;
        scale = scale / 10;
      }
    } else if (c == '.' && scale == 0) {
      scale = 0.1f;
    } else {
      break;
    }
  }
  return sign * value;
}

bool AcceptedOffenseCode(float code) {
  return (code >= 20 && code <= 38) || (code >= 42 && code <= 45) || (code >= 52 && code <= 55) || code == 60;
}

float OffenseNameIndexOf(float code) {
  // 60 must be tested first, as the subtraction would give 50. Codes 52 to 55 land on 42 to 45 and
  // so share the names of those codes.
  if (code == 60) return 41;
  if (code >= 50) return code - 10;
  return code;
}

Step SnapCheck(MatchState& m) {
  if (m.SaveKey == 1) {
    SaveGame(m);
    DrawField(m);
    if (m.FirstDownMarkerShown == 1) ShowChainMarkers(m);
    ShowBallMarker(m);
    DrawAllFigures(m);
    m.SaveKey = 0;
  }
  // The order matters: a gain that reaches the goal line can also bring YardsToGo to 0 or below,
  // and the touchdown has to win over a new series.
  if (m.YardsToGoal <= 0) return Step::Touchdown;
  if (m.YardsToGoal > 100) return Step::Safety;
  if (m.YardsToGo <= 0) return Step::NewSeries;
  return Step::SnapSetup;
}

Step NewSeries(MatchState& m) {
  if (m.KickoffInPlay != 1) Delay(1);
  HideChainMarkers(m);
  m.FirstDownX = m.BallNewX;
  m.AutoFirstDown = 0;
  ShowChainMarkers(m);
  m.FirstDownMarkerShown = 1;
  // Quirk: just under 10, so that a gain of exactly 10.0 yards measures as a first down.
  m.YardsToGo = 9.998999f;
  m.Down = 1;
  m.YardsToGoal = YardsToGoalFrom(m.Possession, m.BallNewX);
  // Goal to go: from 6 yards out the series needs 6 yards, so the distance asked for does not
  // reach beyond the goal line.
  if (m.YardsToGoal < 10) m.YardsToGo = m.YardsToGoal;
  const float x = m.Possession == 1 ? m.BallNewX - 2 : m.BallNewX;
  if (!screen::ScreenUnseen()) screen::FillBox(x, m.DriveChartY - 5, x + 2, m.DriveChartY, 13);
  m.TeamStats(m.Possession, kFirstDowns) += 1;
  OffenseStatsPanel(m);
  // Going back through SnapCheck tests the YardsToGoal just derived for a touchdown or a safety
  // before the set-up starts.
  return Step::SnapCheck;
}

Step SnapSetup(MatchState& m) {
  SetColor(15);
  // GoForIt is cleared here and not in DefenseCall, because it must survive the second defence
  // call that a fourth-down G leads to.
  m.OnsideKick = 0, m.GoForIt = 0, m.KickGood = 0, m.Intercepted = 0, m.PenaltyAfterPlay = 0;
  m.FumblePending = 0, m.FumbleLost = 0, m.Sacked = 0, m.RunPlay = 0, m.Completed = 0;
  m.PuntReturned = 0, m.PuntOutOfBounds = 0, m.BlockDefense = 0, m.PatTry = 0;
  m.OffsettingPenalties = 0, m.RunYards = 0, m.YardsAfterCatch = 0, m.SackYards = 0;
  m.PassGain = 0, m.ReturnYards = 0, m.BlockedKickReturn = 0, m.FumbleYards = 0;
  // Fix: the kick and foul outcomes of the last action are cleared too, so that no flag of an
  // earlier play carries into this one.
  m.KickBlocked = 0, m.BlockedKickYards = 0, m.LossOfDown = 0, m.AutoFirstDown = 0;
  m.InterferenceCall = 0;

  // Down 5 means that the fourth down is used up. Leaving here keeps this pass out of DrivePlays
  // and the drive chart.
  if (m.Down == 5) {
    Say(7, 42, 12, " TURNOVER   ");
    Buzz(m);
    Delay(1);
    SetColor(15);
    m.DriveChartCleared = 0;
    return Step::ChangeOfPossession;
  }

  m.DrivePlays += 1;
  m.DriveChartY += 4;
  // The chart rows wrap: from 345 the step gives 349, which is past 346, so the next row is 265.
  if (m.DriveChartY > 346) m.DriveChartY = 265;
  ShowDownAndDistance(m);

  m.YardsToGoal = YardsToGoalFrom(m.Possession, m.BallNewX);
  ShowBallOnYardLine(m, m.YardsToGoal);

  m.BallX = m.BallNewX;
  m.BallMarkerX = m.Possession == 2 ? m.BallX : m.BallX - 6;
  ShowBallMarker(m);
  Say(2, 47, screen::Chr(m.BallX < 319 ? 17 : 16));

  // Tested before the walk to the line and the run-off, so that no play is set up on an expired
  // clock.
  if (m.ClockMinutes <= 0) return Step::PeriodEnd;

  m.BallY = m.BallNewY;
  // Only the copy is limited: a BallNewY of 200 gives BallY 192 and stays 200 itself, while SnapY
  // takes the limited value.
  if (m.BallY < 165) m.BallY = 165;
  if (m.BallY > 192) m.BallY = 192;
  m.SnapY = m.BallY;
  WalkToLineUp(m, m.BallX, m.BallY);

  m.PuntInPlay = 0;
  m.RestartAnswer = "N";
  m.PlayGain = 0;
  m.Incomplete = 0;
  m.KickoffReturnYards = 0;
  m.KickoffInPlay = 0;

  // A running clock is charged 0.07 minutes, about four seconds, between plays; a stopped one is
  // charged nothing.
  m.PlayMinutes = m.ClockStopped == 1 ? 0.0f : 0.07f;
  RunClock(m, m.ClockMinutes, m.PlayMinutes);
  Delay(1);
  m.KickoffPending = 0;

  if (m.TimeOutKey == 1) TimeOutMenu(m, m.YardsToGoal, m.TimeOuts1, m.TimeOuts2);
  // In two-minute mode the menu comes up without a key press while the clock runs, but only in the
  // second quarter and from the fourth on.
  if (m.ClockStopped != 1 && m.TwoMinuteMode == 1 && (m.Quarter == 2 || m.Quarter >= 4)) {
    ClearRightPanel(m);
    TimeOutMenu(m, m.YardsToGoal, m.TimeOuts1, m.TimeOuts2);
    ClearRightPanel(m);
    OffenseStatsPanel(m);
  }
  return Step::DefenseCall;
}

Step DefenseCall(MatchState& m) {
  if (DefenceIsComputer(m)) {
    ComputerDefence(m);
  } else {
    m.DefensePlay = ReadCode(m, 28, m.Possession == 1 ? 27 : 30, AcceptedDefenseCode);
    // A typed 20 hands the choice over, so it goes through the same limit near the goal as a
    // computer defence.
    if (m.DefensePlay == 20) ComputerDefence(m);
  }
  if (m.DefensePlay == 19) m.BlockDefense = 1;
  return Step::OffenseCall;
}

Step OffenseCall(MatchState& m) {
  if (OffenceIsComputer(m)) {
    if (auto kick = ComputerKickDecision(m)) return *kick;
    ChooseOffensePlay(m, m.TwoMinuteMode, m.Down, m.YardsToGo, m.YardsToGoal, m.OffensePlay);
    m.GoForIt = 0;
  } else {
    // GoForIt marks the second pass: the menu sets it for G, control goes round by DefenseCall,
    // and on the return here the menu is skipped and a play code is read.
    if (m.GoForIt != 1 && m.Down == 4) {
      if (auto kick = FourthDownMenu(m)) return *kick;
      return Step::DefenseCall;  // G: the defence calls again
    }
    m.GoForIt = 0;
    m.OffensePlay = ReadCode(m, 42, m.Possession == 1 ? 30 : 27, AcceptedOffenseCode);
    if (m.OffensePlay == 20) {
      ChooseOffensePlay(m, m.TwoMinuteMode, m.Down, m.YardsToGo, m.YardsToGoal, m.OffensePlay);
    }
  }

  if (m.OffensePlay == 38) m.ClockStopped = 1;
  const int offence_colour = TeamColour(m.Possession);
  // Quirk: F5 acts for a computer offence too.
  if (m.FieldGoalTry == 1) {
    Say(7, 42, offence_colour, " FG ATTEMPT ");
    KickerRangeFromRating(m);
    return Step::PlaceKick;
  }
  // Like the field goal request above, this is tested after the call and overrides the play just
  // chosen; if both are set, the field goal wins.
  if (m.QuickKick == 1) {
    Say(7, 42, offence_colour, " QUICK KICK ");
    return Step::Punt;
  }
  Say(7, 28, offence_colour, kBlank12);
  Delay(1);
  Say(7, 42, offence_colour, kBlank12);
  Say(7, 28, TeamColour(m.Defense), " DF:", m.DefensePlayName(m.DefensePlay));
  Delay(1);
  m.OffenseNameIndex = OffenseNameIndexOf(m.OffensePlay);
  Say(7, 42, TeamColour(m.Possession), " OF:", m.OffensePlayName(m.OffenseNameIndex));
  SetColor(15);

  m.RunYards = 0;
  m.YardsAfterCatch = 0;
  m.PlayFactor = 1.0f;
  // The codes become indexes from 1: defence 10 gives 1 and 19 gives 10, offence 21 gives 2 and 60
  // gives 41.
  m.DefenseIndex = m.DefensePlay - 9;
  m.OffenseIndex = m.OffensePlay - 19;
  return Step::Huddle;
}

Step Resolve(MatchState& m) {
  LineUp(m, m.Possession);
  PreSnapFoul(m, m.BallX, m.Possession, m.Defense, m.PenaltyYards);
  // A foul before the snap ends the down here: neither PlayFoul nor a resolution runs, and
  // AfterPlay is passed over for AfterPlayBook.
  if (m.PreSnapPenalty == 1) {
    m.PlayResult = "PEN";
    return Step::AfterPlayBook;
  }
  PlayFoul(m, m.YardsToGoal, m.Possession, m.Defense, m.PenaltyYards);
  // Whatever is not 21 to 29 goes to ResolvePass, the spike 38 and code 60 included.
  if (m.OffensePlay >= 21 && m.OffensePlay <= 29) {
    ResolveRun(m);
  } else {
    ResolvePass(m);
  }
  return Step::AfterPlay;
}

}  // namespace match
