// Fumble resolution: the loose ball's bounce, the recovery and the run-back.
//
// Everything is decided first (every draw in its order, every match value written), then shown.
// The figures' end positions come from the same movement code the frames use, run without a
// stage, so the walk to the huddles starts from the same places whether drawing is on or off.
#include "match/rules/fumble.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "match/animation/figures.h"
#include "match/field/say.h"
#include "screen/services.h"
#include "match/field/scoreboard.h"
#include "match/state/geometry.h"

namespace match {

namespace {

float Dir(float team) { return team == 1 ? 1.0f : -1.0f; }

// What the fumble came to, decided before anything is shown.
struct FumblePlan {
  float possession = 1, defense = 2;  // the fumbling team and the other
  float carrier = 1, tackler = 1;     // their figure slots
  float from_x = 0, from_y = 0;       // where the carrier was stopped
  float spot_x = 0, spot_y = 0;       // where the loose ball comes to rest
  bool over_sideline = false;
  bool lost = false;
  float run_frames = 0;               // frames of the run-back counter
  float end_x = 0, end_y = 0;         // end of the run-back
};

// The loose ball, the pile-up and (when lost) the run-back, on `s`. Frames go to `stage` when
// given; texts are printed when `texts` is set.
void FumbleMotion(const MatchState& m, const FumblePlan& p, Squad& s, Stage* stage, bool texts) {
  if (stage != nullptr) {
    for (int step = 0; step <= 10; ++step) {
      float f = static_cast<float>(step) / 10.0f;
      float x = p.from_x + f * (p.spot_x - p.from_x);
      float y = p.from_y + f * (p.spot_y - p.from_y);
      stage->ShowItem(kBallItem, ImageId::kBallImage2, x, y);
      stage->Wait(0.05f);
      stage->ShowItem(kBallItem, ImageId::kBallImage, x, y);
      stage->Wait(0.05f);
    }
  }
  s.ball_x = p.spot_x;
  s.ball_y = p.spot_y;
  if (texts) Say(7, 42, 15, " FUMBLE !! ");
  if (p.over_sideline) {
    if (stage != nullptr) stage->HideItem(kBallItem);
    return;
  }

  // The pile-up: carrier onto the ball, the tackler 4 pixels beyond it toward the goal the
  // fumbling team attacks.
  s.Commit();
  const float dir = Dir(p.possession);
  for (float c = 0; c <= 10; c += 2) {
    s.Lerp(p.possession, p.carrier, p.spot_x, p.spot_y, c, 10);
    s.Lerp(p.defense, p.tackler, p.spot_x + dir * 4, p.spot_y + 4, c, 10);
    if (stage != nullptr) {
      Look look;
      look.Ball(ImageId::kBallImage, p.spot_x, p.spot_y);
      stage->FrameWait(s, look, 0.075f);
    }
  }
  s.Commit();
  if (stage != nullptr) stage->ToneSeconds(500, 0.2f);

  if (!p.lost) {
    if (stage != nullptr) {
      stage->ShowItem(kRecoveryItem, RecoveryImage(p.possession), p.spot_x, 110);
      stage->Wait(2);
      stage->HideItem(kRecoveryItem);
    }
    if (texts) Say(7, 43, TeamColour(p.possession), m.TeamName(p.possession) + " GOT IT");
    if (stage != nullptr) {
      Look look;
      stage->Frame(s, look);  // the ball off the field, the figures where they lie
      stage->ToneSeconds(800, 0.25f);
    }
    return;
  }

  // The run-back: the recovering figure carries, the nearest opponent follows 4 pixels behind
  // and 2 beside, drawn as the tackler.
  const float runner_team = p.defense, runner_slot = p.tackler;
  const float chaser_team = p.possession, chaser_slot = p.carrier;
  const float run_dir = Dir(runner_team);
  s.Commit();
  Frames(p.run_frames, 4, stage, [&](float c) {
    s.Lerp(runner_team, runner_slot, p.end_x, p.end_y, c, p.run_frames);
    s.Lerp(chaser_team, chaser_slot, p.end_x - run_dir * 4, p.end_y + 2, c, p.run_frames);
    s.ball_x = s.X(runner_team, runner_slot);
    s.ball_y = s.Y(runner_team, runner_slot);
    if (stage != nullptr) {
      Look look;
      look.Put(chaser_team, chaser_slot, Pose::kD);
      look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
      stage->FrameWait(s, look, 0.075f);
    }
  });
  s.Commit();
  if (stage != nullptr) {
    stage->ToneSeconds(500, 0.05f);
    Look look;
    stage->Frame(s, look);
    stage->ShowItem(kRecoveryItem, RecoveryImage(runner_team), p.end_x, 110);
    stage->Wait(2);
    stage->HideItem(kRecoveryItem);
  }
  if (texts) Say(7, 43, TeamColour(runner_team), m.TeamName(runner_team) + " GOT IT");
  if (stage != nullptr) stage->Wait(2);
}

}  // namespace

void ResolveFumble(MatchState& m, float& ball_new_x, float possession, float defense,
                   float carrier_slot, float tackler_slot, float& fumble_lost) {
  fumble_lost = 0;
  m.FumbleYards = 0;
  m.ReturnYards = 0;

  // Fix: on a kick-off or punt the sack and out-of-bounds flags still hold the last scrimmage
  // play's values; they say nothing about the return, so they count as 0.
  const bool kick_play = m.KickoffInPlay == 1 || m.PuntInPlay == 1;
  const float sacked = kick_play ? 0.0f : m.Sacked;
  const float went_out = kick_play ? 0.0f : m.WentOutOfBounds;

  if (ball_new_x < kLeftGoalLine || ball_new_x > kRightGoalLine || m.BallNewY < 105 || m.BallNewY > 253 ||
      went_out == 1) {
    return;
  }
  m.TeamStats(possession, kFumbles) += 1;

  FumblePlan p;
  p.possession = possession;
  p.defense = defense;
  p.carrier = carrier_slot;
  p.tackler = tackler_slot;
  p.from_x = ball_new_x;
  p.from_y = m.BallNewY;

  // The bounce: an exponential length of mean 1 yard, backward or forward with equal chance.
  if (screen::Rnd() > 0.5f) {
    m.FumbleYards = std::log(screen::Rnd());
  } else {
    m.FumbleYards = -std::log(screen::Rnd());
  }

  // The recovery. Both draws are taken, the sack's first, whether or not the play was a sack.
  const float recovery = m.TeamRating(possession, kFumbleRecoveryRate);
  const float sack_draw = screen::Rnd();
  const float draw = screen::Rnd();
  p.lost = (sacked == 1 && sack_draw > 0.5f * recovery) || draw > recovery;

  p.spot_x = ball_new_x + Dir(possession) * 4 * m.FumbleYards;
  p.spot_y = m.BallNewY + (screen::Rnd() - 0.5f) * 40;
  p.over_sideline = p.spot_y < 105 || p.spot_y > 253;
  if (p.over_sideline) p.lost = false;

  if (!p.over_sideline && p.lost) {
    m.TeamStats(possession, kFumblesLost) += 1;
    float g = (sacked == 1 || m.OffensePlay == 25 || m.OffensePlay == 26 || m.OffensePlay == 28)
                  ? 0.5f
                  : 1.0f;
    if (screen::Rnd() > 0.7f * g) m.ReturnYards = -8 * std::log(screen::Rnd());
    // Both conditions of the breakaway are tested with the draw taken first.
    if (screen::Rnd() > 0.9f && m.ReturnYards > 20) m.ReturnYards += -30 * std::log(screen::Rnd());
    if (kick_play || p.spot_x < kLeftGoalLine || p.spot_x > kRightGoalLine) m.ReturnYards = 0;
    // Fix: a run-back ends at most 5 yards into the end zone the recoverer attacks, so the
    // spot always lies inside the field.
    const float to_goal = YardsToGoalFrom(defense, p.spot_x);
    m.ReturnYards = std::min(m.ReturnYards, std::max(0.0f, to_goal + 5));

    p.run_frames = static_cast<float>(screen::Round(2 * m.ReturnYards, "fumble run-back")) + 20;
    p.end_x = p.spot_x +
              Dir(defense) * 4 * static_cast<float>(screen::Round(m.ReturnYards, "fumble run-back"));
    p.end_x = LimitToField(p.end_x);
    p.end_y = std::clamp(p.spot_y + (screen::Rnd() - 0.5f) * 20, 105.0f, 253.0f);
    m.BallNewY = p.end_y;
  }
  fumble_lost = p.lost ? 1.0f : 0.0f;

  const Squad start = Squad::From(m);
  Squad end = start;
  FumbleMotion(m, p, end, nullptr, false);
  end.Store(m);

  if (screen::DrawingEnabled()) {
    Squad shown = start;
    Stage stage(m, m.Ledger);
    FumbleMotion(m, p, shown, &stage, true);
  } else {
    Squad texts_only = start;
    FumbleMotion(m, p, texts_only, nullptr, true);
  }
}

}  // namespace match
