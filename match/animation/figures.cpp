/*
 * Moves the fourteen figures and the ball, and puts them on the screen. A Squad is copied out of
 * the match state, moved, and stored back; movements place figures from the start positions, so
 * Commit is what makes the next movement set off from where the last one ended. Movements that
 * take a Stage only compute when it is null, and with one they also put frames through the display
 * ledger and wait. The run-down's random draw is made in PlanRunDown, ahead of the movement, so
 * running the movement twice draws nothing more.
 */
#include "match/animation/figures.h"
#include "match/state/geometry.h"

#include <cstring>
#include <string>

#include "screen/services.h"

namespace match {

namespace {

// One clock tick of the tone generator is 1/18.2 s.
constexpr float kTicksPerSecond = 18.2f;

}  // namespace

void SquadTeamFault(int team) { screen::Fatal("Squad: team " + std::to_string(team) + " out of range 1..2"); }
void SquadSlotFault(int slot) { screen::Fatal("Squad: slot " + std::to_string(slot) + " out of range 1..7"); }

// 3 of 12 gives 0.25. The test also sends an n that is not a number to 1.
float Fraction(float c, float n) { return n > 0 ? c / n : 1.0f; }

// Until this runs, Lerp and Offset keep measuring from the old start, which lets a loop work out
// each frame afresh instead of adding to the one before.
void Squad::Commit() {
  for (int t = 0; t < 2; ++t) {
    for (int s = 0; s < 7; ++s) {
      sx[t][s] = px[t][s];
      sy[t][s] = py[t][s];
    }
  }
}

// The squad's tables are [team - 1][slot - 1], as the match's tables hold (team, slot): whole
// copies.
static_assert(sizeof(Squad::px) == sizeof(decltype(MatchState::PlayerX)::Cells));

// The result is a separate copy: changes to it reach the match only through Store.
Squad Squad::From(const MatchState& m) {
  Squad q;
  std::memcpy(q.px, m.PlayerX.cells().data(), sizeof q.px);
  std::memcpy(q.py, m.PlayerY.cells().data(), sizeof q.py);
  std::memcpy(q.sx, m.StartX.cells().data(), sizeof q.sx);
  std::memcpy(q.sy, m.StartY.cells().data(), sizeof q.sy);
  q.ball_x = m.BallSpriteX;
  q.ball_y = m.BallSpriteY;
  return q;
}

// The start tables are written too, so a Commit made on the copy carries over into the match.
void Squad::Store(MatchState& m) const {
  std::memcpy(m.PlayerX.cells().data(), px, sizeof px);
  std::memcpy(m.PlayerY.cells().data(), py, sizeof py);
  std::memcpy(m.StartX.cells().data(), sx, sizeof sx);
  std::memcpy(m.StartY.cells().data(), sy, sizeof sy);
  m.BallSpriteX = ball_x;
  m.BallSpriteY = ball_y;
}

// ---------------------------------------------------------------- looks and the stage

Look::Look() {
  for (auto& row : shown) for (bool& b : row) b = true;
  for (auto& row : pose) for (Pose& p : row) p = Pose::kA;
}

Look Look::Nobody() {
  Look l;
  for (auto& row : l.shown) for (bool& b : row) b = false;
  return l;
}

// Sets both the pose and the shown flag, so it also brings back a figure that Nobody or Leave took
// off. Returning the look lets calls be chained.
Look& Look::Put(float team, float slot, Pose p) {
  shown[TeamIndex(team)][SlotIndex(slot)] = true;
  pose[TeamIndex(team)][SlotIndex(slot)] = p;
  return *this;
}

Look& Look::Leave(float team, float slot) {
  shown[TeamIndex(team)][SlotIndex(slot)] = false;
  return *this;
}

// An image of ImageId::kNone makes Stage::Frame hide the ball.
Look& Look::Ball(ImageId image, float x, float y) {
  ball = image;
  ball_x = x;
  ball_y = y;
  return *this;
}

// Teams and slots count from 1 for the item numbers but from 0 in the arrays, so team 2's slot 7
// is shown[1][6]. Figures not shown are hidden explicitly, which takes away what an earlier frame
// left.
void Stage::Frame(const Squad& squad, const Look& look) {
  for (int t = 1; t <= 2; ++t) {
    for (int s = 1; s <= 7; ++s) {
      int item = FigureItem(static_cast<float>(t), static_cast<float>(s));
      if (look.shown[t - 1][s - 1]) {
        Show(ledger_, m_.Images, item, FigureImage(static_cast<float>(t), look.pose[t - 1][s - 1]),
             squad.px[t - 1][s - 1], squad.py[t - 1][s - 1]);
      } else {
        Hide(ledger_, m_.Images, item);
      }
    }
  }
  if (look.ball == ImageId::kNone) {
    Hide(ledger_, m_.Images, kBallItem);
  } else {
    Show(ledger_, m_.Images, kBallItem, look.ball, look.ball_x, look.ball_y);
  }
}

void Stage::FrameWait(const Squad& squad, const Look& look, float seconds) {
  Frame(squad, look);
  Wait(seconds);
}

void Stage::Wait(float seconds) { screen::Delay(seconds); }

void Stage::Tone(float frequency_hz, float length_units) {
  screen::Sound(frequency_hz, length_units * m_.SoundLength);
}

// The length is passed on in clock ticks: 0.05 s becomes 0.91. SoundLength only switches this tone
// on or off and does not stretch it, unlike in Tone.
void Stage::ToneSeconds(float frequency_hz, float seconds) {
  screen::Sound(frequency_hz, m_.SoundLength > 0 ? seconds * kTicksPerSecond : 0.0f);
}

// The colour is left at 15 afterwards, whatever it was before the call.
void Stage::Print(int row, int column, int colour, std::string_view text) {
  screen::SetColor(colour);
  screen::Locate(row, column);
  screen::PrintText(text);
  screen::SetColor(15);
}

void Stage::ShowItem(int item, ImageId image, float x, float y) {
  Show(ledger_, m_.Images, item, image, x, y);
}

void Stage::HideItem(int item) { Hide(ledger_, m_.Images, item); }

// ---------------------------------------------------------------- classic primitives

namespace {

void ToggleFigure(MatchState& m, int team, int slot) {
  Toggle(m, FigureItem(static_cast<float>(team), static_cast<float>(slot)),
         FigureImage(static_cast<float>(team), Pose::kA), m.PlayerX(team, slot), m.PlayerY(team, slot));
}

void ToggleSlots(MatchState& m, int team, std::initializer_list<int> slots) {
  for (int s : slots) ToggleFigure(m, team, s);
}

}  // namespace

void DrawAllFigures(MatchState& m) {
  ToggleSlots(m, 1, {1, 2, 3, 4, 5, 6, 7});
  ToggleSlots(m, 2, {1, 2, 3, 4, 5, 6, 7});
}

// Uses Show where DrawAllFigures uses Toggle, so a second call leaves the figures up.
void ShowAllFigures(MatchState& m) {
  for (int t = 1; t <= 2; ++t) {
    for (int s = 1; s <= 7; ++s) {
      Show(m, FigureItem(static_cast<float>(t), static_cast<float>(s)),
           FigureImage(static_cast<float>(t), Pose::kA), m.PlayerX(t, s), m.PlayerY(t, s));
    }
  }
}

// Does on the match's own tables what Squad::Commit does on a copy. A squad taken earlier and
// stored after this call would overwrite the new start positions.
void CommitPositions(MatchState& m) {
  for (int t = 1; t <= 2; ++t) {
    for (int s = 1; s <= 7; ++s) {
      m.StartX(t, s) = m.PlayerX(t, s);
      m.StartY(t, s) = m.PlayerY(t, s);
    }
  }
}

// Places slots 4 to 6 of both teams from their start positions, so repeated calls do not add up.
// With team 1 carrying, t = 10 puts its slot 4 at (+2, -1) from the start and team 2's at (-2,
// +1). In the other case t = 20 moves team 2's slot 5 by -5 in x and team 1's by +4.
void LineSurge(Squad& q, float carrier, float t) {
  if (screen::Round(carrier, "LineSurge carrier") == 1) {
    q.Offset(1, 4, 2 * t / 10, -t / 10);
    q.Offset(1, 5, 3 * t / 10, 0);
    q.Offset(1, 6, 2 * t / 10, t / 10);
    q.Offset(2, 4, -2 * t / 10, t / 10);
    q.Offset(2, 5, -2 * t / 10, 0);
    q.Offset(2, 6, -2 * t / 10, -t / 10);
  } else {
    q.Offset(2, 6, -2 * t / 20, -5 * t / 20);
    q.Offset(2, 5, -5 * t / 20, 0);
    q.Offset(2, 4, -2 * t / 20, 5 * t / 20);
    q.Offset(1, 6, 3 * t / 20, 5 * t / 20);
    q.Offset(1, 5, 4 * t / 20, 0);
    q.Offset(1, 4, 3 * t / 20, -5 * t / 20);
  }
}

// Slot 3 of both teams moves along y together, toward the upper sideline when team 1 has the
// offense and toward the lower one otherwise. The stage changes only what is shown: the positions
// come out the same without it, because the last placement replaces whatever the loop left. The
// closing Commit makes them the start of the play that follows.
void PreSnapMotion(Squad& q, float offense, Stage* stage) {
  const bool team1 = screen::Round(offense, "PreSnapMotion offense") == 1;
  const Pose motion_pose = team1 ? Pose::kC : Pose::kB;
  if (stage) {
    stage->Wait(0.5f);
    stage->Frame(q, Look().Put(1, 3, motion_pose).Put(2, 3, motion_pose));
    stage->Wait(team1 ? 1.0f : 0.5f);
  }
  // The defense's slots 1 and 2 shift the opposite way in y, an eighth as far: at d = 40 they move
  // by 5.
  auto place = [&](float d, float shade) {
    if (team1) {
      q.Offset(1, 3, 0, -d);
      q.Offset(2, 3, 0, -d);
      q.Offset(2, 1, shade, shade);
      q.Offset(2, 2, 0, shade);
    } else {
      q.Offset(1, 3, 0, d);
      q.Offset(2, 3, 0, d);
      q.Offset(1, 2, 0, -shade);
      q.Offset(1, 1, -shade, -shade);
    }
  };
  // On a stage this makes 36 frames, d = 0 to 70, or 1.8 s of waits; without one the body runs
  // once, at 70.
  Frames(70, 2, stage, [&](float d) {
    place(d, d / 8);
    if (stage) stage->FrameWait(q, Look().Put(1, 3, motion_pose).Put(2, 3, motion_pose), 0.05f);
  });
  // Quirk: the frames stop at 70 but the figures are left at the full offset of 72 (9 for the
  // shading defenders), a small jump in the last picture.
  place(72, 9);
  if (stage) {
    stage->Frame(q, Look());
    stage->Wait(0.5f);
  }
  q.Commit();
}

// With neither motion nor a stage this does nothing, so the decide step leaves the squad as it
// was.
void BeforeSnap(Squad& s, float offense, bool motion, Stage* stage) {
  if (motion) {
    PreSnapMotion(s, offense, stage);
  } else if (stage) {
    stage->Wait(1);
  }
  if (stage) stage->HideItem(kWalkBallItem);
}

// Reads WentOutOfBounds, so that must be settled before the call: at 1 no random number is drawn
// and the end y stays exact. Otherwise an end_y of 200 with a draw of 0.75 becomes 205.
RunDown PlanRunDown(const MatchState& m, float end_x, float end_y, float steps, float slot2,
                    float slot1, float possession) {
  RunDown r;
  r.steps = steps < 10 ? 10 : steps;
  float y = end_y;
  if (m.WentOutOfBounds != 1) y = end_y + (screen::Rnd() - 0.5f) * 20;
  // Quirk: below 105 is raised to 105, but above 255 is set to 252 (and 253..255 stay).
  if (y < kUpperSideline) y = kUpperSideline;
  if (y > kLowerSideline) y = 252;
  r.end_y = y;
  r.end_x = LimitToField(end_x);
  r.slot2 = slot2;
  r.slot1 = slot1;
  r.possession = possession;
  return r;
}

// Needs a plan from PlanRunDown, whose limits are already applied. There is no Commit here, so the
// start positions stay those from before the run.
void RunDownAndTackle(Squad& q, const RunDown& r, Stage* stage) {
  const bool team2 = screen::Round(r.possession, "RunDownAndTackle Possession") == 2;
  const float carrier_team = team2 ? 2.0f : 1.0f, carrier_slot = team2 ? r.slot2 : r.slot1;
  const float tackler_team = team2 ? 1.0f : 2.0f, tackler_slot = team2 ? r.slot1 : r.slot2;
  float tackler_x;
  if (team2) {
    // The tackler ends 2 to the right of a team 2 carrier, or 10 when the play ends beyond the
    // left goal line; for team 1 this is mirrored.
    tackler_x = r.end_x < kLeftGoalLine ? r.end_x + 10 : r.end_x + 2;
  } else {
    tackler_x = r.end_x > kRightGoalLine ? r.end_x - 10 : r.end_x - 2;
  }
  const float tackler_y = r.end_y + 2;
  // With 10 steps the frames are c = 0, 4 and 8, so both figures stop at four fifths of their way.
  Frames(r.steps, 4, stage, [&](float c) {
    q.Lerp(carrier_team, carrier_slot, r.end_x, r.end_y, c, r.steps);
    q.Lerp(tackler_team, tackler_slot, tackler_x, tackler_y, c, r.steps);
    float cx = q.X(carrier_team, carrier_slot), cy = q.Y(carrier_team, carrier_slot);
    // Set outside the stage test, so the decide step also leaves the ball with the carrier.
    q.ball_x = team2 ? cx : cx + 2;
    q.ball_y = team2 ? cy : cy + 4;
    if (stage) {
      Look look;
      look.Put(tackler_team, tackler_slot, Pose::kD).Ball(ImageId::kBallImage, q.ball_x, q.ball_y);
      stage->FrameWait(q, look, 0.075f);
    }
  });
  // The default look has no ball, so this last frame takes it off and returns the tackler to pose
  // kA.
  if (stage) stage->Frame(q, Look());
}

}  // namespace match
