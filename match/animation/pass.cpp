// The pass play's animation, decide then show: the drop, the routes of both teams, the
// coverage, the throw, the catch or interception and the run after it: one play from the snap
// to the tackle, with the route tables of both directions.
#include "match/animation/pass.h"

#include <cmath>

#include "match/animation/figures.h"
#include "match/animation/walk.h"
#include "match/state/geometry.h"
#include "screen/services.h"

namespace match {

namespace {

struct Mark {
  int slot;
  float dx, dy;
};

// One row of a route table (offsets in pixels from the snap).
struct Route {
  int codes[3];
  int target;          // the target receiver and the defender covering him share the slot
  float route_dy;      // routeY = snapY + route_dy (+ jitter)
  float jitter;        // 0, or the width of the draw: + (RND - 0.5) x jitter
  float catch_dy;      // catchY = snapY + catch_dy
  float catch_oob;     // catchY when out of bounds (0: no such rule)
  float safety_dy;
  Mark receiver_a, receiver_b, defender_a, defender_b;
};

constexpr Route kTeam2Routes[] = {
    {{35, 45, 55}, 3, -30, 5, -50, 103, -10, {2, -30, 30}, {7, -60, 20}, {2, -40, 24}, {7, -70, 24}},
    {{31, 38, 0}, 7, -20, 5, 10, 0, 0, {2, -30, 30}, {3, -60, -40}, {2, -20, 24}, {3, -70, -35}},
    {{33, 43, 53}, 7, -20, 0, -20, 0, -5, {2, -30, 30}, {3, -60, -50}, {2, -40, 20}, {3, -70, -34}},
    {{37, 0, 0}, 2, -32, 0, -40, 0, -15, {7, -40, -20}, {3, -60, -30}, {7, -50, -20}, {3, -70, -34}},
    {{36, 0, 0}, 2, 32, 0, 40, 0, 15, {7, -40, 20}, {3, -50, 10}, {7, -50, 24}, {3, -60, 14}},
    {{30, 0, 0}, 2, 20, 5, 0, 0, 5, {7, -60, -20}, {3, -60, 40}, {7, -70, -16}, {3, -70, 36}},
    {{32, 0, 0}, 3, 26, 5, 0, 0, 5, {2, -30, 30}, {7, -60, -30}, {2, -40, 24}, {7, -70, -24}},
    {{34, 44, 54}, 3, 26, 5, 50, 250, 10, {2, -30, 10}, {7, -60, -30}, {2, -40, 16}, {7, -70, -32}},
    {{42, 52, 0}, 3, 26, 5, 0, 0, 0, {2, -30, 30}, {7, -60, -30}, {2, -40, 24}, {7, -70, -30}},
    {{60, 0, 0}, 3, 26, 5, 0, 0, 0, {2, -240, 10}, {7, -240, -10}, {2, -230, 16}, {7, -250, -10}},
};

constexpr Route kTeam1Routes[] = {
    {{35, 45, 55}, 3, 34, 5, 50, 252, 10, {2, 30, -30}, {7, 60, -10}, {2, 40, -24}, {7, 70, -16}},
    {{31, 38, 0}, 7, 17, 5, -10, 0, 0, {2, 30, -30}, {3, 60, 40}, {2, 40, -24}, {3, 70, 35}},
    {{33, 43, 53}, 7, 20, 0, 20, 0, 5, {2, 30, -20}, {3, 60, 50}, {2, 40, -14}, {3, 70, 34}},
    {{37, 0, 0}, 2, 30, 0, 40, 0, 15, {7, 35, 20}, {3, 50, 30}, {7, 45, 24}, {3, 60, 24}},
    {{36, 0, 0}, 2, -30, 0, -40, 0, -15, {7, 40, -20}, {3, 50, -10}, {7, 50, -26}, {3, 60, -12}},
    {{30, 0, 0}, 2, -20, 5, 0, 0, -5, {7, 60, 20}, {3, 60, 40}, {7, 60, 22}, {3, 70, 36}},
    {{32, 0, 0}, 3, -30, 5, 0, 0, -5, {2, 30, -30}, {7, 60, 40}, {2, 40, -24}, {7, 70, 35}},
    {{34, 44, 54}, 3, -30, 10, -50, 105, -10, {2, 30, -10}, {7, 60, 40}, {2, 40, -16}, {7, 70, 34}},
    {{42, 52, 0}, 3, -30, 5, 0, 0, 0, {2, 30, -20}, {7, 60, 40}, {2, 40, -16}, {7, 70, 34}},
    {{60, 0, 0}, 3, -30, 5, 0, 0, 0, {2, 230, -10}, {7, 240, 10}, {2, 240, -12}, {7, 250, 12}},
};

// Per-direction constants. M is +1 in the team 2 form (attacking toward smaller x) and -1 in
// the team 1 form: the team 1 form negates the team 2 form's x offsets, and its drop-back and
// pocket y movements, except where it has constants of its own (below and in its route table).
struct PassForm {
  int offense, defense;
  float M;
  const Route* routes;
  bool fixed_dropback_step;     // team 1: the drop-back steps by 3 whatever AnimSpeed
  float receiver_catch_dx;      // where the target receiver runs to, from catchX
  float ball_target_dx;         // the ball's target from catchX on a pass that is not picked off
  float safety_flight_dx;       // the safety's run in the flight, from catchX
  float beaten_cover_dx, beaten_safety_dx;
  float int_catch_limit;        // catchX is raised (team 2) / lowered (team 1) to this first
  float safety_int_ball_dx, cover_int_ball_dx;
  float safety_spot_dx, cover_spot_dx;
  float end_line_x, goal_line_x;  // of the defending team, in the attack's direction
  float touchback_x;
  float return_max_y;
  bool cover_int_at_ball;       // team 2: the covering defender runs to the ball's target
  float cover_int_dx;           // team 1: ... to catchX + this
  float catch_limit;            // catchX and routeX stay on this side (59 / 579)
  float ball_target_limit;      // 30 / 579
  float ball_dx;                // the ball in the quarterback's hands
};

constexpr PassForm kTeam1Form = {
    1, 2, -1.0f, kTeam1Routes, true, -4, -5, 16, -40, -30, 529, 16, -8, 8, -8,
    kRightEndLine, kRightGoalLine, 439, 252, false, -8, 579, 579, 2,
};
constexpr PassForm kTeam2Form = {
    2, 1, 1.0f, kTeam2Routes, false, 0, 0, -20, 40, 20, 73, -20, 6, -14, 6,
    kLeftEndLine, kLeftGoalLine, 199, 250, true, 0, 59, 30, 0,
};

bool HasCode(const Route& r, int code) {
  return code != 0 && (r.codes[0] == code || r.codes[1] == code || r.codes[2] == code);
}

const Route& RouteFor(const PassForm& f, int play) {
  for (int i = 0; i < 10; ++i) {
    if (HasCode(f.routes[i], play)) return f.routes[i];
  }
  screen::Fatal("AnimatePass: play " + std::to_string(play) + " has no route");
}

enum class Outcome { kSackOrRun, kComplete, kIncomplete, kIntercepted, kVoided, kTouchback };

struct PassPlan {
  const PassForm* form = nullptr;
  const Route* route = nullptr;
  int play = 0;
  float snap_x = 0, snap_y = 0;
  float pass_yards = 0;
  bool motion = false;
  bool beaten_deep = false;
  bool sacked_text = false;
  float drift_y = 0;
  float route_x = 0, route_y = 0, catch_x = 0, catch_y = 0, safety_dy = 0;
  float dx_a = 0, dx_b = 0, dx_da = 0, dx_db = 0;  // after the deep-route rule
  float route_length = 0;
  Outcome outcome = Outcome::kIncomplete;
  // Sack or quarterback run.
  float sack_x = 0, sack_y = 0, sack_counts = 0;
  int sacker = 5;
  // The throw.
  bool thrown = false;
  bool intercept = false, safety_picks = false;
  float ball_tx = 0, ball_ty = 0;
  float int_catch_x = 0;
  // Completion.
  RunDown run_after;
  int tackler = 0;
  // Interception return.
  int returner = 0, pursuer_team = 0, pursuer = 0;
  float return_x = 0, return_y = 0, return_counts = 0;
  bool returned = false;
  // Flag.
  bool flag = false;
  float flag_x = 0;
  float end_x = 0, end_y = 0;
  Squad start;
};

Pose FlightPose(const PassForm& f, int play, float c, bool receiver) {
  const bool hook = play == 33 || ((play == 43 || play == 53) && c <= 15);
  if (hook) return receiver ? Pose::kD : Pose::kA;
  const bool b_plays = f.offense == 2 ? (play == 31 || play == 34) : (play == 30 || play == 32 || play == 35);
  const bool c_plays = f.offense == 2 ? (play == 30 || play == 32 || play == 35) : (play == 31 || play == 34);
  if (b_plays) return Pose::kB;
  if (c_plays) return Pose::kC;
  return receiver ? Pose::kA : Pose::kD;
}

void PassMotion(const MatchState& m, const PassPlan& p, Squad& q, Stage* stage) {
  const PassForm& f = *p.form;
  const float o = static_cast<float>(f.offense), d = static_cast<float>(f.defense);
  const float M = f.M, sx = p.snap_x, sy = p.snap_y;
  const Route& r = *p.route;
  const float target = static_cast<float>(r.target);
  auto qb_ball = [&] {
    q.ball_x = q.X(o, 1) + f.ball_dx;
    q.ball_y = q.Y(o, 1) + 4;
  };
  auto frame = [&](float seconds) {
    if (stage) stage->FrameWait(q, Look().Ball(ImageId::kBallImage, q.ball_x, q.ball_y), seconds);
  };

  q.Commit();
  // 2. Pre-snap.
  BeforeSnap(q, o, p.motion, stage);

  // 3. Drop-back.
  const float drop_step = f.fixed_dropback_step ? 3.0f : 3 + m.AnimSpeed;
  Frames(30, drop_step, stage, [&](float c) {
    const float k = Fraction(c, 30);
    q.X(o, 1) = q.StartX(o, 1) + c * M;
    q.Y(o, 1) = q.StartY(o, 1) + (p.drift_y - q.StartY(o, 1)) * k;
    q.Offset(o, 3, -c * M, 0);
    q.Offset(o, 7, -c * M, 0);
    if (p.play == 36) {
      q.Offset(o, 2, -c / 7 * M, c / 2 * M);
    } else if (p.play == 37) {
      q.Offset(o, 2, -c / 7 * M, -c / 2 * M);
    } else {
      q.Offset(o, 2, -c / 2 * M, c * M);
    }
    q.Offset(d, 7, 0, -c / 3 * M);
    q.Offset(d, 2, -c / 2 * M, 0);
    q.Offset(d, 3, -c / 2 * M, 0);
    q.Offset(o, 4, p.play == 36 ? 0.0f : c / 2 * M, p.play == 36 ? c * M : 0.0f);
    q.Offset(o, 6, p.play == 37 ? 0.0f : c / 2 * M, p.play == 37 ? -c * M : 0.0f);
    q.Offset(o, 5, c / 3 * M, 0);
    q.Offset(d, 4, c / 2 * M, -c / 6 * M);
    q.Offset(d, 6, c / 2 * M, c / 6 * M);
    q.Offset(d, 5, c / 3 * M, 0);
    qb_ball();
    frame(0.075f);
  });
  q.Commit();
  if (stage && p.sacked_text) {
    stage->Print(7, 28, 13, " SACK??    ");
    stage->Tone(800, 1);
  }

  // 5. Routes.
  const float qbx = q.X(o, 1), qby = q.Y(o, 1);
  const float rec2x = q.StartX(o, 2);
  Frames(p.route_length, 4 + m.AnimSpeed, stage, [&](float c) {
    const float n = p.route_length;
    q.Lerp(o, target, p.route_x, p.route_y, c, n);
    q.Lerp(o, r.receiver_a.slot, sx + p.dx_a / 2, sy + r.receiver_a.dy / 2, c, n);
    q.Lerp(o, r.receiver_b.slot, sx + p.dx_b / 2, sy + r.receiver_b.dy / 2, c, n);
    q.Lerp(d, r.defender_a.slot, sx + p.dx_da / 2, sy + r.defender_a.dy / 2, c, n);
    q.Lerp(d, r.defender_b.slot, sx + p.dx_db / 2, sy + r.defender_b.dy / 2, c, n);
    q.Lerp(d, target, p.route_x - 6 * M, p.route_y + 6, c, n);
    if (p.play == 33) {
      q.Lerp(d, 1, p.route_x - 20 * M, p.route_y, c, n);
    } else {
      q.Lerp(d, 1, p.route_x - 30 * M, sy, c, n);
    }
    q.Lerp(o, 4, p.play == 36 ? rec2x - 8 * M : qbx - 4 * M, qby + 6 * M, c, n);
    q.Lerp(o, 6, p.play == 37 ? rec2x - 8 * M : qbx - 4 * M, qby - 6 * M, c, n);
    q.Lerp(o, 5, qbx - 8 * M, q.StartY(o, 5), c, n);
    q.Lerp(d, 4, qbx - 6 * M, qby + 4 * M, c, n);
    q.Lerp(d, 5, qbx - 10 * M, q.StartY(d, 5), c, n);
    q.Lerp(d, 6, qbx - 6 * M, qby - 4 * M, c, n);
    qb_ball();
    frame(0.075f);
  });
  q.Commit();

  if (p.outcome == Outcome::kSackOrRun) {
    // 6. Sack or quarterback run.
    const float sacker = static_cast<float>(p.sacker);
    Frames(p.sack_counts, 3, stage, [&](float c) {
      q.Lerp(o, 1, p.sack_x, p.sack_y, c, p.sack_counts);
      q.Lerp(d, sacker, p.sack_x, p.sack_y, c, p.sack_counts);
      qb_ball();
      frame(0.075f);
    });
    if (stage) {
      stage->Frame(q, Look());
      stage->ToneSeconds(500, 0.05f);
      if (p.flag) stage->ShowItem(kFlagItem, ImageId::kPenaltyFlag, p.flag_x, 110);
    }
    q.Commit();
    return;
  }

  // 6. The throw.
  {
    const float n = 2 * p.route_length;
    const float bx0 = q.X(o, 1) + f.ball_dx, by0 = q.Y(o, 1) + 4;
    const float rx = p.catch_x + f.receiver_catch_dx;
    float safety_x = p.catch_x + f.safety_flight_dx, safety_y = p.catch_y + p.safety_dy;
    float cover_x, cover_y;
    if (p.beaten_deep) {
      cover_x = p.catch_x + f.beaten_cover_dx;
      cover_y = p.catch_y + 6;
      safety_x = p.catch_x + f.beaten_safety_dx;
      safety_y = p.catch_y - 12;
    } else if (p.intercept) {
      cover_x = f.cover_int_at_ball ? p.ball_tx : p.int_catch_x + f.cover_int_dx;
      cover_y = p.catch_y;
    } else {
      cover_x = p.catch_x - 6 * M;
      cover_y = p.catch_y + 6;
    }
    const bool hook_go = p.play == 43 || p.play == 53;
    Frames(n, 5, stage, [&](float c) {
      if (hook_go) {
        if (c <= 20) {
          q.Set(o, target, q.StartX(o, target), q.StartY(o, target));
        } else {
          const float k = Fraction(c - 20, n - 20);
          const float x0 = q.StartX(o, target), y0 = q.StartY(o, target);
          q.Set(o, target, x0 + (rx - x0) * k, y0 + (p.catch_y - y0) * k);
        }
      } else {
        q.Lerp(o, target, rx, p.catch_y, c, n);
      }
      q.Lerp(o, r.receiver_a.slot, sx + p.dx_a, sy + r.receiver_a.dy, c, n);
      q.Lerp(o, r.receiver_b.slot, sx + p.dx_b, sy + r.receiver_b.dy, c, n);
      q.Lerp(d, r.defender_a.slot, sx + p.dx_da, sy + r.defender_a.dy, c, n);
      q.Lerp(d, r.defender_b.slot, sx + p.dx_db, sy + r.defender_b.dy, c, n);
      q.Lerp(d, 1, safety_x, safety_y, c, n);
      q.Lerp(d, target, cover_x, cover_y, c, n);
      const float k = Fraction(c, n);
      q.ball_x = bx0 + (p.ball_tx - bx0) * k;
      q.ball_y = by0 + (p.ball_ty - by0) * k;
      if (stage) {
        Look look;
        look.Put(o, target, FlightPose(f, p.play, c, true));
        look.Put(d, target, FlightPose(f, p.play, c, false));
        look.Put(d, r.defender_a.slot, Pose::kD).Put(d, r.defender_b.slot, Pose::kD);
        look.Ball(ImageId::kBallImage2, q.ball_x, q.ball_y);
        stage->FrameWait(q, look, 0.075f);
      }
    });
    if (stage) stage->Frame(q, Look());
    q.Commit();
  }

  // 7. Flag.
  if (stage && p.flag) stage->ShowItem(kFlagItem, ImageId::kPenaltyFlag, p.flag_x, 110);

  if (p.outcome == Outcome::kComplete) {
    // 8. The run after the catch.
    RunDownAndTackle(q, p.run_after, stage);
    if (stage) stage->ToneSeconds(500, 0.05f);
  } else if (p.outcome == Outcome::kIntercepted && p.returned) {
    // 9. The return.
    const float ret = static_cast<float>(p.returner);
    const float pt = static_cast<float>(p.pursuer_team), ps = static_cast<float>(p.pursuer);
    Frames(p.return_counts, 4, stage, [&](float c) {
      q.Lerp(d, ret, p.return_x, p.return_y, c, p.return_counts);
      q.Lerp(pt, ps, p.return_x - 4 * M, p.return_y, c, p.return_counts);
      q.ball_x = q.X(d, ret) + 2;
      q.ball_y = q.Y(d, ret) + 4;
      frame(0.075f);
    });
    if (stage) {
      stage->Frame(q, Look());
      stage->ToneSeconds(500, 0.05f);
    }
    q.Commit();
  }
  // 11.
  q.Commit();
}

}  // namespace

void AnimatePass(MatchState& m, float& snap_x, float& snap_y, float& end_x, float& end_y,
                 float& play, float& pass_yards) {
  const int offense = screen::Round(m.Possession, "AnimatePass Possession");
  if (offense != 1 && offense != 2) screen::Fatal("AnimatePass: Possession is not 1 or 2");
  PassPlan p;
  const PassForm& f = offense == 1 ? kTeam1Form : kTeam2Form;
  p.form = &f;
  const float M = f.M;
  p.play = screen::Round(play, "AnimatePass play");
  p.route = &RouteFor(f, p.play);
  const Route& r = *p.route;
  p.snap_x = snap_x;
  p.snap_y = snap_y;
  p.pass_yards = pass_yards;
  const float sx = snap_x, sy = snap_y;
  const int pl = p.play;

  // 1. Deep-route flag.
  p.beaten_deep = pass_yards > 40 &&
                  ((m.Completed == 1 && m.YardsAfterCatch + pass_yards > m.YardsToGoal) ||
                   m.Incomplete == 1);
  // 2. Pre-snap motion.
  p.motion = pl == 32 || pl == 34 || pl == 36 || pl == 42 || pl == 44 || pl == 52 || pl == 54;
  // 3. The quarterback's drift (the first draw).
  p.drift_y = sy;
  if (offense == 2) {
    if (pl == 34 || pl == 44 || pl == 54) p.drift_y = sy + screen::Rnd() * 30;
    if (pl == 35 || pl == 45 || pl == 55) p.drift_y = sy - screen::Rnd() * 30;
  } else {
    // Quirk: team 1's deep outs (54, 55) drop straight back and make no drift draw.
    if (pl == 34 || pl == 44) p.drift_y = sy - screen::Rnd() * 30;
    if (pl == 35 || pl == 45) p.drift_y = sy + screen::Rnd() * 30;
  }
  p.sacked_text = m.Sacked == 1;

  // 4. Route set-up (the route's y is the second draw).
  p.route_y = sy + r.route_dy;
  if (r.jitter > 0) p.route_y += (screen::Rnd() - 0.5f) * r.jitter;
  p.catch_y = sy + r.catch_dy;
  if (r.catch_oob != 0 && m.WentOutOfBounds == 1) p.catch_y = r.catch_oob;
  p.safety_dy = r.safety_dy;
  p.dx_a = r.receiver_a.dx;
  p.dx_b = r.receiver_b.dx;
  p.dx_da = r.defender_a.dx;
  p.dx_db = r.defender_b.dx;
  const bool too_deep = offense == 2 ? sx + r.defender_b.dx < kLeftEndLine : sx + r.defender_b.dx > kRightEndLine;
  if (too_deep) {
    const float deep = -M * 4 * (8 + m.YardsToGoal);
    p.dx_a = p.dx_b = p.dx_da = p.dx_db = deep;
  }
  if (offense == 2) {
    p.catch_x = sx - 4 * pass_yards;
    if (p.catch_x < 59) p.catch_x = 59;
    p.route_x = screen::Int(sx - 4 * pass_yards / 3);
    if (p.route_x < 59) p.route_x = 59;
  } else {
    p.catch_x = sx + 4 * pass_yards;
    if (p.catch_x > 579) p.catch_x = 579;
    // Quirk: team 1's route x keeps its fraction (team 2's is cut to a whole number).
    p.route_x = sx + 4 * pass_yards / 3;
    if (p.route_x > 579) p.route_x = 579;
  }
  if (pl == 33) p.route_x = p.catch_x - 10 * M;
  const float dist = std::sqrt(4 * pass_yards * (4 * pass_yards) + (sy - p.catch_y) * (sy - p.catch_y));
  p.route_length = static_cast<float>(screen::Round(dist, "AnimatePass route")) / 4 +
                   (m.Incomplete == 1 ? 24.0f : 16.0f);
  float ex = p.catch_x, ey = p.catch_y;

  if (m.Sacked == 1 || m.RunPlay == 1) {
    // 6. Sack or scramble (the third draw: where he goes down).
    p.outcome = Outcome::kSackOrRun;
    ex = offense == 2 ? sx - 4 * m.SackYards : sx + 4 * m.SackYards;
    // Fix: the quarterback, like every other carrier, ends inside the end lines.
    ex = LimitToField(ex);
    ey = sy + (screen::Rnd() - 0.5f) * 30;
    p.sack_x = ex;
    p.sack_y = ey;
    // Written down: the count is 2 x the whole number of yards, + 20.
    p.sack_counts = 2 * static_cast<float>(screen::Round(std::fabs(m.SackYards), "sack counts")) + 20;
    p.sacker = m.SackYards > 5 ? 7 : 5;
    m.CarrierSlot = 1;
    m.TacklerSlot = static_cast<float>(p.sacker);
  } else {
    // The throw: who catches it (the third draw on an interception).
    p.thrown = true;
    p.intercept = m.Intercepted == 1;
    float cx = p.catch_x;
    if (p.intercept) {
      if (offense == 2) {
        if (cx < f.int_catch_limit) cx = f.int_catch_limit;
      } else {
        if (cx > f.int_catch_limit) cx = f.int_catch_limit;
      }
      p.int_catch_x = cx;
      p.safety_picks = screen::Rnd() > 0.6f;
      if (p.safety_picks) {
        p.ball_tx = cx + f.safety_int_ball_dx;
        p.ball_ty = p.catch_y + p.safety_dy;
      } else {
        p.ball_tx = cx + f.cover_int_ball_dx;
        p.ball_ty = p.catch_y;
      }
    } else {
      // Written down: team 1's ball is aimed 5 pixels short of the catch on every pass.
      p.ball_tx = p.catch_x + f.ball_target_dx;
      p.ball_ty = p.catch_y;
    }
    if (offense == 2) {
      if (p.ball_tx < f.ball_target_limit) p.ball_tx = f.ball_target_limit;
    } else {
      if (p.ball_tx > f.ball_target_limit) p.ball_tx = f.ball_target_limit;
    }

    if (m.Completed == 1) {
      // 8. Completion.
      p.outcome = Outcome::kComplete;
      ex = static_cast<float>(screen::Round(p.catch_x - 4 * m.YardsAfterCatch * M, "catch end"));
      p.tackler = m.YardsAfterCatch > 5 ? 1 : r.target;
      const float steps = static_cast<float>(screen::Round(2 * m.YardsAfterCatch + 10, "catch steps"));
      const float slot2 = offense == 2 ? static_cast<float>(r.target) : static_cast<float>(p.tackler);
      const float slot1 = offense == 1 ? static_cast<float>(r.target) : static_cast<float>(p.tackler);
      p.run_after = PlanRunDown(m, ex, p.catch_y, steps, slot2, slot1, m.Possession);
      m.CarrierSlot = static_cast<float>(r.target);
      m.TacklerSlot = static_cast<float>(p.tackler);
    } else if (p.intercept) {
      // 9. Interception.
      p.outcome = Outcome::kIntercepted;
      const float spot = cx + (p.safety_picks ? f.safety_spot_dx : f.cover_spot_dx);
      const float safety_y = p.catch_y + p.safety_dy;
      const bool beyond_end = offense == 2 ? spot < f.end_line_x : spot > f.end_line_x;
      const bool in_end_zone = offense == 2 ? spot < f.goal_line_x : spot > f.goal_line_x;
      m.CarrierSlot = static_cast<float>(r.target);
      m.TacklerSlot = static_cast<float>(r.target);
      // Quirk: team 1's catch point was first lowered to 529, so its safety's pick is never
      // beyond the end line (x > 559); only the sideline test can void it. Team 2's is raised
      // only to 73, so a pass aimed below x 93 that the safety picks off is void.
      if (p.safety_picks && (beyond_end || safety_y < 105 || safety_y > 255)) {
        // Fix: the safety caught it out of bounds or beyond the end line, so the pass is a
        // plain incompletion: no return, the clock stops and the offence keeps the ball.
        p.outcome = Outcome::kVoided;
        m.Intercepted = 0;
        m.Incomplete = 1;
        m.Completed = 0;
        m.ReturnYards = 0;
        m.YardsAfterCatch = 0;
        m.PlayResult = "PASS";
        m.ClockStopped = 1;
        ex = sx;
        ey = sy;
      } else if (in_end_zone) {
        p.outcome = Outcome::kTouchback;
        ex = f.touchback_x;
        ey = 180;
        m.ReturnYards = 0;
      } else {
        p.returned = true;
        p.returner = p.safety_picks ? 1 : r.target;
        p.pursuer_team = f.offense;
        p.pursuer = r.target;
        if (pl > 39) {
          if (m.ReturnYards > 10) p.pursuer = r.receiver_a.slot;
          if (m.ReturnYards > 30) p.pursuer = 5;
        } else if (m.ReturnYards > 10) {
          p.pursuer = 5;
        }
        float rx = spot + 4 * m.ReturnYards * M;
        if (offense == 2) {
          if (rx > kRightEndLine) rx = kRightEndLine;
        } else {
          if (rx < kLeftEndLine) rx = kLeftEndLine;
        }
        float ry;
        if (p.catch_y > 180) {
          ry = p.catch_y + 5;
          if (m.ReturnYards >= 5) ry += (screen::Rnd() - 0.5f) * 40;
        } else {
          ry = p.catch_y - 5;
          if (m.ReturnYards >= 5) ry -= (screen::Rnd() - 0.5f) * 40;
        }
        if (ry < 105) ry = 105;
        if (ry > f.return_max_y) ry = f.return_max_y;
        p.return_x = rx;
        p.return_y = ry;
        p.return_counts = 2 * static_cast<float>(screen::Round(m.ReturnYards, "return counts")) + 20;
        ex = rx;
        ey = ry;
        m.CarrierSlot = static_cast<float>(p.returner);
        m.TacklerSlot = static_cast<float>(p.pursuer);
      }
    } else {
      // 10. Incomplete (also the throw-away).
      p.outcome = Outcome::kIncomplete;
      m.CarrierSlot = static_cast<float>(r.target);
      m.TacklerSlot = static_cast<float>(r.target);
    }
  }
  if (p.outcome == Outcome::kIncomplete || p.outcome == Outcome::kVoided) {
    ex = sx;
    ey = sy;
  }

  // 7. The flag: at the snap, or where the pass came down on interference (the catch point,
  // the sack spot).
  p.flag = m.PenaltyYards > 0 || m.OffsettingPenalties == 1;
  if (p.flag) {
    p.flag_x = m.InterferenceCall == 1 ? (p.outcome == Outcome::kSackOrRun ? p.sack_x : p.catch_x) : sx;
    // Fix: the flag's place is recorded where it is put.
    m.PenaltyFlagX = p.flag_x;
  }

  // Write down the end spot and the figures' places.
  end_x = ex;
  end_y = ey;
  p.start = Squad::From(m);
  DecideThenShow(m, p.start, [&](Squad& q, Stage* stage) { PassMotion(m, p, q, stage); });
  // The frames put the flag when drawing; without them it is put here.
  if (!screen::DrawingEnabled() && p.flag) Show(m, kFlagItem, ImageId::kPenaltyFlag, p.flag_x, 110);
}

}  // namespace match
