// The play-by-play log (FIELDCALL_PLAYLOG): one JSON object a line per action. Writing it
// reads the match state and never changes it.
#pragma once

namespace match {

struct MatchState;

class PlayLog {
 public:
  // Filled in by the driver.
};

}  // namespace match
