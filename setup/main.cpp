/*
 * Runs RunTeamSetup through RunProgram and returns its result as exit status.
 */
#include "screen/program.h"
#include "setup/team_setup.h"

int main() { return screen::RunProgram("teamsetup", setup::RunTeamSetup); }
