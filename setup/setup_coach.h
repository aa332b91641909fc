// The coach of `teamsetup`: which club is asked for and how, why a number was refused, what
// each Y/N question does. It watches the dialogue through the services and changes nothing.
#pragma once

#include <memory>

#include "screen/coach.h"

namespace setup {

// The coach for this run, or null when nobody reads it; it watches until it goes.
std::unique_ptr<screen::DialogueWatcher> MakeSetupCoach();

}  // namespace setup
