// Player figures and the movement primitives the animations share.
//
// How an animation is built (decide, then show):
//   1. Decide: make every random draw of the animation in its order, compute every end spot and
//      outcome, and write them to the match state. Run the movement on a Squad copy of the
//      positions with no Stage (Motion(plan, squad, nullptr)), so the committed positions come
//      out exactly as the frames would leave them, and store the squad back (Squad::Store).
//   2. Show (only when screen::DrawingEnabled()): run the same movement code on a copy of the
//      starting squad with a Stage, which puts the frames through the display ledger, waits,
//      sounds and prints. The show step takes the state as const: it never draws from Rnd and
//      never writes a match value, so a match with drawing off gives exactly the same results.
// A frame is Stage::Frame(squad, look): every figure the look shows is put at its squad place in
// its pose, the ball likewise; whatever the ledger showed before is moved or taken away, so a
// frame needs no separate erase and no image is ever left behind.
//
// Two items outlive an animation's frames: the walk's resting ball (kWalkBallItem), which every
// snap animation takes off at its first movement, and the penalty flag, which other code takes
// off later and which is therefore put whether drawing is on or off.
//
// DrawAllFigures puts the fourteen figures through the ledger as toggles, so a balanced pair of
// calls draws and erases exactly as plain exclusive-or putting would. The other movements of the
// rules (LineSurge, PreSnapMotion, RunDownAndTackle) work on a Squad inside DecideThenShow; the
// walk's glide to the huddles (GlideToFormation) is WalkMotion in walk.cpp, a run's frame
// (RunFrame) the frame RunMotion puts in run.cpp.
#pragma once

#include <string_view>

#include "match/state/images.h"
#include "match/state/state.h"
#include "screen/services.h"

namespace match {

// ---------------------------------------------------------------- positions

// The fourteen figures' current and start positions and the ball sprite, indexed team 1..2,
// slot 1..7 (an index out of range is fatal).
// Team and slot numbers as array places: whole numbers directly, floats rounded (inline: the
// animations step every figure every frame).
[[noreturn]] void SquadTeamFault(int team);
[[noreturn]] void SquadSlotFault(int slot);
inline int TeamIndex(int team) {
  if (team < 1 || team > 2) [[unlikely]] SquadTeamFault(team);
  return team - 1;
}
inline int TeamIndex(float team) { return TeamIndex(screen::Round(team, "Squad team")); }
inline int SlotIndex(int slot) {
  if (slot < 1 || slot > 7) [[unlikely]] SquadSlotFault(slot);
  return slot - 1;
}
inline int SlotIndex(float slot) { return SlotIndex(screen::Round(slot, "Squad slot")); }

struct Squad {
  float px[2][7] = {}, py[2][7] = {}, sx[2][7] = {}, sy[2][7] = {};
  float ball_x = 0, ball_y = 0;

  // Team and slot: int or float.
  template <typename T, typename S>
  float& X(T team, S slot) { return px[TeamIndex(team)][SlotIndex(slot)]; }
  template <typename T, typename S>
  float& Y(T team, S slot) { return py[TeamIndex(team)][SlotIndex(slot)]; }
  template <typename T, typename S>
  float& StartX(T team, S slot) { return sx[TeamIndex(team)][SlotIndex(slot)]; }
  template <typename T, typename S>
  float& StartY(T team, S slot) { return sy[TeamIndex(team)][SlotIndex(slot)]; }
  template <typename T, typename S>
  float X(T team, S slot) const { return px[TeamIndex(team)][SlotIndex(slot)]; }
  template <typename T, typename S>
  float Y(T team, S slot) const { return py[TeamIndex(team)][SlotIndex(slot)]; }
  template <typename T, typename S>
  float StartX(T team, S slot) const { return sx[TeamIndex(team)][SlotIndex(slot)]; }
  template <typename T, typename S>
  float StartY(T team, S slot) const { return sy[TeamIndex(team)][SlotIndex(slot)]; }
  // Sets the current position.
  template <typename T, typename S>
  void Set(T team, S slot, float x, float y) {
    const int t = TeamIndex(team), s = SlotIndex(slot);
    px[t][s] = x;
    py[t][s] = y;
  }
  // start + c * (target - start) / n for one figure (n of 0 or less means "at the target").
  template <typename T, typename S>
  void Lerp(T team, S slot, float tx, float ty, float c, float n) {
    const int t = TeamIndex(team), s = SlotIndex(slot);
    const float x0 = sx[t][s], y0 = sy[t][s];
    if (n > 0) {
      px[t][s] = x0 + c * (tx - x0) / n;
      py[t][s] = y0 + c * (ty - y0) / n;
    } else {
      px[t][s] = tx;
      py[t][s] = ty;
    }
  }
  // start + (dx, dy).
  template <typename T, typename S>
  void Offset(T team, S slot, float dx, float dy) {
    const int t = TeamIndex(team), s = SlotIndex(slot);
    px[t][s] = sx[t][s] + dx;
    py[t][s] = sy[t][s] + dy;
  }
  // Start := current for every figure.
  void Commit();

  static Squad From(const MatchState& m);
  // Writes PlayerX/Y, StartX/Y and the ball sprite back.
  void Store(MatchState& m) const;
};

// The interpolation fraction of a movement loop: c / n, or 1 when n is 0 or less.
float Fraction(float c, float n);

// ---------------------------------------------------------------- looks and the stage

// What one frame shows: a pose per figure (or nothing), and the ball.
struct Look {
  bool shown[2][7];
  Pose pose[2][7];
  ImageId ball = ImageId::kNone;
  float ball_x = 0, ball_y = 0;

  // All fourteen figures in FigureA, no ball.
  Look();
  static Look Nobody();
  Look& Put(float team, float slot, Pose p);
  Look& Leave(float team, float slot);
  Look& Ball(ImageId image, float x, float y);
};

// The show side of an animation: frames through the ledger, waits, tones and texts.
class Stage {
 public:
  explicit Stage(const MatchState& m, DisplayLedger& ledger) : m_(m), ledger_(ledger) {}
  // Puts the frame: every item as the look says, the rest of the figures and the ball taken off.
  void Frame(const Squad& squad, const Look& look);
  // The frame, then a wait.
  void FrameWait(const Squad& squad, const Look& look, float seconds);
  void Wait(float seconds);
  // Frequency, and duration in units of SoundLength (tones scale with it; 0 = silent).
  void Tone(float frequency_hz, float length_units);
  // A tone of a fixed duration in seconds (such as the 0.05 s tackle).
  void ToneSeconds(float frequency_hz, float seconds);
  void Print(int row, int column, int colour, std::string_view text);
  // A single item (ball, flag, marker) outside the figure frame.
  void ShowItem(int item, ImageId image, float x, float y);
  void HideItem(int item);
  const MatchState& state() const { return m_; }
  DisplayLedger& ledger() { return ledger_; }

 private:
  const MatchState& m_;
  DisplayLedger& ledger_;
};

// Loop helper: calls body(c) for c = 0, step, 2 step, ... while c <= limit (a step of 0 or less
// is taken as 1). Every loop ends: a limit of 0 or less, or not a number, runs one frame at
// c = 0, which an interpolation over such a limit puts at the target; a huge limit stops after
// kMaxFrames frames.
// Quirk: the last frame is the last multiple of the step not above the limit, so a movement may
// stop short of its target (the next movement starts from there).
inline constexpr int kMaxFrames = 100000;
template <typename Body>
void CountTo(float limit, float step, Body body) {
  if (!(step > 0)) step = 1;
  if (!(limit > 0)) {
    body(0.0f);
    return;
  }
  for (int i = 0; i <= kMaxFrames; ++i) {
    const float c = static_cast<float>(i) * step;
    if (!(c <= limit)) break;
    body(c);
  }
}

// The c of CountTo's last call. A decide step whose frames are each worked out from the start
// positions (not from the frame before) needs only that frame: it leaves what the loop leaves.
inline float LastCount(float limit, float step) {
  if (!(step > 0)) step = 1;
  if (!(limit > 0)) return 0.0f;
  const float guess = limit / step;
  int i = guess < static_cast<float>(kMaxFrames) ? static_cast<int>(guess) : kMaxFrames;
  while (i > 0 && !(static_cast<float>(i) * step <= limit)) --i;
  while (i < kMaxFrames && static_cast<float>(i + 1) * step <= limit) ++i;
  return static_cast<float>(i) * step;
}

// CountTo for a movement whose every frame is worked out from the start positions: every frame
// on a stage, only the last without one.
template <typename Body>
void Frames(float limit, float step, const Stage* stage, Body body) {
  if (stage) {
    CountTo(limit, step, body);
  } else {
    body(LastCount(limit, step));
  }
}

// Decide, then show, for one movement: motion(squad, stage) runs from `start` with no stage and
// the squad it leaves is stored back into m; then, only when drawing, it runs again from `start`
// with a stage on the state.
template <typename Motion>
void DecideThenShow(MatchState& m, const Squad& start, Motion motion) {
  Squad end = start;
  motion(end, static_cast<Stage*>(nullptr));
  end.Store(m);
  if (!screen::DrawingEnabled()) return;
  Squad shown = start;
  Stage stage(m, m.Ledger);
  motion(shown, &stage);
}

// ---------------------------------------------------------------- all fourteen figures

void DrawAllFigures(MatchState& m);
void CommitPositions(MatchState& m);
// Every figure in FigureA at PlayerX/Y, whatever showed before.
void ShowAllFigures(MatchState& m);

// ---------------------------------------------------------------- squad forms for the animations

// The line surge on a squad: `carrier` is the team that carries the ball.
void LineSurge(Squad& s, float carrier, float t);

// The pre-snap motion on a squad for the team `offense`, shown on the stage when given.
void PreSnapMotion(Squad& s, float offense, Stage* stage);
// Up to the snap of a scrimmage play: the pre-snap motion when the play has one (`motion`),
// else a one-second pause on the stage; then the walk's resting ball is taken off.
void BeforeSnap(Squad& s, float offense, bool motion, Stage* stage);

// RunDownAndTackle: the carrier runs to where the play ends while a defender runs him down.
// PlanRunDown makes the end y draw (RND, unless out of bounds) and applies the limits in the
// decide step; `possession` is the carrying team.
struct RunDown {
  float end_x = 0, end_y = 0;  // after the limits
  float steps = 10;            // after the minimum of 10
  float slot2 = 1, slot1 = 1;  // team 2's and team 1's figure
  float possession = 1;
};
// Makes the draw and applies the limits, in the classic order.
RunDown PlanRunDown(const MatchState& m, float end_x, float end_y, float steps, float slot2,
                    float slot1, float possession);
void RunDownAndTackle(Squad& s, const RunDown& r, Stage* stage);

}  // namespace match
