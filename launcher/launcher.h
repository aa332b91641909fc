// `fieldcall`: the three programs one after another in one window, as a user of the original
// machine would have started them from a batch file.
#pragma once

namespace launcher {

// Runs title, teamsetup and game in turn; stops after a program that fails or when the window
// is closed. Returns the exit status of the last program run.
int RunAll();

}  // namespace launcher
