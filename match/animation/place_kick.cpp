// The place-kick animation (formation, hold, snap, rush, kick, flight to or off the posts) and
// the blocked-kick sequence shared with the punt (the loose ball, the scramble, the return).
#include <algorithm>
#include <cmath>

#include "match/animation/figures.h"
#include "match/animation/kicks.h"
#include "match/state/geometry.h"
#include "screen/services.h"

namespace match {

namespace {

// Place-kick formation offsets from the snap, slots 1..7, in the form for team 2 kicking (toward
// smaller x: the kicking team's offsets point to larger x). Team 1 kicking negates the x offsets.
constexpr float kKickerDx[7] = {36, 24, 8, 6, 4, 6, 8};
constexpr float kKickerDy[7] = {-3, -7, -19, 5, -3, -11, 13};
constexpr float kDefenceDx[7] = {-16, -8, -10, -8, -8, -8, -10};
constexpr float kDefenceDy[7] = {-3, 10, -22, 2, -8, -16, 18};

// The constants that differ between the two directions of a place kick.
struct PlaceKickForm {
  float o;            // sign of the kicking team's x offsets
  float end_line;     // the posts stand on it
  float behind_posts; // where a good kick off the posts drops
  float bounce_x;     // where a missed kick off the posts bounces back to
};
constexpr PlaceKickForm kTeam2Kicks{+1, kLeftEndLine, 59, 99};
constexpr PlaceKickForm kTeam1Kicks{-1, kRightEndLine, 579, 539};

struct PlaceKickPlan {
  const PlaceKickForm* form = &kTeam2Kicks;
  float kicker = 2, defence = 1;
  float snap_x = 0, snap_y = 0;
  float target_x = 0, target_y = 0;  // the end of the flight
  bool blocked = false, off_posts = false, good = false;
  float after_x = 0, after_y = 0;    // where the ball goes off the posts
  float speed = 1;
};

void FrameWait(Stage* st, const Squad& s, const Look& look, float seconds) {
  if (st != nullptr) st->FrameWait(s, look, seconds);
}

// Formation, hold, snap and kick; positions committed.
void PlaceKickToKick(const MatchState& m, const PlaceKickPlan& p, Squad& s, Stage* st) {
  const float o = p.form->o, k = p.kicker, d = p.defence, sx = p.snap_x, sy = p.snap_y;
  s.Commit();
  // The formation, by the glide to the formation places: the first movement, so the walk's
  // resting ball leaves the field.
  if (st != nullptr) st->HideItem(kWalkBallItem);
  Frames(20, 2, st, [&](float c) {
    for (int t = 1; t <= 2; ++t) {
      for (int slot = 1; slot <= 7; ++slot) {
        s.Lerp(static_cast<float>(t), static_cast<float>(slot), m.FormX(t, slot), m.FormY(t, slot),
               c, 20);
      }
    }
    Look look;
    look.Ball(ImageId::kBallImage, sx, sy - 1);
    FrameWait(st, s, look, 0.075f);
  });
  s.Commit();

  // The holder goes down.
  Look holding;
  holding.Put(k, 2, Pose::kB);
  holding.Ball(ImageId::kBallImage, sx, sy - 1);
  if (st != nullptr) {
    st->Frame(s, holding);
    st->Wait(2);
  }

  // The snap: the ball back to the holder, the lines meet, the end rusher comes round.
  const float snap_counts = 24;
  Frames(snap_counts, p.speed + 1, st, [&](float c) {
    for (float slot = 4; slot <= 6; ++slot) {
      s.Lerp(k, slot, sx + o * 4 + o * 2, s.StartY(k, slot), c, snap_counts);
      s.Lerp(d, slot, sx + o * 4 - o * 2, s.StartY(d, slot), c, snap_counts);
    }
    s.Lerp(d, 7, s.StartX(d, 7), sy + 9, c, snap_counts);
    float fr = Fraction(c, snap_counts);
    Look look = holding;
    look.Ball(ImageId::kBallImage, sx + fr * o * 24, sy - 1);
    FrameWait(st, s, look, 0.05f);
  });
  s.Commit();

  // The kick.
  Frames(8, 1, st, [&](float c) {
    s.Lerp(k, 1, sx + o * 24, s.StartY(k, 1), c, 8);
    s.Lerp(d, 7, sx + o * 16, sy - 2, c, 8);
    Look look = holding;
    look.Put(d, 7, Pose::kC);
    look.Ball(ImageId::kBallImage, sx + o * 24, sy - 1);
    FrameWait(st, s, look, 0.05f);
  });
  if (st != nullptr) {
    st->ToneSeconds(100, 0.05f);
    Look look;
    look.Ball(ImageId::kBallImage, sx + o * 24, sy - 1);
    st->Frame(s, look);  // the holder stands up
  }
  s.Commit();
}

// The flight, and the ball off the posts.
void PlaceKickFlight(const PlaceKickPlan& p, Squad& s, Stage* st) {
  const float o = p.form->o;
  const float from_x = p.snap_x + o * 24, from_y = p.snap_y - 1;
  const float counts = std::abs(p.target_x - p.snap_x) / 2;
  Frames(counts, 3, st, [&](float c) {
    float fr = Fraction(c, counts);
    s.ball_x = from_x + fr * (p.target_x - from_x);
    s.ball_y = from_y + fr * (p.target_y - from_y);
    if (st != nullptr) {
      Look look;
      look.Ball(ImageId::kBallImage2, s.ball_x, s.ball_y);
      st->FrameWait(s, look, 0.075f);
      look.Ball(ImageId::kBallImage, s.ball_x + o * 3, s.ball_y);
      st->FrameWait(s, look, 0.05f);
    }
  });
  if (p.off_posts) {
    Frames(20, 2, st, [&](float c) {
      float fr = c / 20;
      s.ball_x = p.form->end_line + fr * (p.after_x - p.form->end_line);
      s.ball_y = p.target_y + fr * (p.after_y - p.target_y);
      if (st != nullptr) {
        Look look;
        look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
        st->FrameWait(s, look, 0.1f);
      }
    });
  }
  if (st != nullptr) st->Frame(s, Look());  // the ball off the field
}

struct BlockedPlan {
  float kicker = 1, recoverer = 2;
  float from_x = 0, from_y = 0;    // the kicker's spot
  float down_x = 0, down_y = 0;    // where the ball first comes down
  float rest_y = 0;                // where it rolls to
  float counts = 10;
  bool returned = false;
  RunDown run;
};

void BlockedMotion(const BlockedPlan& p, Squad& s, Stage* st) {
  const float k = p.kicker, r = p.recoverer;
  // The tumbling flight.
  Frames(p.counts, 2, st, [&](float c) {
    float fr = Fraction(c, p.counts);
    s.ball_x = p.from_x + fr * (p.down_x - p.from_x);
    s.ball_y = p.from_y + fr * (p.down_y - p.from_y);
    if (st != nullptr) {
      Look look;
      look.Ball(ImageId::kBallImage2, s.ball_x, s.ball_y);
      st->FrameWait(s, look, 0.03f);
      look.Ball(ImageId::kBallImage, s.ball_x + 1, s.ball_y);
      st->FrameWait(s, look, 0.03f);
      look.Ball(ImageId::kBallImage2, s.ball_x, s.ball_y);
      st->FrameWait(s, look, 0.03f);
    }
  });
  s.Commit();

  // The scramble: slots 7 and 5 of each team dive for the rolling ball.
  const float bx = p.down_x, by = p.rest_y;
  Frames(p.counts, 2, st, [&](float c) {
    float fr = Fraction(c, p.counts);
    s.ball_x = p.down_x;
    s.ball_y = p.down_y + fr * (p.rest_y - p.down_y);
    s.Lerp(k, 7, bx - 4, by - 6, c, p.counts);
    s.Lerp(k, 5, bx - 2, by + 6, c, p.counts);
    s.Lerp(r, 7, bx + 3, by + 2, c, p.counts);
    s.Lerp(r, 5, bx + 2, by - 4, c, p.counts);
    if (st != nullptr) {
      Look look;
      look.Ball(ImageId::kBallImage, s.ball_x, s.ball_y);
      st->FrameWait(s, look, 0.1f);
    }
  });
  s.Commit();
  if (!p.returned) {
    if (st != nullptr) st->Frame(s, Look());
    return;
  }
  RunDownAndTackle(s, p.run, st);
  s.Commit();
  if (st != nullptr) {
    st->Frame(s, Look());
    st->Wait(2);
  }
}

}  // namespace

void AnimateBlockedKick(MatchState& m, float& snap_x, float& snap_y, float& end_x, float& end_y) {
  BlockedPlan p;
  p.kicker = m.Possession;
  p.recoverer = m.Defense;
  const float dir = p.kicker == 1 ? 1.0f : -1.0f;

  p.down_x = std::clamp(snap_x - dir * 4 * m.BlockedKickYards, 10.0f, 570.0f);
  if (p.down_x < kLeftEndLine || p.down_x > kRightEndLine) m.SafetyKick = 1;
  // The sideways offset is drawn first, then its side.
  const float offset = 41 + screen::Rnd();
  const float side = screen::Rnd() < 0.5f ? -1.0f : 1.0f;
  p.down_y = snap_y + side * offset / 2;
  p.rest_y = snap_y + side * offset;
  p.counts = static_cast<float>(screen::Round(std::abs(m.BlockedKickYards) + 10, "blocked kick"));
  const Squad start = Squad::From(m);
  p.from_x = start.X(p.kicker, 1);
  p.from_y = snap_y - 4;

  p.returned = !(m.PatTry == 1 || m.SafetyKick == 1);
  if (p.returned) {
    end_x = p.down_x;
    // The recovering team carries: its slot 7 runs, the kicking team's slot 7 runs him down.
    p.run = PlanRunDown(m, p.down_x - dir * 4 * m.BlockedKickReturn, p.rest_y,
                        2 * m.BlockedKickReturn + 10, 7, 7, p.recoverer);
    end_x = p.run.end_x;
    end_y = p.run.end_y;
    // Fix: the recovering team is booked the return only; the fumble and the fumble lost
    // belong to the kicking team, which is booked them where the block is decided.
    m.TeamStats(p.recoverer, kReturns) += 1;
    m.TeamStats(p.recoverer, kReturnYards) += m.BlockedKickReturn;
    if (m.BlockedKickReturn > m.TeamStats(p.recoverer, kLongestReturn)) {
      m.TeamStats(p.recoverer, kLongestReturn) = m.BlockedKickReturn;
    }
  }

  DecideThenShow(m, start, [&](Squad& s, Stage* st) {
    if (st != nullptr) st->ToneSeconds(500, 0.1f);  // the block
    BlockedMotion(p, s, st);
  });
}

void AnimatePlaceKick(MatchState& m, float& snap_x, float& snap_y, float& end_x, float& end_y,
                      float& reach, float& blocked) {
  (void)reach;
  PlaceKickPlan p;
  p.kicker = m.Possession;
  p.defence = m.Defense;
  p.form = p.kicker == 2 ? &kTeam2Kicks : &kTeam1Kicks;
  const PlaceKickForm& f = *p.form;
  p.snap_x = snap_x;
  p.snap_y = snap_y;
  p.speed = m.AnimSpeed > 0 ? m.AnimSpeed : 1;
  p.blocked = blocked == 1;
  p.good = m.KickGood == 1;

  for (int slot = 1; slot <= 7; ++slot) {
    m.FormX(p.kicker, slot) = snap_x + f.o * kKickerDx[slot - 1];
    m.FormY(p.kicker, slot) = snap_y + kKickerDy[slot - 1];
    m.FormX(p.defence, slot) = snap_x + f.o * kDefenceDx[slot - 1];
    m.FormY(p.defence, slot) = snap_y + kDefenceDy[slot - 1];
  }
  if (!p.blocked) {
    // Only a kick that hits the posts comes off them: a good one drops behind, a missed one
    // bounces back (the one draw of this animation).
    p.off_posts = m.HitsPosts == 1;
    p.target_x = p.off_posts ? f.end_line : end_x;
    p.target_y = end_y;
    if (p.off_posts) {
      if (p.good) {
        p.after_x = f.behind_posts;
        p.after_y = 180;
      } else {
        p.after_x = f.bounce_x;
        p.after_y = end_y + (screen::Rnd() - 0.5f) * 50;
      }
    }
  }

  const Squad start = Squad::From(m);
  Squad end = start;
  PlaceKickToKick(m, p, end, nullptr);
  if (!p.blocked) PlaceKickFlight(p, end, nullptr);
  end.Store(m);

  const bool drawing = screen::DrawingEnabled();
  Squad shown = start;
  if (drawing) {
    Stage stage(m, m.Ledger);
    PlaceKickToKick(m, p, shown, &stage);
  }
  if (p.blocked) {
    AnimateBlockedKick(m, snap_x, snap_y, end_x, end_y);
    return;
  }
  if (drawing) {
    Stage stage(m, m.Ledger);
    PlaceKickFlight(p, shown, &stage);
  }
}

}  // namespace match
