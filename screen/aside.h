// Help beside the emulated screen: the play card, the hint strip and questions asked outside the
// programs' own screens. The window host draws them over or beside the picture, never into the
// surface, so no program, trace or screenshot sees them; headless there is none of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen/host/aside_text.h"
#include "screen/host/host.h"

namespace screen {

// The card F11 shows and hides in the window, for every program run after this call.
void SetPlayCard(std::vector<AsideLine> lines);
// A short hint in the strip outside the picture, shown from the next picture on; it fades
// after a few seconds.
void ShowHint(const std::string& text);
// The room of a match on two machines beside the picture, from the next picture on and for every
// program after (an empty code: none).
void ShowRoom(const std::string& code, const std::string& line);
// The coach's view for the host, from the next picture on (see CoachView).
void SetCoach(CoachView view);
// Asks a one-key question beside the screen, as a program of that name (its key and END line go
// to the trace); keys are the answers it takes, for the coach. The answer is the next key of the key script while one remains, else a key
// typed in the window; nullopt when no key can come (headless with the script used up) or when
// the window is closed.
std::optional<char> AskAside(const std::string& name, const std::string& question, const std::string& keys);

}  // namespace screen
