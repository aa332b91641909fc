// The coach of `teamsetup`: which club is asked for and how, why a number was refused, what
// each Y/N question does. It watches the dialogue through the services and changes nothing.
#pragma once

#include <memory>
#include <string>

#include "screen/coach.h"

namespace setup {

// Keys as a coach shows them: Enter a space, any other byte that is not printable ASCII (Tab,
// Esc, Backspace, a byte above 126) a '?', so that no control byte reaches the panel or the
// tab-separated coach file.
std::string VisibleKeys(std::string keys);

// The coach for this run, or null when nobody reads it; it watches until it goes.
std::unique_ptr<screen::DialogueWatcher> MakeSetupCoach();

}  // namespace setup
