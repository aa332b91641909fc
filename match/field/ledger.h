// The display ledger: what each figure, the ball, the flag and the markers show on the field
// and where, so that erasing puts back exactly what is shown.
#pragma once

namespace match {

struct DisplayLedger {
  // Filled in by the field display.
};

}  // namespace match
