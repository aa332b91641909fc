// The penalty decision: the foul is shown, the team that did not foul accepts or refuses it.
#include <string>

#include "match/field/panels.h"
#include "match/state/ledger.h"
#include "match/penalties/foul_kind.h"
#include "match/penalties/penalties.h"
#include "match/field/say.h"
#include "screen/services.h"

namespace match {

namespace {

using fouls::Snap;
using screen::Locate;
using screen::PrintText;
using screen::SetColor;

// What happened on this snap. Fix: a flag left from another kind of snap is not judged (a
// block stays set through later scrimmage plays, and a try follows the turnover that scored).
struct Outcome {
  Snap snap;
  bool intercepted, sacked, blocked, fumble_lost, punt, place_kick;
};

Outcome OutcomeOf(const MatchState& m) {
  Outcome o{};
  o.snap = fouls::SnapKind(m);
  const bool scrimmage = o.snap == Snap::kScrimmage;
  o.punt = o.snap == Snap::kPunt;
  o.place_kick = o.snap == Snap::kFieldGoal || o.snap == Snap::kTry;
  o.intercepted = scrimmage && m.Intercepted == 1;
  o.sacked = scrimmage && m.Sacked == 1;
  o.blocked = !scrimmage && m.KickBlocked == 1;
  o.fumble_lost = (scrimmage || o.punt) && m.FumbleLost == 1;
  return o;
}

// The offence decides on a foul by the defence. Y yards to goal, P the foul's yards, G the gain.
bool OffenseAccepts(const MatchState& m, float y, float p, float g) {
  const Outcome o = OutcomeOf(m);
  if (m.PatTry == 1 && m.KickGood == 1) return false;
  if (m.KickGood == 1 && m.YardsToGo > p) return false;
  if (m.InterferenceCall == 1 && m.Completed == 1 && m.YardsToGo < m.PassDistance) return false;
  if (o.punt) {
    if (o.fumble_lost) return false;
    if (y - p <= 35 || m.PuntDistance >= y) return true;
    if (m.YardsToGo > p && ((m.PuntDistance > 40 && m.PuntReturnYards < 5) || y - m.PuntDistance < 10)) {
      return false;
    }
    return true;
  }
  if (o.intercepted || o.sacked || o.fumble_lost) return true;
  if (y < g) return false;  // the play scored
  if (m.PenaltyAfterPlay == 1) return true;
  if (p < g && m.YardsToGo < g) return false;
  if (p == 5 && g > 8 && m.Down < 3) return false;
  return true;
}

// The defence decides on a foul by the offence.
bool DefenseAccepts(const MatchState& m, float y, float p, float g) {
  const Outcome o = OutcomeOf(m);
  const bool last_rule = p == 15;  // accept a 15-yard foul, refuse any other
  if (m.ClockMinutes < 0) return last_rule;
  if (o.punt) {
    if (o.fumble_lost) return true;
    if (m.PuntDistance - m.PuntReturnYards + m.PuntRoll <= 35 && y - m.PuntDistance - m.PuntRoll > 15) {
      return false;
    }
    return true;
  }
  if (o.intercepted || o.sacked || o.blocked || o.fumble_lost) return false;
  if (o.place_kick) return m.KickGood == 1;
  if (m.Down == 4 && m.YardsToGo > g) return false;
  if (m.Down == 3 && m.YardsToGo > g) {
    if (y - g > 35) return last_rule;
    if (y + p < 35) return true;
  }
  if (g < -1 && p == 5 && y > 36) return last_rule;
  if (y > 95 && g < 2) return last_rule;
  return true;
}

void BlankLeftPanel() {
  for (int row = 2; row <= 6; ++row) {
    Locate(row, 8);
    PrintText(screen::StringOf(15, ' '));
  }
}

void KeyChoice(int row, const char* key, const char* rest) {
  Locate(row, 9);
  SetColor(14);
  PrintText("(");
  SetColor(15);
  PrintText(key);
  SetColor(14);
  PrintText(rest);
}

// "A" or "R", asked at the keyboard.
std::string AskAtKeyboard(const MatchState& m) {
  for (;;) {
    BlankLeftPanel();
    KeyChoice(3, "A", ")ccept  ");
    KeyChoice(4, "R", ")efuse  ");
    if (m.AutoFirstDown == 1) {
      Locate(5, 9);
      PrintText("AUTO 1ST DWN");
    }
    if (m.PenaltyAfterPlay == 1) {
      Locate(6, 9);
      PrintText("PLAY+PENALTY");
    }
    const std::string key = screen::InputKeys(1);
    BlankLeftPanel();
    if (key == "A" || key == "a") return "A";
    if (key == "R" || key == "r") return "R";
  }
}

}  // namespace

bool ComputerAccepts(const MatchState& m, float yards_to_goal, float penalty_yards, float play_gain) {
  if (m.DefensePenalty == 1) return OffenseAccepts(m, yards_to_goal, penalty_yards, play_gain);
  return DefenseAccepts(m, yards_to_goal, penalty_yards, play_gain);
}

void PenaltyDecision(MatchState& m, float possession, float&, float&, float& yards_to_goal,
                     float& penalty_yards, float& play_gain) {
  if (m.InterferenceCall == 1) {
    SettleInterference(m);
    penalty_yards = m.PenaltyYards;
  }

  ClearRightPanel(m);
  m.KickoffPenaltyYards = 0;
  Say(7, 28, 12, " PENALTY   ");

  const bool defense_foul = m.DefensePenalty == 1;
  const float charged = defense_foul ? 3 - possession : possession;
  SetColor(possession == 1 ? 14 : 11);
  Locate(2, 58);
  PrintText(" PENALTY ON " + m.TeamName(charged));
  SetColor(15);
  Locate(3, 58);
  screen::PrintUsing(" ###  ", {penalty_yards});
  PrintText(" Yards");
  Locate(4, 58);
  screen::PrintUsing("  ##.#", {m.YardsToGo});
  PrintText(" YDTGO");
  Locate(5, 58);
  screen::PrintUsing(" ###.#", {play_gain});
  PrintText(" Play YDS");
  SetColor(10);
  Locate(6, 59);
  PrintText(m.PenaltyText);
  screen::Delay(2);
  m.PenaltyChoice = "A";

  const float deciding = 3 - charged;
  const bool computer = deciding == 1 ? m.Team1Computer == 1 : m.Team2Computer == 1;
  if (computer && m.ToggleF8 == 0) {
    m.PenaltyChoice = ComputerAccepts(m, yards_to_goal, penalty_yards, play_gain) ? "A" : "R";
  } else {
    // Fix: a lower-case answer is stored as "A" or "R", so every later test of the choice holds.
    m.PenaltyChoice = AskAtKeyboard(m);
  }

  // The outcome is printed in the colour last set: 10 after the computer, 14 after the keyboard.
  if (m.PenaltyChoice == "A") {
    Say(7, 42, " ACCEPTS   ");
    // Quirk: a person who accepts a foul on a scoring play keeps the score; the driver enforces
    // what it can. Every accepted foul also replays the down (the driver takes one off), even
    // one that gives an automatic first down.
    const Outcome o = OutcomeOf(m);
    if (o.blocked || o.fumble_lost) {
      // Fix: the cancelled fumble is taken back whichever side fouled; on a punt the receiver
      // fumbled, on a blocked kick the kicking team is booked.
      const float fumbler = (!o.blocked && o.punt) ? 3 - possession : possession;
      m.TeamStats(fumbler, kFumbles) -= 1;
      m.TeamStats(fumbler, kFumblesLost) -= 1;
    }
    if (m.PenaltyAfterPlay == 1) {
      Say(7, 28, " PLAY+PEN  ");
    }
    if (m.AutoFirstDown == 1) {
      Say(7, 42, " 1ST DOWN  ");
    }
  } else {
    Say(7, 42, " REFUSES   ");
    // Fix: only a foul by the defence is carried to the kick-off after the score; the kick-off
    // books it to the receiving team, which is the defence of this play.
    const bool scored = m.KickGood == 1 || yards_to_goal < play_gain;
    if (m.InterferenceCall == 0 && scored && defense_foul) m.KickoffPenaltyYards = m.PenaltyYardsCalled;
    penalty_yards = 0;
    m.PenaltyYards = 0;
    // Fix: a refused foul leaves nothing to enforce after the play (its loss of down and
    // play-plus-penalty flag go too; the latter left set would book an interception as a pass
    // and replay the down). Its description stays for the log.
    ClearFoulEnforcement(m);
  }
  screen::Delay(1);
  // The flag comes off wherever it was put (PenaltyFlagX is set by whoever put it).
  Hide(m, kFlagItem);
}

}  // namespace match
