// Run and pass resolution. Every RND of the rules is one screen::Rnd() call, made in the order
// the rules give: a value that a later rule replaces is still drawn (the first run draw before a
// sweep or a dive), and a draw that is part of a condition is made whenever that condition is
// tested (the breakaways, the run's two sideline tests in a band near a sideline).
#include "match/rules/resolution.h"

#include <cmath>

#include "match/animation/pass.h"
#include "match/animation/run.h"
#include "screen/services.h"
#include "match/field/scoreboard.h"
#include "match/state/geometry.h"
#include "match/field/say.h"

namespace match {
namespace {

using screen::Rnd;

float Log(float v) { return std::log(v); }
float Exp(float v) { return std::exp(v); }

bool In(float code, std::initializer_list<float> codes) {
  for (float c : codes) {
    if (code == c) return true;
  }
  return false;
}

float OffenceRating(const MatchState& m, Rating k) { return m.TeamRating(m.Possession, k); }

// Fix: end spots handed to the animations stay on the field (end lines x 79 and 559), so no
// position the animations turn into whole pixels goes out of range.
float OnField(float x) { return LimitToField(x); }

}  // namespace

float RunMatchup(float defense, float offense) {
  if (defense == 10) return In(offense, {25, 26, 28}) ? 1.2f : 1.0f;
  if (defense == 12) return 0.8f;
  if (defense == 13) {
    if (In(offense, {21, 23, 25})) return 1.2f;
    if (In(offense, {22, 24, 26, 28})) return 0.8f;
    return 1.0f;
  }
  if (defense == 14) return In(offense, {21, 22, 27, 29}) ? 0.8f : 1.0f;
  if (defense == 15) {
    if (In(offense, {22, 24, 26, 28})) return 1.2f;
    if (In(offense, {21, 23, 25})) return 0.8f;
    return 1.0f;
  }
  if (defense == 16) return 0.7f;
  if (defense == 17) return 1.2f;
  if (defense == 18) return 1.4f;
  return 1.0f;  // 11, 19, 20
}

void PassMatchup(float defense, float offense, float& pressure, float& coverage) {
  pressure = 1.0f;
  coverage = 1.0f;
  if (defense == 10) {
    pressure = 0.9f;
    coverage = 1.05f;
  } else if (defense == 12) {
    pressure = 1.1f;
    coverage = 0.95f;
  } else if (defense == 13) {
    pressure = 1.2f;
    if (In(offense, {34, 36})) coverage = 0.9f;
  } else if (defense == 14) {
    pressure = 1.2f;
    if (In(offense, {35, 37})) coverage = 0.9f;
  } else if (defense == 15) {
    pressure = 1.2f;
    if (In(offense, {30, 31})) coverage = 0.9f;
  } else if (defense == 16) {
    pressure = 1.5f;
    coverage = 0.5f;
  } else if (defense == 17) {
    pressure = 0.5f;
    if (offense < 36) coverage = 1.1f;
  } else if (defense == 18) {
    pressure = 0.5f;
    if (offense > 37) coverage = 1.1f;
  }
}

void ResolveRun(MatchState& m) {
  const float play = m.OffensePlay;
  const float rush = OffenceRating(m, kRushAverage);
  m.PlayResult = "RUN";
  m.RunPlay = 1;
  m.PlayFactor = RunMatchup(m.DefensePlay, play);

  m.RunYards = -rush * Log(Rnd()) * m.PlayFactor * 1.05f;
  if (In(play, {25, 26, 28})) m.RunYards = -4.0f - 2.0f * rush * Log(Rnd()) * m.PlayFactor;
  if (play == 29) m.RunYards = 4.0f * Rnd() - 1.0f;
  if (m.YardsToGoal < 10) m.RunYards = m.RunYards * 0.7f;
  bool breakaway = Rnd() > 0.6f;
  if (breakaway && m.RunYards > 20) m.RunYards = m.RunYards - 30.0f * Log(Rnd());
  if (m.RunYards > m.YardsToGoal) m.RunYards = m.YardsToGoal + 5;

  // Out of bounds on the wide plays near a sideline: the Sweep> test is drawn first, then the
  // one for <Sweep and <Revrs; only the one of the called play can apply.
  // Quirk: team 1 tests BallNewY (the end of the previous play), team 2 BallY (the snap).
  float sweep_limit = 0, other_limit = 0;
  bool band = false;
  if (m.Possession == 1) {
    if (m.BallNewY < 170) {
      band = true, sweep_limit = 0.35f, other_limit = 0.9f;
    } else if (m.BallNewY > 180) {
      band = true, sweep_limit = 0.9f, other_limit = 0.35f;
    }
  } else {
    if (m.BallY < 170) {
      band = true, sweep_limit = 0.9f, other_limit = 0.35f;
    } else if (m.BallY > 190) {
      band = true, sweep_limit = 0.4f, other_limit = 0.9f;
    }
  }
  if (band) {
    bool sweep_out = Rnd() > sweep_limit;
    bool other_out = Rnd() > other_limit;
    if (play == 25 && sweep_out) m.WentOutOfBounds = 1;
    if ((play == 26 || play == 28) && other_out) m.WentOutOfBounds = 1;
  }

  m.BallNewX = m.Possession == 1 ? m.BallX + 4.0f * m.RunYards : m.BallX - 4.0f * m.RunYards;
  m.BallNewX = OnField(m.BallNewX);
  AnimateRun(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, m.RunYards);
}

void ResolvePass(MatchState& m) {
  m.Incomplete = 0;
  PassMatchup(m.DefensePlay, m.OffensePlay, m.PressureFactor, m.CoverageFactor);
  const float sack_rate = OffenceRating(m, kSackRate);
  const float escape_rate = OffenceRating(m, kQbEscapeRate);
  const float ytg = m.YardsToGoal;

  bool thrown = true;
  float d = Rnd();
  if (m.OffensePlay != 38 && d <= m.PressureFactor * (1.5f * sack_rate + escape_rate)) {
    if (d < m.PressureFactor * sack_rate) {
      m.Sacked = 1;
      m.ClockStopped = 0;
      m.SackYards = Log(Rnd()) - 6.0f;
      m.PlayMessage = " GOT HIM!! ";
      m.PlayResult = "SACK";
      thrown = false;
    } else if (d < m.PressureFactor * (sack_rate + escape_rate)) {
      m.PlayMessage = " QB RUNS    ";
      m.SackYards = -OffenceRating(m, kQbRunAverage) * Log(Rnd());
      m.RunPlay = 1;
      m.PlayResult = "RUN";
      thrown = false;
    } else if (Rnd() > 0.9f) {
      m.OffensePlay = 38;
      m.PlayMessage = " THROW AWAY ";
    } else {
      m.OffensePlay = 30;
      m.OffenseIndex = 11;
      m.PlayMessage = " OUT TO FB ";
    }
  }

  if (thrown) {
    const float play = m.OffensePlay;
    const float deep = OffenceRating(m, kDeepPassFactor);
    bool spike = false;
    if (In(play, {36, 37})) {
      m.PassDepth = 0.1f * Rnd();
      m.PassDistance = 2.0f - 6.0f * Rnd();
    } else if (play == 60) {
      m.PassDepth = 0.95f;
      m.PassDistance = ytg < 50 ? 50.0f : 60.0f;
    } else if (play >= 42 && play <= 45) {
      m.PassDepth = 0.85f + 0.1f * Rnd();
      m.PassDistance = Exp(m.PassDepth) * deep + 8.0f;
    } else if (play >= 52 && play <= 55) {
      m.PassDepth = 0.95f;
      m.PassDistance = 30.0f + 30.0f * Rnd();
      if (ytg < 30) m.PassDistance = m.PassDistance / 2;
      if (m.PassDistance > ytg + 15) m.PassDistance = ytg + 15;
    } else if (play == 30 || play == 31) {
      m.PassDepth = 0.1f + 0.4f * Rnd();
      m.PassDistance = Exp(m.PassDepth) * deep;
    } else if (play >= 32 && play <= 35) {
      m.PassDepth = 0.5f + 0.07f * Rnd();
      if (ytg < 10) m.PassDepth = 0.5f;
      m.PassDistance = Exp(0.5f + 0.35f * Rnd()) * deep + 3.0f;
    } else {  // 38: the spike or the throw-away
      m.PassDistance = 0;
      m.Incomplete = 1;
      spike = true;
    }

    float p = 0, interception_limit = 0;
    if (!spike) {
      if (m.PassDistance > ytg + 10) m.Incomplete = 1;
      p = Rnd();
      float incompletion_chance = Exp(1.5f * m.PassDepth) * OffenceRating(m, kIncompletionFactor);
      if (incompletion_chance > p) m.Incomplete = 1;
      if (ytg < 10) m.CoverageFactor = 1.1f;
      interception_limit = Exp(m.PassDepth) * OffenceRating(m, kInterceptionFactor) * m.CoverageFactor / 1.1f +
                           incompletion_chance;
    }

    if (m.Incomplete == 1) {
      m.ClockStopped = 1;
      m.PlayResult = "PASS";
      m.YardsAfterCatch = 0;
    } else if (p > interception_limit) {
      m.Completed = 1;
      m.PlayResult = "PASS";
      if (In(play, {36, 37})) {
        m.YardsAfterCatch = -8.0f * Log(Rnd());
      } else if (play > 49) {
        m.YardsAfterCatch = -15.0f * Log(Rnd());
      } else if (Rnd() > 0.6f) {
        m.YardsAfterCatch = -4.0f * Log(Rnd());
      } else {
        m.YardsAfterCatch = 0;
      }
      bool breakaway = Rnd() > 0.6f;
      if (breakaway && m.YardsAfterCatch > 20) m.YardsAfterCatch = m.YardsAfterCatch - 30.0f * Log(Rnd());
      if (m.PassDistance > ytg) m.YardsAfterCatch = 0;
      if (m.YardsAfterCatch + m.PassDistance > ytg) m.YardsAfterCatch = ytg - m.PassDistance + 5;
      m.PassGain = m.PassDistance + m.YardsAfterCatch;
      bool toward_high_y = In(play, {35, 45, 55});
      bool toward_low_y = In(play, {34, 44, 54});
      bool near_sideline = m.Possession == 1
                               ? ((m.BallY > 190 && toward_high_y) || (m.BallY < 170 && toward_low_y))
                               : ((m.BallY > 190 && toward_low_y) || (m.BallY < 170 && toward_high_y));
      // One draw, made only for a sideline route caught near that sideline.
      if (near_sideline && Rnd() > 0.35f) m.WentOutOfBounds = 1;
    } else {
      m.Intercepted = 1;
      m.PlayResult = "INT";
      if (In(play, {36, 37})) {
        m.ReturnYards = 10.0f - 30.0f * Log(Rnd());
      } else if (play == 34 || play == 35) {
        m.ReturnYards = 10.0f - 10.0f * Log(Rnd());
      } else {
        m.ReturnYards = -OffenceRating(m, kInterceptionReturnAverage) * Log(Rnd());
        bool breakaway = Rnd() > 0.6f;
        if (breakaway && m.ReturnYards > 20) m.ReturnYards = m.ReturnYards - 30.0f * Log(Rnd());
      }
      float to_passer_goal = (100 - ytg) + m.PassDistance;
      if (m.ReturnYards > to_passer_goal) m.ReturnYards = to_passer_goal + 5;
    }
  }

  // The animation settles an interception out of bounds or beyond the end line (a plain
  // incompletion) and one in the defending team's end zone (a touchback).
  AnimatePass(m, m.BallX, m.BallY, m.BallNewX, m.BallNewY, m.OffensePlay, m.PassDistance);

  if (m.Sacked == 1) {
    Say(7, 28, 13, " SACK!!    ");
    Buzz(m);
  }
  Say(7, 42, 14, m.PlayMessage);
  m.PlayMessage = "            ";
  screen::SetColor(15);
}

void FumbleTest(MatchState& m) {
  const float rate = OffenceRating(m, kFumbleRate);
  float f = Rnd();
  m.FumblePending = (1.15f * rate > f || (m.Sacked == 1 && 5.0f * rate > f)) ? 1.0f : 0.0f;
  if (m.OffensePlay == 38 || m.Incomplete == 1 || m.Intercepted == 1) m.FumblePending = 0;
}

}  // namespace match
