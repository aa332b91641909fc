// The images `game` makes at start-up and puts on the field by exclusive-or.
#pragma once

#include "screen/services.h"

namespace match {

struct FieldImages {
  // Filled in by the field display (MakeImages, TeamFigures).
};

}  // namespace match
