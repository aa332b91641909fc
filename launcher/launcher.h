// `fieldcall`: the three programs one after another in one window, as a user of the original
// machine would have started them from a batch file, and the front door around them.
#pragma once

#include <string>
#include <vector>

namespace launcher {

// Runs title, teamsetup and game in turn; after a match that ended normally asks "Play another
// match? (Y/N)" beside the screen, over the farewell, and Y goes back to teamsetup; headless
// the final score of each match is printed. Stops after a program that
// fails (returning its status) or when the window is closed (returning 0: that is how a player
// quits).
// first: the program to begin with (a replay begins where its recording did).
int RunAll(bool headless, const std::string& first = "title");

// The whole launcher: the command line, the data directory, then RunAll in it.
int Main(const std::vector<std::string>& args);

}  // namespace launcher
