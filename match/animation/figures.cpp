#include "match/animation/figures.h"

namespace match {

float Fraction(float c, float n) { return n > 0 ? c / n : 1.0f; }
float& Squad::X(float t, float s) { return px[int(t) - 1][int(s) - 1]; }
float& Squad::Y(float t, float s) { return py[int(t) - 1][int(s) - 1]; }
float& Squad::StartX(float t, float s) { return sx[int(t) - 1][int(s) - 1]; }
float& Squad::StartY(float t, float s) { return sy[int(t) - 1][int(s) - 1]; }
float Squad::X(float t, float s) const { return px[int(t) - 1][int(s) - 1]; }
float Squad::Y(float t, float s) const { return py[int(t) - 1][int(s) - 1]; }
float Squad::StartX(float t, float s) const { return sx[int(t) - 1][int(s) - 1]; }
float Squad::StartY(float t, float s) const { return sy[int(t) - 1][int(s) - 1]; }
void Squad::Set(float t, float s, float x, float y) { X(t, s) = x; Y(t, s) = y; }
void Squad::Lerp(float, float, float, float, float, float) {}
void Squad::Offset(float, float, float, float) {}
void Squad::Commit() {}
Squad Squad::From(const MatchState&) { return Squad{}; }
void Squad::Store(MatchState&) const {}
Look::Look() {
  for (auto& r : shown) for (bool& b : r) b = true;
  for (auto& r : pose) for (Pose& p : r) p = Pose::kA;
}
Look Look::Nobody() { Look l; for (auto& r : l.shown) for (bool& b : r) b = false; return l; }
Look& Look::Put(float, float, Pose) { return *this; }
Look& Look::Leave(float, float) { return *this; }
Look& Look::Ball(ImageId image, float x, float y) { ball = image; ball_x = x; ball_y = y; return *this; }
void Stage::Frame(const Squad&, const Look&) {}
void Stage::FrameWait(const Squad&, const Look&, float) {}
void Stage::Wait(float) {}
void Stage::Tone(float, float) {}
void Stage::ToneSeconds(float, float) {}
void Stage::Print(int, int, int, std::string_view) {}
void Stage::ShowItem(int, ImageId, float, float) {}
void Stage::HideItem(int) {}

void DrawAllFigures(MatchState&) {}
void DrawFiguresTeam2Carries(MatchState&) {}
void DrawFiguresTeam1Carries(MatchState&) {}
void DrawBacksAndEnds(MatchState&) {}
void DrawLinemen(MatchState&) {}
void CommitPositions(MatchState&) {}
void GlideToFormation(MatchState&, float, float) {}
void LineSurge(MatchState&, float) {}
void RunFrame(MatchState&) {}
void PreSnapMotion(MatchState&) {}
void RunDownAndTackle(MatchState&, float, float, float, float, float, float, float) {}
void ShowAllFigures(MatchState&) {}
void HideAllFigures(MatchState&) {}
void LineSurge(Squad&, float, float) {}
void PreSnapMotion(Squad&, float, Stage*) {}
RunDown PlanRunDown(const MatchState&, float, float, float, float, float, float) { return RunDown{}; }
void RunDownMotion(Squad&, const RunDown&, Stage*) {}

}  // namespace match
