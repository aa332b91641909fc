// The team set-up program `teamsetup`: league screen, choice of the visiting and the home club,
// game averages and prediction; writes GAME.DAT.
#pragma once

namespace setup {

// The entry point: reads TMDO.DAT and TMDD.DAT of the current directory, runs the selection,
// writes GAME.DAT and leaves the averages screen standing.
void RunTeamSetup();

}  // namespace setup
