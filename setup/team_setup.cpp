#include "setup/team_setup.h"

namespace setup {

void RunTeamSetup() {}

}  // namespace setup
