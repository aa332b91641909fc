#include "launcher/launcher.h"

#include <functional>
#include <string>

#include "match/game.h"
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
  int status = 0;
  for (const Step& step : steps) {
    status = screen::RunProgram(step.name, step.entry);
    if (status != 0) break;
  }
  return status;
}

}  // namespace launcher
