/*
 * Places both teams around the ball before the snap and glides them there from where they stand.
 * The play codes pick pixel offsets from constant tables, the offsets become targets in the match
 * state, and one glide routine serves both the deciding pass and the shown one. Defensive offsets
 * stay in the match state between calls, so a code without an alignment reuses the previous one.
 */
#include "match/animation/line_up.h"

#include "match/animation/figures.h"
#include "screen/services.h"

namespace match {

namespace {

// Pixel offsets from the ball, indexed by slot - 1.
struct Offsets {
  float dx[7], dy[7];
};

// The two directions are not exact mirrors (slot 1 is -13 here, 8 for team 2), so a change to one
// table does not carry over to the other.
constexpr Offsets kOffenseTeam1 = {{-13, -32, -20, -9, -7, -9, -13}, {-3, -3, 34, -13, -3, 8, 17}};
constexpr Offsets kOffenseTeam2 = {{8, 30, 16, 4, 2, 4, 8}, {-3, -3, -40, 9, -3, -15, -24}};

// Base alignments by group, [defending team - 1].
constexpr Offsets kDefense34[2] = {
    {{-30, -20, -20, -8, -8, -8, -30}, {9, 28, -34, -18, -3, 12, -19}},
    {{30, 20, 20, 4, 4, 4, 30}, {-15, -30, 34, 12, -3, -18, 9}},
};
constexpr Offsets kDefense43[2] = {
    {{-30, -20, -20, -8, -8, -8, -8}, {-3, 30, -40, -9, 3, 15, -21}},
    {{30, 20, 20, 4, 4, 4, 4}, {-3, -30, 34, 3, -9, -21, 15}},
};
constexpr Offsets kDefense52[2] = {
    {{-16, -15, -15, -8, -8, -8, -8}, {-3, 24, -20, -13, 7, 17, -23}},
    {{16, 10, 10, 4, 4, 4, 4}, {-3, -20, 17, 7, -13, -23, 17}},
};

// The defence alignment of a code, or false when the code has none.
bool DefenseAlignment(float play, int defending, Offsets& out) {
  const int code = screen::Round(play, "LineUp DefensePlay");
  const float sign = defending == 2 ? 1.0f : -1.0f;
  const int d = defending - 1;
  switch (code) {
    case 10: case 17: case 18: out = kDefense34[d]; break;
    case 11: case 13: case 14: case 15: out = kDefense43[d]; break;
    case 12: case 16: case 19: out = kDefense52[d]; break;
    // Leaves before `out` is written, so the caller must not read it after false.
    default: return false;
  }
  // Adjusts the copied base, so it must come second. Code 18 with team 2 defending moves slot 1
  // from 30 to 70 and slots 2 and 3 from 20 to 60.
  switch (code) {
    case 17: out.dx[0] = 50 * sign; out.dx[1] = out.dx[2] = 40 * sign; out.dx[6] = 50 * sign; break;
    case 18: out.dx[0] = 70 * sign; out.dx[1] = out.dx[2] = 60 * sign; out.dx[6] = 70 * sign; break;
    case 13: out.dx[1] = 12 * sign; break;
    case 14: out.dx[0] = 12 * sign; break;
    case 15: out.dx[2] = 12 * sign; break;
    case 16: out.dx[0] = 6 * sign; break;
    case 19: out.dx[0] = defending == 2 ? 8.0f : -12.0f; break;
    default: break;
  }
  return true;
}

void Glide(const MatchState& m, Squad& q, Stage* stage) {
  auto frame = [&](float c) {
    for (int t = 1; t <= 2; ++t) {
      for (int k = 1; k <= 7; ++k) q.Lerp(t, k, m.FormX(t, k), m.FormY(t, k), c, 36);
    }
    if (stage) stage->FrameWait(q, Look(), 0.075f);
  };
  if (stage) {
    CountTo(36, m.AnimSpeed + 2, frame);
  } else {
    // Must use the same step as the drawn loop. With AnimSpeed 3 the step is 5 and both end at
    // count 35, just short of the target.
    frame(LastCount(36, m.AnimSpeed + 2));  // every frame is worked out from the start
  }
  if (stage) stage->Frame(q, Look());
  q.Commit();
}

}  // namespace

void LineUp(MatchState& m, float offense) {
  const int o = screen::Round(offense, "LineUp offense");
  if (o != 1 && o != 2) screen::Fatal("LineUp: offense is not 1 or 2");
  const int defending = 3 - o;

  // 1. Commit; 3. the targets.
  CommitPositions(m);
  const Squad start = Squad::From(m);
  Offsets off = o == 1 ? kOffenseTeam1 : kOffenseTeam2;
  // The table is copied first, so these changes last for this call only. Team 1's slot 3 goes from
  // 34 below the ball to 16 above it; x offsets stay.
  if (m.OffensePlay == 29 && m.PuntInPlay != 1) {
    off.dy[2] = o == 1 ? -16.0f : 12.0f;
    off.dy[6] = o == 1 ? 12.0f : -20.0f;
  }
  Offsets def;
  if (DefenseAlignment(m.DefensePlay, defending, def)) {
    for (int k = 1; k <= 7; ++k) {
      // Stored per team, which is what lets a later call without an alignment keep these values.
      m.DefenseAlignX(defending, k) = def.dx[k - 1];
      m.DefenseAlignY(defending, k) = def.dy[k - 1];
    }
  }
  for (int k = 1; k <= 7; ++k) {
    m.FormX(o, k) = m.BallX + off.dx[k - 1];
    m.FormY(o, k) = m.BallY + off.dy[k - 1];
    m.FormX(defending, k) = m.BallX + m.DefenseAlignX(defending, k);
    m.FormY(defending, k) = m.BallY + m.DefenseAlignY(defending, k);
  }

  // 4. Decide where the glide leaves them, then show it.
  DecideThenShow(m, start, [&](Squad& q, Stage* stage) {
    // 2. Out of the huddles: the ledger takes off exactly the huddle images the walk left.
    if (stage != nullptr) stage->Frame(start, Look::Nobody());
    Glide(m, q, stage);
  });
}

}  // namespace match
