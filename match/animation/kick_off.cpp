// The kick-off animation: the tee, the kicker's run-up, the flight, the catch, the return and
// the tackle; or the onside kick and the scramble for the ball.
#include <algorithm>
#include <cmath>

#include "match/animation/figures.h"
#include "match/animation/kicks.h"
#include "match/state/geometry.h"
#include "screen/services.h"

namespace match {

namespace {

// The constants that differ between the two directions. `d` is +1 when team 1 kicks (toward
// larger x), -1 when team 2 kicks.
struct KickOffForm {
  float d;
  float goal_line;        // the receiving team's goal line
  float touchback_x;      // a landing beyond it is a touchback
  float touchback_spot;   // the receiving team's 20
  float end_line;         // a return stops here
};
constexpr KickOffForm kTeam1Kicks{+1, kRightGoalLine, 527, 439, kLeftEndLine};
constexpr KickOffForm kTeam2Kicks{-1, kLeftGoalLine, 111, 199, kRightEndLine};

const KickOffForm& FormFor(float kicker) { return kicker == 1 ? kTeam1Kicks : kTeam2Kicks; }

bool Beyond(const KickOffForm& f, float x, float limit) { return f.d > 0 ? x > limit : x < limit; }

enum class Ending { kOnside, kOutOfBounds, kTouchback, kReturn };

struct KickOffPlan {
  const KickOffForm* form = &kTeam1Kicks;
  float kicker = 1, receiver = 2;
  float kick_x = 0, kick_y = 0, land_x = 0, land_y = 0, kick_yards = 0, return_yards = 0;
  float mid_x = 0, mid_y = 0;          // end of the first part of the flight
  float returner_y = 0;                // the landing y as the returner can reach it
  float out_x = 0, out_y = 0;          // where an out-of-bounds kick leaves the field
  float catch_y = 0, end_x = 0, end_y = 0;
  float first = 4, second = 2;         // the covering team's tacklers
  float speed = 1;
  Ending ending = Ending::kReturn;
};

void FrameWait(Stage* st, const Squad& s, const Look& look, float seconds) {
  if (st != nullptr) st->FrameWait(s, look, seconds);
}

void Whistle(Stage* st) {
  if (st == nullptr) return;
  for (int i = 0; i < 20; ++i) {
    st->Tone(3500, 1.0f / 25);
    st->Tone(10000, 1.0f / 25);
  }
}

void OnsideMotion(const KickOffPlan& p, Squad& s, Stage* st) {
  const float d = p.form->d, k = p.kicker, r = p.receiver, kx = p.kick_x, ky = p.kick_y;
  const float tee_x = kx - d * 2, tee_y = ky - 1;
  // The line-up, bunched on one side.
  const float kick_dy[7] = {30, -10, 12, -30, 48, -50, 64};
  s.Commit();
  Frames(80, 4, st, [&](float c) {
    s.Lerp(k, 1, kx - d * 10, ky + kick_dy[0], c, 80);
    for (int slot = 2; slot <= 7; ++slot) {
      s.Lerp(k, static_cast<float>(slot), kx - d * 8, ky + kick_dy[slot - 1], c, 80);
    }
    for (int slot = 1; slot <= 7; ++slot) {
      float fs = static_cast<float>(slot - 1);
      s.Lerp(r, static_cast<float>(slot), kx + d * (65 + fs * 20 / 6), ky - 15 - fs * 45 / 6, c, 80);
    }
    FrameWait(st, s, Look(), 0.1f);
  });
  s.Commit();
  if (st != nullptr) st->Wait(1);
  for (float c = 0; c <= 20; c += 2) {
    s.Lerp(k, 1, kx - d * 4, ky, c, 20);
    FrameWait(st, s, Look(), 0.1f);
  }
  if (st != nullptr) {
    st->HideItem(kTeeItem);
    st->ToneSeconds(100, 0.05f);
  }
  s.Commit();
  // The ball rolls toward the sideline; both teams converge on it.
  const float bx = p.end_x, by = p.end_y;
  Frames(60, 4, st, [&](float c) {
    float fr = Fraction(c, 60);
    s.ball_x = tee_x + fr * (bx - tee_x);
    s.ball_y = tee_y + fr * (by - tee_y);
    for (int slot = 1; slot <= 6; ++slot) {
      float fs = static_cast<float>(slot);
      float kdx = slot % 2 == 1 ? d * 4 : -d * 6;
      s.Lerp(k, fs, bx + kdx, by + 2 + fs, c, 60);
      s.Lerp(r, fs, bx + d * (slot % 2 == 1 ? 5 : -5), by + 3 + fs, c, 60);
    }
    s.Lerp(k, 7, bx, by, c, 60);
    s.Lerp(r, 7, bx + d, by + 1, c, 60);
    Look look;
    look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
    FrameWait(st, s, look, 0.1f);
  });
  s.Commit();
}

void KickOffMotion(const KickOffPlan& p, Squad& s, Stage* st) {
  const float d = p.form->d, k = p.kicker, r = p.receiver, kx = p.kick_x, ky = p.kick_y;
  const float tee_x = kx - d * 2, tee_y = ky - 1;

  // The tee.
  if (st != nullptr) {
    st->Frame(s, Look());
    st->Wait(1);
    st->ShowItem(kTeeItem, ImageId::kBallImage2, tee_x, tee_y);
    st->Wait(1);
  }
  s.Commit();

  // The kicker walks back and turns.
  for (float c = 0; c <= 20; ++c) {
    s.Lerp(k, 1, kx - d * 40, s.StartY(k, 1), c, 20);
    Look look;
    look.Put(k, 1, Pose::kD);
    FrameWait(st, s, look, 0.1f);
  }
  s.Commit();
  if (st != nullptr) {
    Look look;
    look.Put(k, 1, Pose::kB);
    st->Frame(s, look);
    Whistle(st);
    st->Wait(1);
  }

  if (p.ending == Ending::kOnside) {
    OnsideMotion(p, s, st);
    return;
  }

  // The run-up, then the whole line reaches the ball.
  for (float c = 0; c <= 10; ++c) {
    s.Lerp(k, 1, kx - d * 20, s.StartY(k, 1), c, 10);
    FrameWait(st, s, Look(), 0.1f);
  }
  s.Commit();
  for (float c = 0; c <= 10; c += 2) {
    s.Lerp(k, 1, kx - d * 3, ky, c, 10);
    for (float slot = 2; slot <= 7; ++slot) s.Lerp(k, slot, kx, s.StartY(k, slot), c, 10);
    FrameWait(st, s, Look(), 0.1f);
  }
  if (st != nullptr) {
    st->HideItem(kTeeItem);
    st->ToneSeconds(100, 0.05f);
  }
  s.Commit();

  // The first part of the flight: the coverage runs downfield, the receivers take their places.
  const float lx = p.land_x, ly = p.land_y;
  const float first_counts = 2 * p.kick_yards;
  const float frame_s = 0.09f / p.speed;
  int frame = 0;
  Frames(first_counts, 5, st, [&](float c) {
    for (float slot = 2; slot <= 7; ++slot) s.Lerp(k, slot, kx + d * 80, s.StartY(k, slot), c, first_counts);
    s.Lerp(k, 1, kx + d * 70, s.StartY(k, 1), c, first_counts);
    s.Lerp(r, 1, lx, p.returner_y, c, first_counts);
    s.Lerp(r, 2, lx - d * 40, std::clamp(ly + 10, 105.0f, 250.0f), c, first_counts);
    s.Lerp(r, 3, lx - d * 40, ky - 10, c, first_counts);
    for (float slot = 4; slot <= 7; ++slot) s.Lerp(r, slot, lx - d * 105, s.StartY(r, slot), c, first_counts);
    float fr = Fraction(c, first_counts);
    s.ball_x = tee_x + fr * (p.mid_x - tee_x);
    s.ball_y = tee_y + fr * (p.mid_y - tee_y);
    if (st != nullptr) {
      Look look;
      look.Ball(frame % 2 == 0 ? ImageId::kBallImage2 : ImageId::kBallImage, s.ball_x, s.ball_y);
      st->FrameWait(s, look, frame_s);
    }
    ++frame;
  });
  s.Commit();

  // The second part: to the landing spot, or to where the ball leaves the field.
  const float to_x = p.ending == Ending::kOutOfBounds ? p.out_x : lx;
  const float to_y = p.ending == Ending::kOutOfBounds ? p.out_y : ly;
  const float second_counts = std::max(4.0f, std::abs(to_x - p.mid_x) / 8);
  const float from_x = s.ball_x, from_y = s.ball_y;
  for (float c = 0; c <= second_counts; ++c) {
    float fr = c / second_counts;
    s.ball_x = from_x + fr * (to_x - from_x);
    s.ball_y = from_y + fr * (to_y - from_y);
    if (st != nullptr) {
      Look look;
      look.Ball(frame % 2 == 0 ? ImageId::kBallImage2 : ImageId::kBallImage, s.ball_x, s.ball_y);
      st->FrameWait(s, look, frame_s);
    }
    ++frame;
  }
  if (p.ending != Ending::kReturn) {
    if (st != nullptr) st->Frame(s, Look());
    return;
  }

  // The catch.
  const float catch_x = lx - d * 10;
  const float side = p.catch_y > p.returner_y ? 1.0f : -1.0f;
  s.Commit();
  Frames(30, 4, st, [&](float c) {
    s.Lerp(r, 1, catch_x, p.catch_y, c, 30);
    s.Lerp(r, 2, lx - d * 50, p.catch_y + 10, c, 30);
    s.Lerp(r, 3, lx - d * 50, p.catch_y - 10, c, 30);
    s.Lerp(k, p.first, lx - d * 30, p.catch_y - 2 * side, c, 30);
    s.Lerp(k, p.second, lx - d * 30, p.catch_y + 2 * side, c, 30);
    s.ball_x = s.X(r, 1) + 2;
    s.ball_y = s.Y(r, 1) + 3;
    Look look;
    look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
    FrameWait(st, s, look, 0.075f);
  });
  s.Commit();

  // The return and the tackle.
  const float n = 2.5f * p.return_yards + 10;
  const bool breakaway = p.return_yards > 30;
  Frames(n, 4, st, [&](float c) {
    s.Lerp(r, 1, p.end_x, p.end_y, c, n);
    float fr = Fraction(c, n);
    // On a long return the coverage is left behind and closes only at the end.
    float cf = breakaway ? fr * fr * fr : fr;
    s.Lerp(k, p.first, p.end_x, p.end_y + 2, cf, 1);
    s.Lerp(k, p.second, p.end_x + d * 4, p.end_y - 2, cf, 1);
    for (float slot = 1; slot <= 7; ++slot) {
      if (slot == p.first || slot == p.second) continue;
      float trail = 30 + 10 * (static_cast<float>(static_cast<int>(slot) % 2));
      s.Lerp(k, slot, p.end_x - d * trail, s.StartY(k, slot) + (p.end_y - s.StartY(k, slot)) / 2,
             fr * 0.8f, 1);
    }
    s.ball_x = s.X(r, 1) + 2;
    s.ball_y = s.Y(r, 1) + 3;
    if (st != nullptr) {
      Look look;
      look.Put(k, p.first, Pose::kD).Put(k, p.second, Pose::kD);
      look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
      st->FrameWait(s, look, 0.055f);
    }
  });
  if (st != nullptr) st->ToneSeconds(500, 0.05f);
  s.Commit();
  if (st != nullptr) st->Frame(s, Look());
}

}  // namespace

bool KickOffLeavesField(float kicking_team, float x1, float y1, float land_x, float land_y) {
  const KickOffForm& f = FormFor(kicking_team);
  float boundary;
  if (land_y > 252) {
    boundary = 252;
  } else if (land_y < 105) {
    boundary = 105;
  } else {
    return false;
  }
  // The segment is monotonic in y; past the crossing point its y stays beyond the line, and
  // its x moves on toward the landing spot.
  const float t = (boundary - y1) / (land_y - y1);
  const float x_cross = x1 + t * (land_x - x1);
  return f.d > 0 ? x_cross < f.goal_line || land_x < f.goal_line
                 : x_cross > f.goal_line || land_x > f.goal_line;
}

void KickOffTacklers(float land_y, float& first, float& second) {
  if (land_y <= 160) {
    first = 5;
    second = 3;
  } else if (land_y < 200) {
    first = 4;
    second = 2;
  } else {
    first = 6;
    second = 7;
  }
}

void AnimateKickOff(MatchState& m, float& kick_x, float& kick_y, float& land_x, float& land_y,
                    float& kick_yards, float& return_yards) {
  KickOffPlan p;
  p.kicker = m.Possession;
  p.receiver = m.Defense;
  p.form = &FormFor(p.kicker);
  const KickOffForm& f = *p.form;
  p.kick_x = kick_x;
  p.kick_y = kick_y;
  p.land_x = land_x;
  p.land_y = land_y;
  p.kick_yards = kick_yards;
  p.return_yards = return_yards;
  p.speed = m.AnimSpeed > 0 ? m.AnimSpeed : 1;
  p.mid_x = kick_x + f.d * 120;
  p.mid_y = kick_y + (land_y - kick_y) / 2;
  p.returner_y = std::clamp(land_y, 105.0f, 253.0f);
  KickOffTacklers(land_y, p.first, p.second);
  m.CarrierSlot = 1;
  m.TacklerSlot = p.first;

  if (m.OnsideKick == 1) {
    p.ending = Ending::kOnside;
    p.end_x = kick_x + f.d * 4 * kick_yards;
    p.end_y = 115;
    land_x = p.end_x;
    land_y = p.end_y;
  } else if (KickOffLeavesField(p.kicker, p.mid_x, p.mid_y, land_x, land_y)) {
    p.ending = Ending::kOutOfBounds;
    return_yards = 0;
    m.KickoffOutOfBounds = 1;
    const float boundary = land_y > 252 ? 252.0f : 105.0f;
    const float t = (boundary - p.mid_y) / (land_y - p.mid_y);
    p.out_x = p.mid_x + t * (land_x - p.mid_x);
    p.out_y = boundary;
  } else if (Beyond(f, land_x, f.touchback_x)) {
    p.ending = Ending::kTouchback;
    land_x = f.touchback_spot;
    land_y = 180;
  } else {
    p.ending = Ending::kReturn;
    // The catch is made 10 pixels toward the middle of the field from where the returner,
    // who stays inside the sidelines, stands.
    p.catch_y = p.returner_y <= 180 ? p.returner_y + 10 : p.returner_y - 10;
    p.end_x = land_x - f.d * 4 * return_yards;
    p.end_x = f.d > 0 ? std::max(p.end_x, f.end_line) : std::min(p.end_x, f.end_line);
    float y = p.catch_y + (screen::Rnd() - 0.5f) * 40;
    if (y < 105) y = 115;
    if (y > 248) y = 240;
    p.end_y = y;
    land_x = p.end_x;
    land_y = p.end_y;
  }

  DecideThenShow(m, Squad::From(m), [&](Squad& s, Stage* st) { KickOffMotion(p, s, st); });
}

}  // namespace match
