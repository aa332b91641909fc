// Key scripts: the keys a program is given instead of (or, in a window, before) the keyboard.
//
// Syntax: characters stand for themselves; {Enter} {Esc} {Backspace} {Tab} {F1}..{F10} name keys
// (names in any case); {wait S} lets S seconds of program time pass before the next key arrives
// (S a non-negative decimal number); {{ is a literal "{". A "}" on its own is itself.
// Characters arrive exactly as written (no Caps Lock emulation).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace screen {

struct ScriptKey {
  enum class Kind { Char, Function, Wait };
  Kind kind = Kind::Char;
  char ch = 0;           // Char
  int function = 0;      // Function: 1..10
  double seconds = 0.0;  // Wait
};

using KeyScript = std::vector<ScriptKey>;

// Parses a script; on a malformed one returns false with error naming the fault and its place.
bool ParseKeyScript(std::string_view text, KeyScript& out, std::string& error);

// How a key is written in the trace and in scripts: "{Enter}", "{F3}", "a".
std::string KeyName(char c);
std::string FunctionKeyName(int n);

}  // namespace screen
