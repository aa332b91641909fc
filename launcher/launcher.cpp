#include "launcher/launcher.h"

#include <functional>
#include <string>

#include "match/driver/game.h"
#include "screen/program.h"
#include "setup/team_setup.h"
#include "title/title.h"

namespace launcher {

int RunAll() {
  struct Step {
    const char* name;
    std::function<void()> entry;
  };
  const Step steps[] = {
      {"title", title::RunTitle},
      {"teamsetup", setup::RunTeamSetup},
      {"game", match::RunGame},
  };
  for (const Step& step : steps) {
    int status = screen::RunProgram(step.name, step.entry);
    // Closing the window is how a player quits: not a failure of the launcher.
    if (status == screen::kStatusClosed) return screen::kStatusOk;
    if (status != screen::kStatusOk) return status;
  }
  return screen::kStatusOk;
}

}  // namespace launcher
