// The punt animation: spread formation, long snap, kick, coverage, and then the catch and
// return, the fair catch, or the bounce of a ball nobody catches.
#include <algorithm>
#include <cmath>

#include "match/animation/figures.h"
#include "match/animation/kicks.h"
#include "match/field/field.h"
#include "match/state/geometry.h"
#include "screen/services.h"

namespace match {

namespace {

// The constants that differ between the two directions. `o` is the sign of the x offsets
// measured from the kicking team's side: +1 when team 2 punts (toward smaller x), -1 for team 1.
struct PuntForm {
  float o;
  float band_lo, band_hi;   // the receiving team's end-zone band: a ball landing inside is not caught
  float punter_limit;       // the punter's drop and the snapped ball stop here
  float returner_limit;     // the returner goes back no deeper than his own 10
  float return_x_limit;     // the return ends inside the end line
  float return_y_hi;        // the return's end y is limited to 105..return_y_hi
};

constexpr PuntForm kTeam2Punts{+1, 117, 159, 555, 159, kRightEndLine, 248};
constexpr PuntForm kTeam1Punts{-1, 479, 521, 79, 479, kLeftEndLine, 252};

const PuntForm& FormFor(float kicker) { return kicker == 2 ? kTeam2Punts : kTeam1Punts; }

// x limited on the kicking team's side (at most `limit` for team 2's form, at least for team 1's).
float BehindLimit(const PuntForm& f, float x, float limit) {
  return f.o > 0 ? std::min(x, limit) : std::max(x, limit);
}
// x limited on the receiving team's side.
float AheadLimit(const PuntForm& f, float x, float limit) {
  return f.o > 0 ? std::max(x, limit) : std::min(x, limit);
}

enum class Ending { kBlocked, kRoll, kDead, kReturn };

struct PuntPlan {
  const PuntForm* form = &kTeam2Punts;
  float kicker = 2, receiver = 1;
  float snap_x = 0, snap_y = 0;
  float land_x = 0, land_y = 0;     // where the ball comes down
  float cover_y = 0;                // the landing y as the coverage uses it
  float punt_yards = 0, return_yards = 0;
  bool quick = false, dead = false, not_caught = false, flag = false;
  float speed = 1;
  Ending ending = Ending::kDead;
  float roll_x = 0, roll_y = 0, roll_counts = 0;   // the loose ball's stop
  float catch_y = 0, end_x = 0, end_y = 0;         // the return
  float first = 2, second = 3;                     // the pursuers
};

void Whistle(Stage* st) {
  if (st == nullptr) return;
  for (int i = 0; i < 20; ++i) {
    st->Tone(3500, 1.0f / 25);
    st->Tone(10000, 1.0f / 25);
  }
}

void FrameWait(Stage* st, const Squad& s, const Look& look, float seconds) {
  if (st != nullptr) st->FrameWait(s, look, seconds);
}

// Up to the kick and its tone; positions committed.
void PuntToKick(const PuntPlan& p, Squad& s, Stage* st) {
  const PuntForm& f = *p.form;
  const float o = f.o, k = p.kicker, r = p.receiver, sx = p.snap_x, sy = p.snap_y;
  const Look plain;
  s.Commit();
  if (st != nullptr) {
    st->Frame(s, plain);
    st->Wait(0.5f);
  }

  // The spread formation, the first movement: the walk's resting ball leaves the field.
  if (st != nullptr) st->HideItem(kWalkBallItem);
  const float spread_step = p.quick ? 3.0f : 2.0f;
  const float punter_x = BehindLimit(f, sx + o * 60, f.punter_limit);
  const float returner_x = p.quick ? sx - o * 40 : AheadLimit(f, sx - o * 160, f.returner_limit);
  Frames(30, spread_step, st, [&](float c) {
    s.Lerp(k, 1, punter_x, s.StartY(k, 1), c, 30);
    s.Lerp(k, 2, sx + o * 6, sy + 35, c, 30);
    s.Lerp(k, 3, sx + o * 6, sy - 35, c, 30);
    s.Lerp(k, 7, sx + o * 30, sy - 8, c, 30);
    s.Lerp(r, 1, returner_x, s.StartY(r, 1), c, 30);
    s.Lerp(r, 2, sx - o * 12, sy + 35, c, 30);
    s.Lerp(r, 3, sx - o * 12, sy - 35, c, 30);
    FrameWait(st, s, Look(), 0.1f);
  });
  s.Commit();
  if (st != nullptr && !p.quick) st->Wait(1);

  // The long snap.
  Frames(15, p.speed, st, [&](float c) {
    for (float slot = 4; slot <= 6; ++slot) {
      s.Lerp(k, slot, sx + o * 20, s.StartY(k, slot), c, 15);
      s.Lerp(r, slot, sx + o * 20, s.StartY(r, slot), c, 15);
    }
    s.Lerp(k, 2, sx - o * 30, s.StartY(k, 2), c, 15);
    s.Lerp(k, 3, sx - o * 30, s.StartY(k, 3), c, 15);
    s.Lerp(k, 7, sx + o * 25, sy - 14, c, 15);
    s.Lerp(r, 2, sx - o * 40, s.StartY(r, 2), c, 15);
    s.Lerp(r, 3, sx - o * 40, s.StartY(r, 3), c, 15);
    s.Lerp(r, 7, sx + o * 20, s.StartY(r, 7), c, 15);
    s.ball_x = BehindLimit(f, sx + o * 4 * c, f.punter_limit);
    s.ball_y = sy + 1;
    Look look;
    look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
    FrameWait(st, s, look, 0.07f);
  });
  s.Commit();

  // The kick.
  const float punter_from = s.StartX(k, 1);
  for (float c = 0; c <= 5; ++c) {
    s.Lerp(k, 1, punter_from - o * 15, s.StartY(k, 1), c, 5);
    s.Lerp(k, 2, sx - o * 50, sy - 50, c, 5);
    s.Lerp(k, 3, sx - o * 50, sy + 50, c, 5);
    s.Lerp(k, 7, sx + o * 30, sy - 6, c, 5);
    s.Lerp(r, 2, sx - o * 55, s.StartY(r, 2), c, 5);
    s.Lerp(r, 3, sx - o * 55, s.StartY(r, 3), c, 5);
    s.Lerp(r, 7, sx + o * 35, sy - 5, c, 5);
    s.ball_x = s.X(k, 1) - o * 2;
    s.ball_y = sy - 4;
    Look look;
    look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
    FrameWait(st, s, look, 0.1f);
  }
  if (st != nullptr) st->ToneSeconds(100, 0.05f);
  s.Commit();
}

// From the flight to the end of the play; positions committed.
void PuntAfterKick(const PuntPlan& p, Squad& s, Stage* st) {
  const PuntForm& f = *p.form;
  const float o = f.o, k = p.kicker, r = p.receiver;
  const float lx = p.land_x, ly = p.land_y, cy = p.cover_y;

  // The flight.
  const float counts = 4 * p.punt_yards;
  const float ball_from_x = s.ball_x, ball_from_y = s.ball_y;
  const float returner_x = p.quick ? p.snap_x - o * 40 : lx - o * 4;
  const float returner_y = p.not_caught ? ly - 20 : ly;
  const float blocker_y1 = std::clamp(ly + 15, 105.0f, 250.0f);
  const float blocker_y2 = std::clamp(ly - 15, 105.0f, 250.0f);
  int frame = 0;
  Frames(counts, p.speed + 3, st, [&](float c) {
    s.Lerp(r, 1, returner_x, returner_y, c, counts);
    s.Lerp(k, 2, lx + o * 20, cy + 20, c, counts);
    s.Lerp(k, 3, lx + o * 30, cy - 20, c, counts);
    s.Lerp(k, 4, lx + o * 60, s.StartY(k, 4), c, counts);
    s.Lerp(k, 5, lx + o * 70, s.StartY(k, 5), c, counts);
    s.Lerp(k, 6, lx + o * 80, s.StartY(k, 6), c, counts);
    s.Lerp(k, 7, lx + o * 90, s.StartY(k, 7), c, counts);
    if (c > 20) s.Lerp(k, 1, lx + o * 100, cy, c - 20, counts - 20);
    s.Lerp(r, 2, lx + o * 20, blocker_y1, c, counts);
    s.Lerp(r, 3, lx + o * 30, blocker_y2, c, counts);
    for (float slot = 4; slot <= 7; ++slot) {
      s.Lerp(r, slot, lx + o * (60 + (slot - 4) * 10.0f / 3.0f), s.StartY(r, slot), c, counts);
    }
    float fr = Fraction(c, counts);
    s.ball_x = ball_from_x + fr * (lx - o * 2 - ball_from_x);
    s.ball_y = ball_from_y + fr * (ly - ball_from_y);
    if (st != nullptr) {
      Look look;
      look.Ball(frame % 2 == 0 ? ImageId::kBallImage2 : ImageId::kBallImage, s.ball_x, s.ball_y);
      if (p.dead && c >= 0.8f * counts) look.Put(r, 1, Pose::kB);
      st->FrameWait(s, look, 0.09f);
    }
    ++frame;
  });
  s.Commit();

  if (p.ending == Ending::kRoll) {
    const float from_x = s.ball_x, from_y = s.ball_y;
    for (float c = 0; c <= p.roll_counts; ++c) {
      float fr = Fraction(c, p.roll_counts);
      s.ball_x = from_x + fr * (p.roll_x - from_x);
      s.ball_y = from_y + fr * (p.roll_y - from_y);
      s.Lerp(k, 2, p.roll_x + o * 4, p.roll_y + 2, c, p.roll_counts);
      if (st != nullptr) {
        Look look;
        look.Ball(ImageId::kBallImage2, s.ball_x, s.ball_y);
        st->FrameWait(s, look, 0.05f);
        look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
        st->FrameWait(s, look, 0.05f);
      }
    }
    s.Commit();
    if (st != nullptr) {
      Look look;
      look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
      st->Frame(s, look);
      st->Wait(1);
      Whistle(st);
      st->Frame(s, Look());
    }
    return;
  }
  if (p.ending == Ending::kDead) {
    if (st != nullptr) {
      Whistle(st);
      st->Frame(s, Look());
    }
    return;
  }

  // The return: the catch, then the run with two pursuers.
  const float n = 2 * p.return_yards + 20;
  const float catch_x = lx - o * 10;
  Frames(n, 4, st, [&](float c) {
    if (c <= 10) {
      s.Lerp(r, 1, catch_x, p.catch_y, c, 10);
    } else {
      float fr = Fraction(c - 10, n - 10);
      s.Set(r, 1, catch_x + fr * (p.end_x - o * 4 - catch_x), p.catch_y + fr * (p.end_y - p.catch_y));
    }
    s.Lerp(k, p.first, p.end_x - o * 2, p.end_y, c, n);
    s.Lerp(k, p.second, p.end_x + o * 2, p.end_y, c, n);
    s.ball_x = s.X(r, 1) + 2;
    s.ball_y = s.Y(r, 1) + 2;
    if (st != nullptr) {
      Look look;
      look.Put(k, p.first, Pose::kD).Put(k, p.second, Pose::kD);
      look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
      st->FrameWait(s, look, 0.075f);
    }
  });
  if (st != nullptr) st->ToneSeconds(500, 0.05f);
  s.Commit();
  if (st != nullptr) {
    st->Frame(s, Look());
    st->Wait(1);
  }
}

}  // namespace

void PuntPursuers(float return_yards, float end_y, float& first, float& second) {
  if (return_yards < 5) {
    first = 3;
    second = 2;
  } else if (return_yards <= 10) {
    first = 2;
    second = 3;
  } else if (return_yards <= 20) {
    first = 5;
    second = end_y > 180 ? 4 : 6;
  } else {
    first = 1;
    second = 5;
  }
}

void AnimatePunt(MatchState& m, float& snap_x, float& snap_y, float& land_x, float& land_y,
                 float& punt_yards, float& return_yards, float kicker) {
  PuntPlan p;
  p.form = &FormFor(kicker);
  const PuntForm& f = *p.form;
  p.kicker = kicker;
  p.receiver = 3 - kicker;
  p.snap_x = snap_x;
  p.snap_y = snap_y;
  p.quick = m.QuickKick == 1;
  p.speed = m.AnimSpeed > 0 ? m.AnimSpeed : 1;
  p.punt_yards = punt_yards;

  // The landing and the end-zone band.
  land_x = snap_x - f.o * 4 * punt_yards;
  if ((m.QuickKick == 1 || (f.band_lo < land_x && land_x < f.band_hi)) && m.PuntOutOfBounds == 0) {
    m.PuntNotCaught = 1;
    return_yards = 0;
  }
  p.land_x = land_x;
  p.land_y = land_y;
  // The coverage runs to a landing y kept off the sidelines; the ball and the returner do not.
  p.cover_y = std::clamp(land_y, 125.0f, 228.0f);
  p.flag = m.PenaltyYards > 0;
  if (p.flag) m.PenaltyFlagX = snap_x;
  p.not_caught = m.PuntNotCaught == 1;
  p.dead = m.PuntBallDead == 1;
  p.return_yards = return_yards;

  if (m.KickBlocked == 1) {
    p.ending = Ending::kBlocked;
  } else if (p.not_caught) {
    p.ending = Ending::kRoll;
    // The bounce of the loose ball: the roll first, then the drift across.
    m.PuntRoll = (screen::Rnd() - 0.3f) * 30;
    p.roll_x = land_x - f.o * 4 * m.PuntRoll;
    p.roll_y = land_y + (screen::Rnd() - 0.5f) * 40;
    p.roll_counts = 5 + std::abs(m.PuntRoll);
    land_x = p.roll_x;
    land_y = p.roll_y;
  } else if (p.dead) {
    p.ending = Ending::kDead;
  } else {
    p.ending = Ending::kReturn;
    p.catch_y = screen::Rnd() < 0.5f ? p.land_y + 5 : p.land_y - 5;
    p.end_x = p.land_x + f.o * 4 * return_yards;
    p.end_x = f.o > 0 ? std::min(p.end_x, f.return_x_limit) : std::max(p.end_x, f.return_x_limit);
    p.end_y = std::clamp(p.catch_y + (screen::Rnd() - 0.5f) * 40, 105.0f, f.return_y_hi);
    PuntPursuers(return_yards, p.end_y, p.first, p.second);
    land_x = p.end_x;
    land_y = p.end_y;
  }

  // Where the figures end up.
  const Squad start = Squad::From(m);
  Squad end = start;
  PuntToKick(p, end, nullptr);
  if (p.ending != Ending::kBlocked) PuntAfterKick(p, end, nullptr);
  end.Store(m);

  Squad shown = start;
  const bool drawing = screen::DrawingEnabled();
  if (drawing) {
    Stage stage(m, m.Ledger);
    PuntToKick(p, shown, &stage);
  }
  // The flag goes up whether or not the frames are drawn, so the penalty decision that takes it
  // down again always finds it.
  if (p.flag) Show(m, kFlagItem, ImageId::kPenaltyFlag, snap_x, 110);
  if (p.ending == Ending::kBlocked) {
    AnimateBlockedKick(m, snap_x, snap_y, land_x, land_y);
    return;
  }
  if (drawing) {
    Stage stage(m, m.Ledger);
    PuntAfterKick(p, shown, &stage);
  }
}

}  // namespace match
