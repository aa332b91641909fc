// Key scripts: the keys a program is given instead of (or, in a window, before) the keyboard.
//
// Syntax: characters stand for themselves; {Enter} {Esc} {Backspace} {Tab} {F1}..{F10} name keys
// (names in any case); {wait S} lets S seconds of program time pass before the next key arrives
// (S a non-negative decimal number); {{ is a literal "{". A "}" on its own is itself.
// Characters arrive exactly as written (no Caps Lock emulation).
//
// The recorder writes {at T P C} or {at T P C w} before each key it keeps: the key is due at
// program time T (a char is held until then); a function key acts at the point of the run where
// it acted when recorded: the P-th program of the process, at its C-th service call (w: while
// that call waited, at time T or as the wait ends). So a recorded run replays exactly, however
// its clock ran.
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
  // Placed by {at}: program is 0 for a key that is not placed.
  double at = 0.0;
  long program = 0;
  unsigned long long call = 0;
  bool in_wait = false;
};

using KeyScript = std::vector<ScriptKey>;

// Parses a script; on a malformed one returns false with error naming the fault and its place.
bool ParseKeyScript(std::string_view text, KeyScript& out, std::string& error);

// How a key is written in the trace and in scripts: "{Enter}", "{F3}", "a".
std::string KeyName(char c);
std::string FunctionKeyName(int n);
// The {at} placement of a key, as the parser reads it back.
std::string PlacementText(double at, long program, unsigned long long call, bool in_wait);

}  // namespace screen
