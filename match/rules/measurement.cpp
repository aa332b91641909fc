// First-down measurement: a close-up of the ball and the chain in a window over the field, the
// chain stretched toward the ball, and the verdict. The verdict only depends on the sign of
// YardsToGo, which the driver has already computed; nothing here draws from Rnd.
#include "match/rules/measurement.h"

#include "match/animation/figures.h"
#include "match/field/field.h"
#include "match/state/ledger.h"
#include "screen/services.h"
#include "match/field/markers.h"
#include "match/field/say.h"

namespace match {

void MeasureForFirstDown(MatchState& m, float& yards_to_go, float possession) {
  const float ytg = yards_to_go;
  if (screen::DrawingEnabled()) {
    screen::DrawBox(230, 140, 410, 240, 14);
    screen::FillBox(231, 141, 409, 179, 3);
    screen::FillBox(231, 180, 409, 239, 2);
    screen::FillBox(268, 182, 272, 212, 15);
    screen::FillBox(370, 182, 374, 212, 15);
    screen::Delay(0.75f);
    // The window is drawn over the field, which is redrawn whole afterwards: the ball and the
    // chain links are put straight onto it; only the moving chain marker goes through the ledger.
    screen::PutImage(300, 180, m.Images.Get(ImageId::kCloseUpBall));
    const screen::Image& link = m.Images.Get(ImageId::kChainPiece);
    // 100 pixels a yard: team 1 stretches the chain from the left stake toward larger x,
    // team 2 from the right stake toward smaller x.
    if (possession == 1) {
      const float end = 339 + 100 * ytg;
      for (float x = 234; x <= end; x += 3) {
        screen::PutImage(x, 200, link);
        Show(m, kSpareItem1, ImageId::kChainMarker, x, 141);
        screen::Delay(0.05f);
        Hide(m, kSpareItem1);
      }
      Show(m, kSpareItem1, ImageId::kChainMarker, end, 141);
    } else {
      const float end = 295 - 100 * ytg;
      for (float x = 406; x >= end; x -= 3) {
        screen::PutImage(x, 200, link);
        Show(m, kSpareItem1, ImageId::kChainMarker, x, 141);
        screen::Delay(0.05f);
        Hide(m, kSpareItem1);
      }
      Show(m, kSpareItem1, ImageId::kChainMarker, end, 141);
    }
  }
  if (ytg <= 0) {
    Say(7, 42, 10, " MADE IT!  ");
  } else {
    Say(7, 42, 12, " SHORT!    ");
  }
  if (screen::DrawingEnabled()) screen::Delay(2);
  // The field is redrawn whole (it forgets what the ledger showed on it), then the ball marker
  // and the figures are put back; the driver draws the chain markers again.
  DrawField(m);
  ShowBallMarker(m);
  DrawAllFigures(m);
}

}  // namespace match
