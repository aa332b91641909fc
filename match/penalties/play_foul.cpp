// The foul during the play: who fouls, which foul, its yards and what it gives.
#include "match/penalties/foul_kind.h"
#include "match/penalties/penalties.h"
#include "screen/services.h"

namespace match {

namespace {

using fouls::Snap;

struct Foul {
  float yards = 0;
  int name = 0;  // index into PenaltyName
};

enum Name : int {
  kOffside = 1, kMotion, kShift, kFacemask, kHolding, kTripping, kRoughing, kRoughPasser,
  kRoughKicker, kIntoKicker, kClipping, kIneligible, kInterference, kLateHit, kGrounding,
};

Foul DefenseFoul(MatchState& m, float yards_to_goal, int a, int b) {
  const Snap snap = fouls::SnapKind(m);
  const bool pass = fouls::PassPlay(m);
  Foul f;
  if (a < 65) {
    f.yards = 5;
    if (b < 75) {
      f.name = kOffside;
    } else if (b >= 76 && b <= 90) {
      f.name = kFacemask;
      m.PenaltyAfterPlay = 1;
      if (pass) {
        // The pass has not been thrown yet: SettleInterference sets the yards from it.
        f.name = kInterference;
        m.AutoFirstDown = 1;
        m.InterferenceCall = 1;
        m.PenaltyAfterPlay = 0;
      }
    } else {
      f.name = kHolding;
      m.AutoFirstDown = 1;
      if (snap == Snap::kPunt) {
        f.name = kIntoKicker;
        m.AutoFirstDown = 0;
      }
    }
    if (snap == Snap::kTry) f.name = kOffside;
  } else if (a >= 66 && a <= 75) {
    f.yards = 10;
    f.name = kTripping;
    m.AutoFirstDown = 1;
  } else {
    f.yards = 15;
    m.AutoFirstDown = 1;
    m.PenaltyAfterPlay = 1;
    if (b < 65) {
      f.name = kLateHit;
    } else if (b >= 66 && b <= 90) {
      f.name = kFacemask;
    } else {
      f.name = kRoughing;
      if (pass) f.name = kRoughPasser;
      if (snap == Snap::kPunt) {
        f.name = kRoughKicker;
        m.PenaltyAfterPlay = 0;
      }
    }
  }
  m.PenaltyYardsCalled = f.yards;
  if (snap == Snap::kTry) {
    m.AutoFirstDown = 0;
    m.PenaltyAfterPlay = 0;
  }
  // Half the distance to the goal the foul moves toward.
  if (m.InterferenceCall != 1 && f.yards >= yards_to_goal / 2) f.yards = yards_to_goal / 2;
  return f;
}

Foul OffenseFoul(MatchState& m, float yards_to_goal, int a, int b) {
  const Snap snap = fouls::SnapKind(m);
  const bool pass = fouls::PassPlay(m);
  Foul f;
  if (a < 50) {
    f.yards = 5;
    if (b < 40) {
      f.name = kMotion;
    } else if (b >= 41 && b <= 70) {
      f.name = kOffside;
    } else if (b >= 71 && b <= 85) {
      f.name = kShift;
    } else {
      f.name = kFacemask;
    }
  } else if (a >= 51 && a <= 85) {
    f.yards = 10;
    f.name = kHolding;
    // Quirk: the sack is not known before the pass is resolved, so every pass play with b above
    // 75 is interference and "INELIGIBLE DF" (b above 87) is never called.
    if (fouls::SpikeCalled(m)) {
      f.name = kGrounding;
      m.LossOfDown = 1;
    } else if (pass && b > 75 && m.Sacked != 1) {
      f.name = kInterference;
    } else if (pass && b > 87) {
      f.name = kIneligible;
    } else if (snap == Snap::kFieldGoal || snap == Snap::kPunt) {
      f.name = kHolding;
    }
  } else {
    f.yards = 15;
    if (b < 35) {
      f.name = kClipping;
    } else if (b >= 36 && b <= 70) {
      f.name = kRoughing;
    } else {
      f.name = kTripping;
    }
    if (snap == Snap::kTry) f.name = kTripping;
  }
  m.PenaltyYardsCalled = f.yards;
  // Half the distance to the offence's own goal.
  const float own_goal = 100 - yards_to_goal;
  if (f.yards >= own_goal / 2) f.yards = own_goal / 2;
  return f;
}

}  // namespace

void PlayFoul(MatchState& m, float& yards_to_goal, float offense, float defense, float& penalty_yards) {
  // Fix: the text, the offsetting flag and the pre-snap flag of an earlier foul are cleared too
  // (place kicks have no pre-snap check of their own).
  ClearFoul(m);
  penalty_yards = 0;

  // Quirk: two independent draws, one for each side, so both may foul (and offset).
  if (screen::Rnd() < 0.7f * fouls::PenaltyRate(m, offense)) m.OffensePenalty = 1;
  if (screen::Rnd() < 0.7f * fouls::PenaltyRate(m, defense)) m.DefensePenalty = 1;
  if (m.OffensePenalty == 0 && m.DefensePenalty == 0) return;
  if (m.OffensePenalty == 1 && m.DefensePenalty == 1) {
    m.OffsettingPenalties = 1;
    return;
  }

  const int a = screen::Round(screen::Rnd() * 100, "PlayFoul a");
  const int b = screen::Round(screen::Rnd() * 100, "PlayFoul b");
  const Foul f = m.DefensePenalty == 1 ? DefenseFoul(m, yards_to_goal, a, b)
                                       : OffenseFoul(m, yards_to_goal, a, b);
  penalty_yards = f.yards;
  m.PenaltyText = m.PenaltyName(f.name);
}

void SettleInterference(MatchState& m) {
  if (m.InterferenceCall != 1) return;
  const float yards_to_goal = m.YardsToGoal;
  // Fix: the yards come from this play's pass, not from the last play's PassDistance.
  const bool forward_pass =
      m.PassDistance > 0 && m.Sacked != 1 && m.RunPlay != 1 && m.OffensePlay != 38;
  float yards = 0;
  if (!forward_pass) {
    // Choice: with no pass beyond the line (a sack, a scramble, a throw-away, a screen behind the
    // line) there is nothing to interfere with and no pass distance to give the yards; the
    // call is the 5-yard FACEMASK that the same draw gives on a play that is not a pass,
    // played on after the play.
    m.InterferenceCall = 0;
    m.AutoFirstDown = 0;
    m.PenaltyAfterPlay = 1;
    m.PenaltyText = m.PenaltyName(kFacemask);
    yards = 5;
    m.PenaltyYardsCalled = yards;
    if (yards >= yards_to_goal / 2) yards = yards_to_goal / 2;
  } else {
    yards = m.PassDistance;
    // Fix: a foul at or beyond the goal line puts the ball on the 1 (never on the goal line,
    // which would score by penalty). Inside the 1, where that would be no yards or a step back,
    // half the distance.
    if (m.PassDistance >= yards_to_goal) yards = yards_to_goal > 1 ? yards_to_goal - 1 : yards_to_goal / 2;
    m.PenaltyYardsCalled = yards;
  }
  m.PenaltyYards = yards;
}

}  // namespace match
