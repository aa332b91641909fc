// The loop of downs. Each state routine runs a stretch of the match flow and returns the state
// that follows; RunPlayLoop calls them until the game ends (the period end ends the program).
#include "match/driver/play_loop.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>

#include "match/animation/figures.h"
#include "match/animation/line_up.h"
#include "match/driver/clock.h"
#include "match/driver/kicking.h"
#include "match/driver/panels.h"
#include "match/driver/resolution.h"
#include "match/driver/save_game.h"
#include "match/driver/startup.h"
#include "match/driver/walk.h"
#include "match/field/field.h"
#include "match/field/ledger.h"
#include "match/field/say.h"
#include "match/penalties/penalties.h"
#include "match/teams/computer_calls.h"
#include "match/teams/fumble.h"
#include "match/teams/measurement.h"
#include "match/teams/statistics.h"
#include "screen/services.h"

namespace match {
namespace {

using screen::Delay;
using screen::Locate;
using screen::PrintText;
using screen::PrintUsing;
using screen::SetColor;
using screen::Sound;

constexpr const char* kBlank12 = "            ";

bool OffenceIsComputer(const MatchState& m) {
  return (m.Team1Computer == 1 && m.Possession == 1) || (m.Team2Computer == 1 && m.Possession == 2);
}

bool DefenceIsComputer(const MatchState& m) {
  return (m.Team1Computer == 1 && m.Possession == 2) || (m.Team2Computer == 1 && m.Possession == 1);
}

float Lead(const MatchState& m, float team) {
  return m.TeamScore(team, 7) - m.TeamScore(3 - team, 7);
}

// Yards from x to the goal line `team` attacks.
float YardsToGoalFrom(float team, float x) { return team == 1 ? (519 - x) / 4 : (x - 119) / 4; }

float LimitToField(float x) { return x < 79 ? 79.0f : (x > 559 ? 559.0f : x); }

// A drive-chart bar from x1 to x2, three pixels high at DriveChartY.
void Bar(const MatchState& m, float x1, float x2, int colour, std::optional<std::uint16_t> style = std::nullopt) {
  screen::FillBox(x1, m.DriveChartY, x2, m.DriveChartY + 2, colour, style);
}

void ShowDownAndDistance(const MatchState& m) {
  Locate(4, 47);
  PrintUsing("#", {m.Down});
  Locate(4, 49);
  PrintUsing("##", {m.YardsToGo});
}

void ShowBallOnYardLine(MatchState& m, float yards_to_goal) {
  m.BallOnYardLine = yards_to_goal > 50 ? 100 - yards_to_goal : yards_to_goal;
  if (m.BallOnYardLine < 0) m.BallOnYardLine = 0;
  Locate(2, 49);
  PrintUsing("##", {m.BallOnYardLine});
}

void ExchangeTeams(MatchState& m) {
  float t = m.Possession;
  m.Possession = m.Defense;
  m.Defense = t;
}

// Reads two keys until the value is accepted.
float ReadCode(MatchState& m, int column, int colour, bool (*accepted)(float)) {
  for (;;) {
    Say(7, column, colour, column == 28 ? " DEF:10-20  " : " OFF:20-60  ");
    float code = CodeValue(screen::InputKeys(2));
    SyncQuickModeMarker(m);
    if (accepted(code)) return code;
  }
}

bool AcceptedDefenseCode(float code) { return code >= 10 && code <= 20; }

void ComputerDefence(MatchState& m) {
  ChooseDefensePlay(m, m.TwoMinuteMode, m.Down, m.YardsToGo, m.YardsToGoal, m.DefensePlay);
  if (m.YardsToGoal < 10 && m.DefensePlay > 16) m.DefensePlay = 10;
}

// The computer's kicking decisions; nullopt when it runs a play.
std::optional<Step> ComputerKickDecision(MatchState& m) {
  const float lead = Lead(m, m.Possession);
  const bool trails = lead < 0;
  if (m.Quarter > 4 && m.YardsToGoal < 20) return Step::PlaceKick;
  if (m.Down == 4) {
    if (m.Quarter == 4) {
      if (lead <= -1 && lead >= -9 && m.YardsToGoal < 40) {
        KickerRangeFromRating(m);
        return Step::PlaceKick;
      }
      if (m.TwoMinuteMode == 1 && trails) return std::nullopt;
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
    if (m.KickerRange < m.YardsToGoal) {
      if (m.YardsToGo > 2) {
        m.PuntOutOfBounds = 1;
        return Step::Punt;
      }
      return std::nullopt;
    }
    return Step::PlaceKick;
  }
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
    if (m.BallNewX < 119) {
      m.DefenseScored = 1;
      return Step::Touchdown;
    }
    if (m.BallNewX > 519) {
      m.BallNewX = 439;
      m.BallNewY = 180;
    }
  } else {
    if (m.BallNewX > 519) {
      m.DefenseScored = 1;
      return Step::Touchdown;
    }
    if (m.BallNewX < 119) {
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

const char* KickAction(Step step) {
  switch (step) {
    case Step::Kickoff: return "kick-off";
    case Step::PlaceKick: return "place kick";
    case Step::Punt: return "punt";
    default: return nullptr;
  }
}

}  // namespace

// ------------------------------------------------------------------ small shared pieces

int TeamColour(float team) { return team == 1 ? 14 : 11; }

void Buzz(MatchState& m) {
  for (int i = 0; i < 20; ++i) {
    Sound(3500, m.SoundLength / 25);
    Sound(10000, m.SoundLength / 25);
  }
}

float CodeValue(const std::string& keys) {
  std::size_t i = 0;
  while (i < keys.size() && keys[i] == ' ') ++i;
  float sign = 1;
  if (i < keys.size() && (keys[i] == '-' || keys[i] == '+')) {
    if (keys[i] == '-') sign = -1;
    ++i;
  }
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
  if (code == 60) return 41;
  if (code >= 50) return code - 10;
  return code;
}

void ShowTotals(MatchState& m) {
  SetColor(15);
  Locate(2, 35);
  PrintUsing("##", {m.TeamScore(1, 7)});
  Locate(4, 35);
  PrintUsing("##", {m.TeamScore(2, 7)});
}

// The markers are put by exclusive-or, and a put toggles them. These show or take them off
// whatever the screen showed before, so a marker that a redraw of the field wiped out is never
// toggled back on where it should have gone off (or the other way round).
void ShowChainMarkers(MatchState& m) {
  HideChainMarkers(m);
  ChainMarkers(m, m.FirstDownX, m.Possession);
}

void HideChainMarkers(MatchState& m) {
  Hide(m, kChainNearItem);
  Hide(m, kChainFarItem);
}

void ShowBallMarker(MatchState& m) { Show(m, kBallMarkerItem, ImageId::kBallMarker, m.BallMarkerX, 239); }

void SyncQuickModeMarker(MatchState& m) {
  const bool on = m.QuickMode == 1;
  if (on == IsShown(m.Ledger, kQuickModeItem)) return;
  if (on) {
    Show(m, kQuickModeItem, ImageId::kQuickModeMarker, 320, 72);
  } else {
    Hide(m, kQuickModeItem);
  }
}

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
      // A kick whose huddle runs into the two-minute warning or the period end is never
      // taken; the kick step itself discards its line then.
      m.Log.Snap(m, KickAction(step));
      Step next = step == Step::Kickoff ? Kickoff(m) : step == Step::PlaceKick ? PlaceKick(m) : Punt(m);
      if (next != Step::AfterPlayClock && next != Step::AfterPlayBook) {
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

Step SnapCheck(MatchState& m) {
  if (m.SaveKey == 1) {
    SaveGame(m);
    DrawField(m);
    if (m.FirstDownMarkerShown == 1) ShowChainMarkers(m);
    ShowBallMarker(m);
    DrawAllFigures(m);
    m.SaveKey = 0;
  }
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
  if (m.YardsToGoal < 10) m.YardsToGo = m.YardsToGoal;
  const float x = m.Possession == 1 ? m.BallNewX - 2 : m.BallNewX;
  screen::FillBox(x, m.DriveChartY - 5, x + 2, m.DriveChartY, 13);
  m.TeamStats(m.Possession, kFirstDowns) += 1;
  OffenseStatsPanel(m);
  return Step::SnapCheck;
}

Step SnapSetup(MatchState& m) {
  SetColor(15);
  m.OnsideKick = 0, m.GoForIt = 0, m.KickGood = 0, m.Intercepted = 0, m.PenaltyAfterPlay = 0;
  m.FumblePending = 0, m.FumbleLost = 0, m.Sacked = 0, m.RunPlay = 0, m.Completed = 0;
  m.PuntReturned = 0, m.PuntOutOfBounds = 0, m.BlockDefense = 0, m.PatTry = 0;
  m.OffsettingPenalties = 0, m.RunYards = 0, m.YardsAfterCatch = 0, m.SackYards = 0;
  m.PassGain = 0, m.ReturnYards = 0, m.BlockedKickReturn = 0, m.FumbleYards = 0;
  // Fix: the kick and foul outcomes of the last action are cleared too, so that no flag of an
  // earlier play carries into this one.
  m.KickBlocked = 0, m.BlockedKickYards = 0, m.LossOfDown = 0, m.AutoFirstDown = 0;
  m.InterferenceCall = 0;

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
  if (m.DriveChartY > 346) m.DriveChartY = 265;
  ShowDownAndDistance(m);

  m.YardsToGoal = YardsToGoalFrom(m.Possession, m.BallNewX);
  ShowBallOnYardLine(m, m.YardsToGoal);

  m.BallX = m.BallNewX;
  m.BallMarkerX = m.Possession == 2 ? m.BallX : m.BallX - 6;
  ShowBallMarker(m);
  Locate(2, 47);
  PrintText(screen::Chr(m.BallX < 319 ? 17 : 16));

  if (m.ClockMinutes <= 0) return Step::PeriodEnd;

  m.BallY = m.BallNewY;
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

  m.PlayMinutes = m.ClockStopped == 1 ? 0.0f : 0.07f;
  RunClock(m, m.ClockMinutes, m.PlayMinutes);
  Delay(1);
  m.KickoffPending = 0;

  if (m.TimeOutKey == 1) TimeOutMenu(m, m.YardsToGoal, m.TimeOuts1, m.TimeOuts2);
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
  if (m.QuickKick == 1) {
    Say(7, 42, offence_colour, " QUICK KICK ");
    return Step::Punt;
  }
  Say(7, 28, offence_colour, kBlank12);
  Delay(1);
  Say(7, 42, offence_colour, kBlank12);
  Say(7, 28, TeamColour(m.Defense), " DF:" + m.DefensePlayName(m.DefensePlay));
  Delay(1);
  m.OffenseNameIndex = OffenseNameIndexOf(m.OffensePlay);
  Say(7, 42, TeamColour(m.Possession), " OF:" + m.OffensePlayName(m.OffenseNameIndex));
  SetColor(15);

  m.RunYards = 0;
  m.YardsAfterCatch = 0;
  m.PlayFactor = 1.0f;
  m.DefenseIndex = m.DefensePlay - 9;
  m.OffenseIndex = m.OffensePlay - 19;
  return Step::Resolve;
}

Step Resolve(MatchState& m) {
  Step huddle = HuddleClock(m);
  if (huddle != Step::Resolve) return huddle;
  m.Log.Snap(m, "scrimmage");
  LineUp(m, m.Possession);
  PreSnapFoul(m, m.BallX, m.Possession, m.Defense, m.PenaltyYards);
  if (m.PreSnapPenalty == 1) {
    m.PlayResult = "PEN";
    return Step::AfterPlayBook;
  }
  PlayFoul(m, m.YardsToGoal, m.Possession, m.Defense, m.PenaltyYards);
  if (m.OffensePlay >= 21 && m.OffensePlay <= 29) {
    ResolveRun(m);
  } else {
    ResolvePass(m);
  }
  return Step::AfterPlay;
}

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
    m.Log.ResultIfMissing(m);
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

Step AfterPlayClock(MatchState& m) {
  m.PlayMinutes = 1.0f / 15.0f + std::fabs(m.PassDistance) / 1000 +
                  std::fabs(m.RunYards + m.YardsAfterCatch + m.ReturnYards + m.SackYards) / 600;
  m.Log.Result(m, m.PlayMinutes);
  RunClock(m, m.ClockMinutes, m.PlayMinutes);
  return Step::AfterPlayBook;
}

Step AfterPlayBook(MatchState& m) {
  m.Log.ResultIfMissing(m);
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
  ShowBallOnYardLine(m, (m.BallNewX - 119) / 4);
  HideChainMarkers(m);
  m.FirstDownMarkerShown = 0;
  m.DriveTime = 0;
  m.DriveYards = 0;
  m.DrivePlays = 0;
  ExchangeTeams(m);
  if (m.Intercepted == 1 && m.FumbleLost == 1) ExchangeTeams(m);

  if (m.Possession == 2) {
    if (m.BallNewX > 519) m.BallNewX = 439;
    if (m.BallNewX < 119) return Step::Touchdown;
  } else {
    if (m.BallNewX < 119) m.BallNewX = 199;
    if (m.BallNewX > 519) return Step::Touchdown;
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
