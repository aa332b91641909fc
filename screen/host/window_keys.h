// The window's keys as the programs know them: SDL key and text events turned into the
// characters and function keys of the emulated keyboard, with the Caps Lock and Num Lock
// emulation; and the keys that belong to the window itself (F11, F12, Alt+Enter).
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "screen/host/host.h"

namespace screen {

struct WindowKey {
  enum class Kind { None, FullScreen, Screenshot, PlayCard, Program };
  Kind kind = Kind::None;
  KeyEvent key;          // Kind::Program: the key for the program
  bool press = false;    // a fresh press (not a repeat, not a modifier): it may end a held picture
  bool keypad = false;   // a keypad digit was typed: drop its copy in the text that follows
};

// A key going down. lock_keys: the Num Lock emulation is on.
WindowKey TranslateKeyDown(const SDL_KeyboardEvent& key, bool lock_keys);

// The characters of a text event for the program: plain ASCII only; with the Caps Lock emulation
// letters as capitals and Shift (as it was at the press) gives the small letter.
std::string TranslateText(const char* text, bool lock_keys, bool shift_at_press);

}  // namespace screen
