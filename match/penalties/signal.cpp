// The whistle and the referee's signal figure.
#include "match/state/ledger.h"
#include "match/penalties/foul_kind.h"
#include "match/penalties/penalties.h"
#include "screen/services.h"

namespace match {

void fouls::Whistle(const MatchState& m) {
  for (int i = 0; i < 20; ++i) {
    screen::Sound(3500, m.SoundLength / 25);
    screen::Sound(10000, m.SoundLength / 25);
  }
}

void PenaltySignal(MatchState& m, float team, float x, float, float defense_penalty) {
  fouls::Whistle(m);
  // The figure stands behind the spot, seen from the team with the ball; which of the two
  // figures signals tells a foul by the defence from one by the offence.
  ImageId figure = ImageId::kSignalFigureA;
  if (defense_penalty == 1) {
    figure = team == 1 ? ImageId::kSignalFigureB : ImageId::kSignalFigureA;
  } else {
    figure = team == 1 ? ImageId::kSignalFigureA : ImageId::kSignalFigureB;
  }
  const float figure_x = team == 1 ? x - 70 : x + 70;
  Toggle(m, kSignalFigureItem, figure, figure_x, 170);
  screen::Delay(2);
  Toggle(m, kSignalFigureItem, figure, figure_x, 170);
}

}  // namespace match
