// `fieldcall`: the three programs one after another in one window, as a user of the original
// machine would have started them from a batch file.
#pragma once

namespace launcher {

// Runs title, teamsetup and game in turn; stops after a program that fails (returning its
// status) or when the window is closed (returning 0: that is how a player quits).
int RunAll();

}  // namespace launcher
