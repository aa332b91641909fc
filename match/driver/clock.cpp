// The game clock, the huddle clock, time-outs and the end of a period.
#include "match/driver/clock.h"

#include <cmath>

#include "match/field/panels.h"
#include "match/driver/play_loop.h"
#include "match/driver/save_game.h"
#include "match/driver/startup.h"
#include "match/field/field.h"
#include "match/state/ledger.h"
#include "match/rules/statistics.h"
#include "screen/services.h"
#include "match/field/markers.h"
#include "match/field/scoreboard.h"
#include "match/field/say.h"

namespace match {

namespace {

using screen::Delay;
using screen::Locate;
using screen::PrintText;
using screen::PrintUsing;
using screen::SetColor;

void PrintAt(int row, int column, const std::string& text) {
  Locate(row, column);
  PrintText(text);
}

float Score(const MatchState& m, float team) { return m.TeamScore(team, 7); }

bool HumanPlays(const MatchState& m) { return m.Team1Computer == 0 || m.Team2Computer == 0; }

float& TimeOutsOf(float team, float& time_outs1, float& time_outs2) {
  return team == 1 ? time_outs1 : time_outs2;
}

// The computer's time-out rules; 0 = nobody takes one.
float AutomaticTimeOut(const MatchState& m, float yards_to_goal, float time_outs1, float time_outs2) {
  const float offense = m.Possession;
  const float defense = m.Defense;
  const float offense_left = offense == 1 ? time_outs1 : time_outs2;
  float team = 0;
  if (m.Quarter == 4) {
    team = Score(m, defense) < Score(m, offense) ? defense : offense;
    if (m.ClockMinutes > 1 && offense_left == 1) team = 0;
    if (team == 0 && Score(m, defense) - Score(m, offense) <= 7 && yards_to_goal < 50) team = defense;
  }
  if (m.Quarter == 2) {
    team = offense;
    if (m.ClockMinutes > 0.5f && offense_left == 1) team = 0;
    if ((yards_to_goal > 35 && m.Down == 4) || yards_to_goal > 80) team = defense;
    if (m.ClockMinutes > 1.5f) team = 0;
  }
  return team;
}

}  // namespace


void RunClock(MatchState& m, float& clock, float& minutes) {
  // Fix: a time that is not a number would freeze the clock and the game would never end.
  if (!std::isfinite(minutes) || !std::isfinite(clock)) {
    screen::Fatal("RunClock: time " + std::to_string(minutes) + " off a clock of " +
                  std::to_string(clock) + " is not a number");
  }
  // Fix: a negative time would put time back on the clock.
  if (minutes < 0) minutes = 0;
  if (clock - minutes < 0) minutes = clock;
  clock = clock - minutes;
  m.DriveTime = m.DriveTime + minutes;
  m.TeamStats(m.Possession, kTimeOfPossession) += minutes;
  minutes = 0;

  // A period does not end on a play with a foul by the defence: one second is left.
  // Fix: that second is not booked as possession time here; it is booked when it is played,
  // so the times of possession add up to the time played.
  if (m.DefensePenalty == 1 && clock <= 0) clock = 1.0f / 60.0f;

  if (m.TwoMinuteMode != 1 && (m.Quarter == 2 || m.Quarter >= 4) && clock < 2) {
    m.TwoMinuteMode = 1;
    m.ClockStopped = 1;
    if (m.HuddleClockPhase == 1) {
      // The huddle tick that ran past 2:00 gives its surplus back.
      const float back = 2 - clock;
      m.TeamStats(m.Possession, kTimeOfPossession) -= back;
      m.DriveTime = m.DriveTime - back;
      clock = 2;
    }
    Say(7, 28, 12, " 2 Minutes ");
    Say(7, 42, " F10 QUICK ");
    SetColor(15);
    Buzz(m);
    Delay(2);
    const bool offense_ahead = Score(m, m.Possession) > Score(m, m.Defense);
    if (m.QuickMode == 0 && (m.Quarter == 2 || (m.Quarter == 4 && !offense_ahead))) {
      m.QuickMode = 1;
      PutQuickModeMarker(m);
    }
    m.HuddleClockPhase = 2;
  }

  ShowClock(m, clock);
}

Step HuddleClock(MatchState& m) {
  // On a kick OffensePlay still holds the last scrimmage call; a spike or throw-away there
  // always left the clock stopped, so this huddle runs no time whatever its length.
  m.HuddleSeconds = 7.4f;
  if (m.OffensePlay == 38) m.HuddleSeconds = 0.2f;
  if (m.QuickMode == 1) m.HuddleSeconds = 3.2f;
  if (m.SlowDown == 1) m.HuddleSeconds = 8;

  for (int tick = 1; tick <= 5; ++tick) {
    m.PlayMinutes = m.ClockStopped == 1 ? 0 : m.HuddleSeconds / 60;
    m.HuddleClockPhase = 1;
    RunClock(m, m.ClockMinutes, m.PlayMinutes);
    Delay(0.2f);
    if (m.HuddleClockPhase == 2) {
      // The two-minute warning came: the snap is abandoned and both sides call again.
      m.HuddleClockPhase = 0;
      return Step::DefenseCall;
    }
    m.HuddleClockPhase = 0;
    if (m.ClockMinutes <= 0) return Step::PeriodEnd;
  }
  m.ClockStopped = 0;
  m.WentOutOfBounds = 0;
  return Step::Resolve;
}

void TimeOutMenu(MatchState& m, float& yards_to_goal, float& time_outs1, float& time_outs2) {
  ClearRightPanel(m);
  SetColor(15);
  PrintAt(2, 64, "TIME OUTS");
  SetColor(14);

  float team = 0;
  bool automatic = true;
  if (m.TimeOutKey == 1 || HumanPlays(m)) {
    m.TimeOutKey = 0;
    screen::KeyOn(3);
    auto choice = [](int row, const std::string& before, const std::string& key) {
      Locate(row, 64);
      SetColor(14);
      PrintText(before + " (");
      SetColor(15);
      PrintText(key);
      SetColor(14);
      PrintText(")");
    };
    choice(3, m.TeamName(2), "H");
    choice(4, m.TeamName(1), "V");
    Locate(5, 64);
    PrintText("REF (");
    SetColor(15);
    PrintText("R");
    SetColor(14);
    PrintText(")");
    Locate(6, 64);
    PrintText("AUT (");
    SetColor(15);
    PrintText("A");
    SetColor(14);
    PrintText(")");

    const std::string key = screen::InputKeys(1);
    automatic = key == "A" || key == "a";
    if (!automatic) {
      if (key == "R" || key == "r") {
        team = 0;
      } else {
        if (key == "V" || key == "v") {
          team = 1;
        } else if (key == "H" || key == "h") {
          team = 2;
        } else {
          team = m.TimeOutChoice;  // an unknown key keeps the previous choice
        }
        PrintAt(6, 60, "TIME OFF 0-9");
        const std::string digit = screen::InputKeys(1);
        float off = 0;
        if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') off = static_cast<float>(digit[0] - '0');
        // Quirk: the time the referee takes off runs the clock, two seconds per unit.
        float minutes = off / 30;
        RunClock(m, m.ClockMinutes, minutes);
        SetColor(14);
        ClearRightPanel(m);
      }
    }
  }
  if (automatic) team = AutomaticTimeOut(m, yards_to_goal, time_outs1, time_outs2);
  m.TimeOutChoice = team;

  // Fix: the clock is left as it was when no time-out is taken (clearing ClockStopped first
  // would start a huddle clock after an incompletion).
  if (team == 1 || team == 2) {
    float& left = TimeOutsOf(team, time_outs1, time_outs2);
    if (left <= 0) {
      PrintAt(4, 60, "NO TOs LEFT ");
      Delay(1);
    } else {
      PrintAt(4, 60, m.TeamName(team) + " TIMEOUT");
      left = left - 1;
      Locate(5, team == 1 ? 38 : 45);
      PrintUsing("#", {left});
      m.ClockStopped = 1;
      Delay(1);
    }
  } else {
    PrintAt(4, 60, "NO TO TAKEN    ");
    Delay(1);
  }
}

namespace {

// The scoreboard's figures after the scoreboard is drawn again.
void ShowScoreboardFigures(MatchState& m) {
  SetColor(15);
  Locate(2, 35);
  PrintUsing("##", {m.TeamScore(1, 7)});
  Locate(4, 35);
  PrintUsing("##", {m.TeamScore(2, 7)});
  PrintClockTime(m, m.ClockMinutes, 2, 39, 41);
  Locate(4, 41);
  PrintUsing("#", {m.Quarter});
  Locate(2, 47);
  PrintText(screen::Chr(m.BallX < 319 ? 17 : 16));
  Locate(2, 49);
  PrintUsing("##", {m.BallOnYardLine});
  Locate(4, 47);
  PrintUsing("#", {m.Down});
  Locate(4, 49);
  PrintUsing("##", {m.YardsToGo});
  Locate(5, 38);
  PrintUsing("#", {m.TimeOuts1});
  Locate(5, 45);
  PrintUsing("#", {m.TimeOuts2});
}

}  // namespace

void RestoreMatchScreen(MatchState& m) {
  DrawField(m);
  DrawScoreboard(m);
  if (!screen::ScreenUnseen()) ShowScoreboardFigures(m);
  PutPossessionMarker(m, m.Possession);
  PutBallMarker(m);
}

Step PeriodEnd(MatchState& m) {
  // Quirk: time still on the clock (an overtime score ends the period early) is credited to
  // the team with the ball.
  m.TeamStats(m.Possession, kTimeOfPossession) += m.ClockMinutes;
  m.Quarter = m.Quarter + 1;
  m.ClockMinutes = 15;
  m.QuickMode = 0;
  m.TwoMinuteMode = 0;
  if (m.Quarter == 3 || m.Quarter == 5) {
    // The second half and overtime are kicked off by the team that did not kick off the game.
    m.KickoffPending = 1;
    if (m.KickoffAnswer == "V") {
      m.Possession = 2;
      m.Defense = 1;
    } else {
      m.Possession = 1;
      m.Defense = 2;
    }
  }

  SaveGame(m);
  ShowGameStatistics(m, m.Quarter);

  if (m.Quarter > 4 && m.TeamScore(1, 7) != m.TeamScore(2, 7)) {
    PrintAt(10, 10, "Goodbye.  Hope you enjoyed the game.  See you next time");
    Delay(3);
    screen::EndProgram();
  }
  if (m.Quarter == 5) {
    // Regulation ended tied: the coin toss decides the overtime kick-off.
    CoinToss(m);
    ForgetAll(m.Ledger);
  }
  RestoreMatchScreen(m);
  m.ClockStopped = 1;
  return Step::PeriodStart;
}

}  // namespace match
