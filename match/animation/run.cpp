#include "match/animation/run.h"

#include <cmath>

#include "match/animation/figures.h"
#include "match/animation/walk.h"
#include "match/state/geometry.h"
#include "screen/services.h"

namespace match {

namespace {

// Per-direction constants. The team 1 form attacks toward larger x; the team 2 form is its
// mirror (x and y movements reversed) with its own holes and tacklers and a shorter step-up.
struct RunForm {
  int offense;     // the carrying team
  int defense;
  float dir;       // +1 toward larger x
  float ys;        // +1: the team 1 form's y movements, -1 mirrored
  float qb_step;   // how far behind the ball the quarterback steps up to take it
  float ball_dx;   // the carried ball beside the carrier
  float sweep_ball_dx;
};

constexpr RunForm kForms[2] = {
    {1, 2, 1.0f, 1.0f, 13.0f, 2.0f, 6.0f},
    {2, 1, -1.0f, -1.0f, 10.0f, 0.0f, -4.0f},
};

enum class Kind { kHandoff, kDraw, kDive, kPitch };

struct RunPlan {
  const RunForm* form = nullptr;
  int play = 0;
  Kind kind = Kind::kHandoff;
  bool motion = false;        // pre-snap motion (22, 24, 26)
  bool reverse = false;       // 28
  bool sweep = false;         // 25, 26 (ball carried wide)
  int carrier = 2;
  int tackler[3] = {1, 1, 1};
  float side = 1;             // +1 toward larger y in the team 1 form's sense
  float pitch_side = 1;       // the side the pitch goes to
  float snap_x = 0, snap_y = 0;
  float target_x = 0;
  float length = 0;
  float end_x = 0, end_y = 0;
  bool long_run = false;
  RunDown chase;
  bool flag = false;
  Squad start;
};

// The hole (end y) and the three tacklers of a play in a form; makes the hole's draw.
void ChooseHole(RunPlan& p, const MatchState& m) {
  const bool t1 = p.form->offense == 1;
  const float y = p.snap_y;
  const bool oob = m.WentOutOfBounds == 1;
  auto set_tacklers = [&](int a, int b, int c) {
    p.tackler[0] = a;
    p.tackler[1] = b;
    p.tackler[2] = c;
  };
  switch (p.play) {
    case 29:
      p.carrier = 2;
      p.kind = Kind::kDive;
      p.end_y = t1 ? y + (0.5f - screen::Rnd()) * 10 : y + (1 - screen::Rnd()) * 20;
      set_tacklers(1, 3, 5);
      p.side = 1;
      break;
    case 27:
      p.carrier = 1;
      p.kind = Kind::kDraw;
      p.end_y = y + (1 - screen::Rnd()) * 10;
      if (t1) set_tacklers(1, 3, 5); else set_tacklers(3, 1, 5);
      p.side = 1;
      break;
    case 22:
    case 24: {
      const float base = p.play == 22 ? 10.0f : 20.0f;
      const float spread = screen::Rnd() * base;
      p.end_y = t1 ? y - (base + spread) : y + (base + spread);
      set_tacklers(1, 2, 3);
      p.side = -1;
      break;
    }
    case 21:
    case 23: {
      const float base = p.play == 21 ? 10.0f : 20.0f;
      const float spread = screen::Rnd() * base;
      p.end_y = t1 ? y + (base + spread) : y - (base + spread);
      if (t1) set_tacklers(3, 7, 1); else set_tacklers(7, 3, 1);
      p.side = 1;
      break;
    }
    case 26:
      p.kind = Kind::kPitch;
      p.sweep = true;
      p.end_y = t1 ? (oob ? 105.0f : y - 40) : (oob ? 252.0f : y + 40);
      if (t1) set_tacklers(2, 1, 3); else set_tacklers(1, 2, 3);
      p.side = -1;
      p.pitch_side = -1;
      break;
    case 25:
      p.kind = Kind::kPitch;
      p.sweep = true;
      p.end_y = t1 ? (oob ? 252.0f : y + 40) : (oob ? 105.0f : y - 40);
      set_tacklers(7, 3, 1);
      p.side = 1;
      p.pitch_side = 1;
      break;
    case 28:
      p.kind = Kind::kPitch;
      p.reverse = true;
      p.carrier = 3;
      p.end_y = t1 ? (oob ? 105.0f : y - 50) : (oob ? 250.0f : y + 40);
      set_tacklers(2, 1, 3);
      p.side = -1;
      p.pitch_side = 1;
      break;
    default:
      screen::Fatal("AnimateRun: play " + std::to_string(p.play) + " is not a run (21..29)");
  }
  p.motion = p.play == 22 || p.play == 24 || p.play == 26;
}

// The whole movement of the play; frames on the stage when one is given.
void RunMotion(const MatchState& m, const RunPlan& p, Squad& q, Stage* stage) {
  const RunForm& f = *p.form;
  const float o = static_cast<float>(f.offense), d = static_cast<float>(f.defense);
  const float sx = p.snap_x, sy = p.snap_y;
  const float dir = f.dir, ys = f.ys;
  const float carrier = static_cast<float>(p.carrier);
  const float t1st = static_cast<float>(p.tackler[0]), t2nd = static_cast<float>(p.tackler[1]),
              t3rd = static_cast<float>(p.tackler[2]);
  Pose qb_pose = Pose::kA;
  auto hands = [&](float team, float slot) {
    q.ball_x = q.X(team, slot) + f.ball_dx;
    q.ball_y = q.Y(team, slot) + 4;
  };
  // RunFrame: one frame of the run, the ball at the carrier.
  auto frame = [&](float seconds, bool qb_in_pose) {
    if (!stage) return;
    Look look;
    if (qb_in_pose) look.Put(o, 1, qb_pose);
    look.Ball(ImageId::kBallImage, q.ball_x, q.ball_y);
    stage->FrameWait(q, look, seconds);
  };

  if (stage) stage->Wait(0.5f);
  q.Commit();

  // 3. Pre-snap, then the quarterback takes the snap.
  BeforeSnap(q, o, p.motion, stage);
  q.X(o, 1) = sx - f.qb_step * dir;
  hands(o, 1);
  q.Commit();
  frame(0, false);

  // 4.-6. The first phase.
  if (p.kind != Kind::kPitch) {
    float qb_x = q.StartX(o, 1), qb_y = q.StartY(o, 1);
    float c2x = q.StartX(o, 2), c2y = q.StartY(o, 2);
    bool blockers_out = false;
    switch (p.play) {
      case 29:
        qb_pose = Pose::kD;
        qb_y = q.StartY(o, 1) + 3;
        q.StartY(o, 1) = qb_y;  // shown 3 pixels lower while he hands off
        c2x = sx - 17 * dir;
        c2y = sy - 6 * ys;
        break;
      case 27:
        qb_y = sy - 3 * ys;
        qb_x = sx - 20 * dir;
        break;
      case 22:
      case 24:
        qb_pose = f.offense == 1 ? Pose::kC : Pose::kB;
        qb_x = sx - 15 * dir;
        qb_y = sy - (p.play == 22 ? 7.0f : 14.0f) * ys;
        c2x = sx - 17 * dir;
        c2y = sy - (p.play == 22 ? 11.0f : 17.0f) * ys;
        blockers_out = true;
        break;
      default:  // 21, 23
        qb_pose = f.offense == 1 ? Pose::kB : Pose::kC;
        qb_x = sx - 15 * dir;
        qb_y = sy + (p.play == 21 ? 6.0f : 12.0f) * ys;
        c2x = sx - 17 * dir;
        c2y = sy + (p.play == 21 ? 10.0f : 16.0f) * ys;
        blockers_out = true;
        break;
    }
    Frames(10, m.AnimSpeed, stage, [&](float c) {
      LineSurge(q, o, c);
      q.Lerp(o, 1, qb_x, qb_y, c, 10);
      q.Lerp(o, 2, c2x, c2y, c, 10);
      if (blockers_out) {
        q.Offset(o, 3, 2 * c * dir, 0);
        q.Offset(o, 7, 2 * c * dir, 0);
      }
      if (p.play == 29) {
        q.ball_x = sx - 15 * dir;
        q.ball_y = sy;
      } else {
        hands(o, 1);
      }
      frame(0.075f, true);
    });
    q.Commit();
  } else {
    qb_pose = p.play == 26 ? (f.offense == 1 ? Pose::kC : Pose::kB) : (f.offense == 1 ? Pose::kB : Pose::kC);
    q.StartY(o, 1) = sy + (p.play == 26 ? -5.0f : 2.0f) * ys;
    q.Y(o, 1) = q.StartY(o, 1);
    const float pitch_y = sy + 20 * p.pitch_side * ys;
    const float ball_x0 = q.X(o, 1) + f.ball_dx, ball_y0 = q.Y(o, 1) + 4;
    const float s3x = p.reverse ? sx - 25 * dir : sx - 20 * dir;
    const float s3y = p.reverse ? sy + 20 * ys : q.StartY(o, 3);
    const float n = 20;
    Frames(n, m.AnimSpeed + 1, stage, [&](float c) {
      LineSurge(q, o, c);
      q.Lerp(o, 2, sx - 24 * dir, pitch_y, c, n);
      q.Lerp(o, 3, s3x, s3y, c, n);
      q.Offset(o, 7, 30 * dir * Fraction(c, n), 0);
      // The defenders shade toward the side of the hole (on the reverse that is away from
      // the pitch, and they come back the other way when the ball is handed round).
      q.Offset(d, t3rd, -12 * dir * Fraction(c, n), 10 * p.side * ys * Fraction(c, n));
      q.Offset(d, t1st, 0, 15 * p.side * ys * Fraction(c, n));
      q.Offset(d, t2nd, 0, 20 * p.side * ys * Fraction(c, n));
      const float bx = sx - 22 * dir, by = pitch_y + 4;
      q.ball_x = ball_x0 + (bx - ball_x0) * Fraction(c, n);
      q.ball_y = ball_y0 + (by - ball_y0) * Fraction(c, n);
      frame(0.055f, true);
    });
    q.Commit();
    if (p.reverse) {
      const float s2x = q.StartX(o, 2);
      Frames(n, m.AnimSpeed, stage, [&](float c) {
        const float k = Fraction(c, n);
        q.Lerp(o, 2, q.StartX(o, 2), sy + 30 * p.pitch_side * ys, c, n);
        q.Lerp(o, 3, s2x + 5 * dir, sy - 26 * p.pitch_side * ys, c, n);
        q.Offset(o, 7, 30 * dir * k, 0);
        q.Offset(d, t3rd, 12 * dir * k, -20 * p.side * ys * k);
        q.Offset(d, t1st, 0, -20 * p.side * ys * k);
        if (c < n / 2) {
          q.ball_x = q.X(o, 2) + f.ball_dx;
          q.ball_y = q.Y(o, 2) + 4;
        } else {
          hands(o, 3);
        }
        frame(0.055f, true);
      });
      q.Commit();
    }
  }

  // 7. The run.
  const float tx = p.target_x, ey = p.end_y;
  const float bdx = p.sweep ? f.sweep_ball_dx : f.ball_dx;
  float t2x, t2y;
  if (p.long_run) {
    t2x = tx - 20 * dir;
    t2y = p.reverse ? ey + 20 * ys : ey - 20 * ys;
  } else {
    t2x = p.reverse ? tx + 4 * dir : tx - 4 * dir;
    t2y = p.reverse ? ey + 4 * ys : ey - 4 * ys;
  }
  const float t1y = p.reverse ? ey + 2 * ys : ey;
  const bool handoff = p.kind != Kind::kPitch;
  Frames(p.length, 3 + m.AnimSpeed, stage, [&](float c) {
    const float k = Fraction(c, p.length);
    LineSurge(q, o, c);
    q.Lerp(o, carrier, tx, ey, c, p.length);
    q.Lerp(d, t1st, tx, t1y, c, p.length);
    q.Lerp(d, t2nd, t2x, t2y, c, p.length);
    if (handoff) {
      if (p.carrier != 3) q.Offset(o, 3, 20 * dir * k, 0);
      q.Offset(o, 7, 20 * dir * k, 0);
      if (t1st != 7 && t2nd != 7) q.Offset(d, 7, -6 * dir * k, 20 * p.side * ys * k);
    } else if (p.sweep) {
      q.Lerp(o, 3, sx + 40 * dir, q.StartY(o, 3), c, p.length);
    } else {
      q.Offset(o, 2, 20 * dir * k, 20 * p.pitch_side * ys * k);
    }
    q.ball_x = q.X(o, carrier) + bdx;
    q.ball_y = q.Y(o, carrier) + 4;
    frame(0.055f, p.carrier != 1);
  });

  // 8. Everyone committed and drawn in the ordinary frame.
  q.Commit();
  if (stage) stage->Frame(q, Look());

  // 9. The chase of a long run.
  if (p.long_run) {
    RunDownAndTackle(q, p.chase, stage);
    q.Commit();
  }

  // 10. The tackle.
  if (stage) stage->ToneSeconds(500, 0.05f);
  q.Commit();
}

}  // namespace

void AnimateRun(MatchState& m, float& snap_x, float& snap_y, float& end_x, float& end_y, float& yards) {
  const int offense = screen::Round(m.Possession, "AnimateRun Possession");
  if (offense != 1 && offense != 2) screen::Fatal("AnimateRun: Possession is not 1 or 2");
  RunPlan p;
  p.form = &kForms[offense - 1];
  const float dir = p.form->dir;
  p.play = screen::Round(m.OffensePlay, "AnimateRun OffensePlay");
  p.snap_x = snap_x;
  p.snap_y = snap_y;

  // Decide. 2. The length of the run.
  float base = 20;
  if (p.play == 25 || p.play == 26 || p.play == 28) base = m.WentOutOfBounds == 1 ? 70.0f : 30.0f;
  if (p.play == 27) base = 15;
  float ex = end_x;
  if (yards > 20) {
    p.long_run = true;
    p.target_x = snap_x + 80 * dir;
    p.length = 40 + base;
    ex = snap_x + 4 * yards * dir;
  } else {
    p.target_x = snap_x + (4 * yards - 4) * dir;
    p.length = 2 * static_cast<float>(screen::Round(yards, "AnimateRun yards")) + base;
  }
  // Every carrier ends inside the end lines.
  ex = LimitToField(ex);
  p.end_x = ex;

  // 4. The hole and the tacklers (the animation's first draw).
  ChooseHole(p, m);

  // 9. The chase's own draw (the second).
  if (p.long_run) {
    const float chase_steps =
        2 * static_cast<float>(screen::Round(yards - 20, "AnimateRun chase")) + 10;
    const float slot2 = offense == 2 ? static_cast<float>(p.carrier) : static_cast<float>(p.tackler[1]);
    const float slot1 = offense == 1 ? static_cast<float>(p.carrier) : static_cast<float>(p.tackler[1]);
    p.chase = PlanRunDown(m, p.end_x, p.end_y, chase_steps, slot2, slot1, m.Possession);
  }
  p.flag = m.PenaltyYards > 0 || m.OffsettingPenalties == 1;

  // Write down what was decided.
  end_x = p.end_x;
  end_y = p.end_y;
  m.CarrierSlot = static_cast<float>(p.carrier);
  m.TacklerSlot = static_cast<float>(p.tackler[0]);
  // Fix: the flag's place is recorded where it is put.
  if (p.flag) m.PenaltyFlagX = snap_x;
  p.start = Squad::From(m);
  DecideThenShow(m, p.start, [&](Squad& q, Stage* stage) { RunMotion(m, p, q, stage); });
  if (p.flag) Show(m, kFlagItem, ImageId::kPenaltyFlag, snap_x, 110);
}

}  // namespace match
