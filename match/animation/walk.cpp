#include "match/animation/walk.h"

#include <string>

#include "match/animation/figures.h"
#include "screen/services.h"

namespace match {

namespace {

struct Huddle {
  float x[7], y[7];
};

// Huddle places as offsets from the ball: [team with the ball - 1][team - 1].
constexpr Huddle kHuddles[2][2] = {
    {
        // team 1 has the ball
        {{-30, -37, -35, -20, -20, -24, -37}, {-14, -10, 8, -8, 2, 10, 0}},
        {{16, 34, 32, 26, 26, 26, 32}, {-3, -3, 9, -12, -3, 7, -16}},
    },
    {
        // team 2 has the ball
        {{-24, -24, -24, -14, -14, -14, -8}, {14, -3, -18, 8, -3, -14, -3}},
        {{30, 40, 38, 26, 24, 24, 36}, {-18, -3, -14, 6, -3, -12, 6}},
    },
};

using P = Pose;
// Final huddle images [team with the ball - 1][team - 1][slot - 1].
constexpr Pose kHuddlePoses[2][2][7] = {
    {{P::kB, P::kA, P::kC, P::kD, P::kD, P::kC, P::kA}, {P::kD, P::kA, P::kA, P::kA, P::kA, P::kA, P::kA}},
    {{P::kA, P::kA, P::kA, P::kA, P::kA, P::kA, P::kD}, {P::kB, P::kA, P::kA, P::kC, P::kD, P::kD, P::kC}},
};

Look HuddleLook(int offense);

// Fix: the restart question takes "y" as well as "Y", and so does the walk: a game continued
// with either answer walks as a continued game.
bool ContinuedGame(const MatchState& m) { return m.RestartAnswer == "Y" || m.RestartAnswer == "y"; }

// What the walk decides: its steps, its images and where it leaves the figures.
struct WalkPlan {
  int offense = 1;
  float steps = 20;
  Pose walk_pose[2] = {Pose::kD, Pose::kD};  // team 1, team 2
  bool remove_first = true;
  bool wait_first = false;
  float ball_x = 0, ball_y = 0;
  Squad start;
};

void WalkMotion(const MatchState& m, const WalkPlan& plan, Squad& q, Stage* stage) {
  auto each = [&](auto count) {
    if (stage) {
      CountTo(plan.steps, m.AnimSpeed, count);
    } else {
      count(LastCount(plan.steps, m.AnimSpeed));  // every frame is worked out from the start
    }
  };
  each([&](float s) {
    // GlideToFormation: every figure a step s of the way from its start to its huddle place.
    for (int t = 1; t <= 2; ++t) {
      for (int k = 1; k <= 7; ++k) q.Lerp(t, k, m.FormX(t, k), m.FormY(t, k), s, plan.steps);
    }
    if (stage) {
      Look look;
      for (int k = 1; k <= 7; ++k) {
        look.Put(1, k, plan.walk_pose[0]);
        look.Put(2, k, plan.walk_pose[1]);
      }
      stage->FrameWait(q, look, 0.075f);
    }
  });
  if (stage) stage->Frame(q, HuddleLook(plan.offense));
  q.Commit();
}

}  // namespace

void PutRestingBall(MatchState& m) {
  const float x = m.Possession == 2 ? m.BallX : m.BallX - 5;
  Toggle(m, kWalkBallItem, ImageId::kBallImage2, x, m.BallY - 1);
}

void RemoveRestingBall(MatchState& m) { Hide(m, kWalkBallItem); }

namespace {

int Offense(const MatchState& m, const char* routine) {
  const int offense = screen::Round(m.Possession, routine);
  if (offense != 1 && offense != 2) screen::Fatal(std::string(routine) + ": Possession is not 1 or 2");
  return offense;
}

// FormX/FormY of all fourteen figures: the huddles around (x, y) for the team with the ball.
void SetHuddlePlaces(MatchState& m, int offense, float x, float y) {
  for (int t = 1; t <= 2; ++t) {
    const Huddle& h = kHuddles[offense - 1][t - 1];
    for (int k = 1; k <= 7; ++k) {
      m.FormX(t, k) = x + h.x[k - 1];
      m.FormY(t, k) = y + h.y[k - 1];
    }
  }
}

Look HuddleLook(int offense) {
  Look look;
  for (int t = 1; t <= 2; ++t) {
    for (int k = 1; k <= 7; ++k) look.Put(t, k, kHuddlePoses[offense - 1][t - 1][k - 1]);
  }
  return look;
}

}  // namespace

void PlaceInHuddle(MatchState& m, float x, float y) {
  const int offense = Offense(m, "PlaceInHuddle");
  SetHuddlePlaces(m, offense, x, y);
  for (int t = 1; t <= 2; ++t) {
    for (int k = 1; k <= 7; ++k) {
      m.PlayerX(t, k) = m.FormX(t, k);
      m.PlayerY(t, k) = m.FormY(t, k);
    }
  }
  CommitPositions(m);
  if (!screen::DrawingEnabled()) return;
  const MatchState& cm = m;
  Stage stage(cm, m.Ledger);
  stage.Frame(Squad::From(cm), HuddleLook(offense));
}

void WalkToLineUp(MatchState& m, float x, float y) {
  WalkPlan plan;
  plan.offense = Offense(m, "WalkToLineUp");

  // 1. The huddle places.
  SetHuddlePlaces(m, plan.offense, x, y);
  plan.ball_x = plan.offense == 2 ? x : x - 5;
  plan.ball_y = y - 1;
  CommitPositions(m);
  plan.start = Squad::From(m);

  // 2. Figures left on the field by the last play come off first. None are there at the first
  // snap of a period or of a continued game, unless a kick-off (a continued game restarted at a
  // kick-off) or a pre-snap foul put them there.
  const bool period_start = m.KickoffPending == 0 && m.ClockMinutes == 15;
  const bool first_snap =
      (period_start || ContinuedGame(m)) && m.KickoffPending != 1 && m.PreSnapPenalty != 1;
  plan.remove_first = !first_snap;
  plan.wait_first = plan.remove_first && m.KickoffPending == 1;

  // 3. Steps.
  float n = 20;
  if (m.PlayGain > 15) n = static_cast<float>(screen::Round(m.PlayGain / 2, "walk steps")) + 20;
  if (m.OffensePlay > 39 || ContinuedGame(m)) n = 40;
  if (m.PreSnapPenalty == 1) n = 12;
  if (m.KickoffInPlay == 1) n = 30;

  // 4. The walking images (team 1, team 2).
  const bool team2_ball = plan.offense == 2;
  if (period_start || ContinuedGame(m)) {
    n = 50 / m.AnimSpeed;
    plan.walk_pose[0] = Pose::kB;
    plan.walk_pose[1] = Pose::kC;
  } else if (m.PlayGain > 15 || m.Intercepted == 1) {
    plan.walk_pose[0] = team2_ball ? Pose::kD : Pose::kA;
    plan.walk_pose[1] = team2_ball ? Pose::kA : Pose::kD;
  } else if (m.Incomplete == 1 || m.KickoffInPlay == 1) {
    plan.walk_pose[0] = team2_ball ? Pose::kA : Pose::kD;
    plan.walk_pose[1] = team2_ball ? Pose::kD : Pose::kA;
  } else {
    plan.walk_pose[0] = Pose::kD;
    plan.walk_pose[1] = Pose::kD;
  }
  plan.steps = n;

  // Decide: where the walk leaves the figures.
  Squad q = plan.start;
  WalkMotion(m, plan, q, nullptr);
  q.Store(m);

  // Show.
  if (!screen::DrawingEnabled()) return;
  const MatchState& cm = m;
  Stage stage(cm, m.Ledger);
  stage.ShowItem(kWalkBallItem, ImageId::kBallImage2, plan.ball_x, plan.ball_y);
  if (plan.remove_first) {
    if (plan.wait_first) stage.Wait(1);
    // The ledger knows what the last play left on the field (ordinary frame, poses, or
    // nothing after a screen that covered the field) and takes exactly that off.
    stage.Frame(plan.start, Look::Nobody());
  }
  Squad shown = plan.start;
  WalkMotion(cm, plan, shown, &stage);
}

}  // namespace match
