// The kick-off play: the banner, the line-up with the onside window, the kick's draws, the
// flight and return (through the kick-off animation), a fumble and a foul on the return, and
// the return's statistics.
#include "match/rules/kick_off.h"

#include <algorithm>
#include <cmath>

#include "match/animation/figures.h"
#include "match/animation/kicks.h"
#include "match/field/field.h"
#include "match/penalties/penalties.h"
#include "match/rules/fumble.h"
#include "match/state/geometry.h"
#include "screen/services.h"

namespace match {

namespace {

// Formation targets of the kick-off, slots 1..7 (slot 1 the kicker and the deep returner).
void SetKickOffTargets(MatchState& m, float ball_x, float ball_y, float kicking_team) {
  const float cover_dy[6] = {60, -63, 40, -43, 23, -20};
  const float receive_dy[6] = {30, -35, 45, -50, 15, -20};
  if (kicking_team == 1) {
    m.FormX(1, 1) = ball_x - 6;
    m.FormY(1, 1) = ball_y - 5;
    m.FormX(2, 1) = 500;
    m.FormY(2, 1) = ball_y;
    for (int slot = 2; slot <= 7; ++slot) {
      m.FormX(1, slot) = ball_x - 24;
      m.FormY(1, slot) = ball_y + cover_dy[slot - 2];
      m.FormX(2, slot) = slot <= 3 ? ball_x + 116 : ball_x + 40;
      m.FormY(2, slot) = ball_y + receive_dy[slot - 2];
    }
  } else {
    m.FormX(2, 1) = ball_x + 4;
    m.FormY(2, 1) = ball_y;
    m.FormX(1, 1) = 140;
    m.FormY(1, 1) = ball_y;
    for (int slot = 2; slot <= 7; ++slot) {
      m.FormX(2, slot) = ball_x + 20;
      m.FormY(2, slot) = ball_y + cover_dy[slot - 2];
      m.FormX(1, slot) = slot <= 3 ? ball_x - 120 : ball_x - 45;
      m.FormY(1, slot) = ball_y + receive_dy[slot - 2];
    }
  }
}

// The teams move into place. The onside window is open while this runs.
void MoveIntoPlace(const MatchState& m, Squad& s, float kicking_team, bool line_up, Stage* st) {
  auto glide = [&](float f, float frames) {
    for (int t = 1; t <= 2; ++t) {
      for (int slot = 1; slot <= 7; ++slot) {
        s.Lerp(static_cast<float>(t), static_cast<float>(slot), m.FormX(t, slot), m.FormY(t, slot), f,
               frames);
      }
    }
  };
  auto square = [&](int column) {
    if (st == nullptr) return;
    screen::SetColor(13);
    screen::Locate(5, column);
    screen::PrintText(screen::Chr(254));
  };
  if (line_up) {
    if (st != nullptr) st->Frame(s, Look::Nobody());
    for (int slot = 1; slot <= 7; ++slot) {
      float fs = static_cast<float>(slot);
      s.Set(1, fs, 244 + 16 * fs, 110);
      s.Set(2, fs, 244 + 16 * fs, 247);
    }
    if (st != nullptr) {
      st->Frame(s, Look());
      st->Wait(2);
      st->Frame(s, Look::Nobody());
    }
    s.Commit();
    // Every frame is worked out from the start: without a stage the last one is enough.
    for (int f = st != nullptr ? 0 : 27; f <= 27; ++f) {
      if (f % 3 == 0) square(62 + f / 3);
      glide(static_cast<float>(f), 27);
      if (st != nullptr) {
        st->FrameWait(s, Look(), 0.1f);
        st->Frame(s, Look::Nobody());
      }
    }
  } else {
    if (st != nullptr) st->Wait(1);
    s.Commit();
    if (st != nullptr) st->Frame(s, Look());
    const Pose running = kicking_team == 1 ? Pose::kC : Pose::kB;
    for (int f = st != nullptr ? 0 : 72; f <= 72; ++f) {
      if (f % 8 == 0) square(62 + f / 8);
      glide(static_cast<float>(f), 72);
      if (st != nullptr) {
        Look look;
        for (int t = 1; t <= 2; ++t) {
          for (int slot = 1; slot <= 7; ++slot) {
            look.Put(static_cast<float>(t), static_cast<float>(slot), running);
          }
        }
        st->FrameWait(s, look, 0.075f);
      }
    }
  }
  s.Commit();
  if (st != nullptr) st->Frame(s, Look());
}

}  // namespace

float KickOffDraws(MatchState& m, float ball_x, float ball_y, float& ball_new_y,
                   float kicking_team) {
  m.KickDistance = 50 + 25 * screen::Rnd();
  // Quirk: the return is drawn from the kicking team's return rating (reduced by 9 when the
  // match was read, so 9 + the reduced mean gives the stored mean).
  // Fix: a rating below 0 would make the return shorter than 9 yards or negative (and run the
  // clock backwards); it counts as 0.
  const float mean = std::max(0.0f, m.TeamRating(kicking_team, kKickoffReturnAverage));
  m.KickoffReturnYards = 9 - std::log(screen::Rnd()) * mean;
  // The breakaway draw is taken whether or not the return is long enough for it.
  if (screen::Rnd() < 0.1f && m.KickoffReturnYards > 30) {
    m.KickoffReturnYards = m.KickoffReturnYards - 50 * std::log(screen::Rnd());
  }
  if (m.KickoffReturnYards > 102) m.KickoffReturnYards = 102;
  if (m.SafetyKick == 1) {
    const float r = m.TeamRating(kicking_team, kPuntFactor);
    m.KickDistance = screen::Rnd() * r + r + 10;
  }
  float spread = 100;
  if (screen::Rnd() > 0.5f) spread = 160;
  if (m.OnsideKick == 1) {
    m.KickDistance = 8 + 10 * screen::Rnd();
    m.KickoffReturnYards = 0;
    spread = 100;
  }
  ball_new_y = ball_y + (screen::Rnd() - 0.5f) * spread;
  // Fix: measured from the real kicking spot (the 35 moved by a penalty, or the 20 of the free
  // kick after a safety), not always from 65 yards out less the penalty.
  const float kick_from_goal = YardsToGoalFrom(kicking_team, ball_x);
  return kick_from_goal - m.KickDistance;
}

void KickOffPlay(MatchState& m, float& ball_x, float& ball_y, float& ball_new_x, float& ball_new_y,
                 float& kicking_team, float& receiving_team, bool line_up) {
  m.KickoffOutOfBounds = 0;
  screen::SetColor(15);
  screen::Locate(3, 62);
  screen::PrintText("ZENTA       ");
  screen::Locate(4, 60);
  screen::PrintText("  KORVANE     ");
  screen::Sound(800, m.SoundLength);
  m.OnsideAllowed = 1;
  ball_y = 180;

  if (kicking_team == 1) {
    ball_x = m.SafetyKick == 1 ? 199.0f : 259 + 4 * m.KickoffPenaltyYards;
  } else {
    ball_x = m.SafetyKick == 1 ? 439.0f : 379 - 4 * m.KickoffPenaltyYards;
  }
  SetKickOffTargets(m, ball_x, ball_y, kicking_team);

  {
    const Squad start = Squad::From(m);
    Squad end = start;
    MoveIntoPlace(m, end, kicking_team, line_up, nullptr);
    end.Store(m);
    if (screen::DrawingEnabled()) {
      Squad shown = start;
      Stage stage(m, m.Ledger);
      MoveIntoPlace(m, shown, kicking_team, line_up, &stage);
    }
  }
  m.OnsideAllowed = 0;
  screen::Sound(800, m.SoundLength);

  const float landing_from_goal = KickOffDraws(m, ball_x, ball_y, ball_new_y, kicking_team);
  const float dir = kicking_team == 1 ? 1.0f : -1.0f;
  ball_new_x = ball_x + dir * 4 * static_cast<float>(screen::Round(m.KickDistance, "KickDistance"));
  if ((kicking_team == 1 && ball_new_x > 527) || (kicking_team == 2 && ball_new_x < 111)) {
    m.KickoffReturnYards = 0;
  }
  AnimateKickOff(m, ball_x, ball_y, ball_new_x, ball_new_y, m.KickDistance, m.KickoffReturnYards);
  if (screen::DrawingEnabled()) ShowAllFigures(m);

  if (m.KickoffReturnYards == 0) return;

  if (m.FumblePending == 1) {
    std::swap(kicking_team, receiving_team);
    ResolveFumble(m, ball_new_x, kicking_team, receiving_team, m.CarrierSlot, m.TacklerSlot,
                  m.FumbleLost);
    ball_new_x = ball_new_x + (kicking_team == 1 ? 4.0f : -4.0f) * m.FumbleYards;
    if (m.FumbleLost == 1) {
      DrawDriveChart(m, m.DriveChartY);
      return;
    }
    std::swap(kicking_team, receiving_team);
  }

  DrawDriveChart(m, m.DriveChartY);
  const float x0 = static_cast<float>(
      screen::Round(ball_x + 4 * dir * m.KickDistance, "kick-off bar"));
  const float x1 = x0 - 4 * dir *
                            static_cast<float>(screen::Round(m.FumbleYards + m.KickoffReturnYards,
                                                             "kick-off bar"));
  screen::FillBox(x0, m.DriveChartY, x1, m.DriveChartY + 2, 1);

  // The return foul's yards are left in PenaltyYards (no other foul is drawn on a kick-off), so
  // the play log shows them.
  ReturnFoul(m, ball_new_x, kicking_team, receiving_team, m.PenaltyYards);
  if (m.PenaltyYards > 0) {
    m.KickoffReturnYards = m.YardsToGoal - landing_from_goal;
  }
  // A return that would pass the kicking team's goal line ends on it.
  if (m.KickoffReturnYards + landing_from_goal > 100) {
    m.KickoffReturnYards = 100 - landing_from_goal;
  }

  m.TeamStats(receiving_team, kReturns) += 1;
  m.TeamStats(receiving_team, kReturnYards) += m.KickoffReturnYards;
  if (m.KickoffReturnYards > m.TeamStats(receiving_team, kLongestReturn)) {
    m.TeamStats(receiving_team, kLongestReturn) = m.KickoffReturnYards;
  }
}

}  // namespace match
