/*
 * Turns script text into a list of ScriptKey entries, and writes keys and placements back in the
 * same syntax. ParseKeyScript makes one pass from left to right: a plain character becomes a key
 * at once, while a braced name is matched in lower case and quoted in messages as it was typed. A
 * placement makes no entry of its own; it is held back and stamped on the key that follows.
 * Parsing stops at the first fault, and out then still holds the keys read before it.
 */
#include "screen/host/key_script.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "screen/shown_text.h"

namespace screen {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, which bytes above 127 can be where
  // char is signed; hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A non-negative decimal number: digits with at most one point, nothing else.
bool ParseSeconds(std::string_view s, double& out) {
  // Twelve characters cap a wait at 999999999999 seconds, just below the 1e12 that ParsePlacement
  // allows.
  if (s.empty() || s.size() > 12) return false;
  int points = 0, digits = 0;
  for (char c : s) {
    if (c == '.') {
      ++points;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else {
      return false;
    }
  }
  // ".5" and "2." pass, but a lone "." has no digit and is refused.
  if (points > 1 || digits == 0) return false;
  out = std::strtod(std::string(s).c_str(), nullptr);
  return std::isfinite(out);
}

// "T P C" or "T P C w" of {at}: a finite time >= 0, a program >= 1 and a call count.
bool ParsePlacement(std::string_view arg, ScriptKey& key) {
  // Fields are split at white space, so several blanks between them do no harm. key is written
  // only once all fields have passed.
  std::istringstream in{std::string(arg)};
  std::string t, p, c, w, extra;
  if (!(in >> t >> p >> c)) return false;
  in >> w >> extra;
  if (!extra.empty() || (!w.empty() && w != "w")) return false;
  auto whole = [](const std::string& s) {
    // Nineteen digits always fit an unsigned long long, so the strtoull below cannot overflow.
    return !s.empty() && s.size() <= 19 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!whole(p) || !whole(c) || t.size() > 32) return false;
  char* end = nullptr;
  // strtod also reads "nan" and "inf", so the result must be finite, and end must reach the end of
  // the text, which refuses "1x". "-0" is not below zero, so the sign is tested separately.
  double at = std::strtod(t.c_str(), &end);
  // No later than the longest {wait} can reach.
  if (end == t.c_str() || *end != '\0' || !std::isfinite(at) || at < 0.0 || at > 1e12 || t[0] == '-' || t[0] == '+') {
    return false;
  }
  long program = std::strtol(p.c_str(), nullptr, 10);
  // Nine digits fit even a 32-bit long; a longer number, which strtol may have clamped, is refused
  // here.
  if (program < 1 || p.size() > 9) return false;
  key.at = at;
  key.program = program;
  key.call = std::strtoull(c.c_str(), nullptr, 10);
  key.in_wait = w == "w";
  return true;
}

}  // namespace

std::string PlacementText(double at, long program, unsigned long long call, bool in_wait) {
  char text[96];
  // Seventeen significant digits bring a double back to the last bit. For example 0, 1, 3, false
  // gives "{at 0 1 3}".
  std::snprintf(text, sizeof text, "{at %.17g %ld %llu%s}", at, program, call, in_wait ? " w" : "");
  return text;
}

bool ParseKeyScript(std::string_view text, KeyScript& out, std::string& error) {
  out.clear();
  // An {at} waiting for its key, and where it stood.
  ScriptKey placement;
  bool placed = false;
  std::size_t placed_at = 0;
  // Hands a pending placement to this key and clears it, so one {at} serves exactly one key.
  auto push = [&](ScriptKey key) {
    if (placed) {
      key.at = placement.at;
      key.program = placement.program;
      key.call = placement.call;
      key.in_wait = placement.in_wait;
      placed = false;
    }
    out.push_back(key);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '{') {
      push(ScriptKey{ScriptKey::Kind::Char, c, 0, 0.0});
      continue;
    }
    // Tested before the search for a closing brace, so "{{x}" gives the three characters "{", "x"
    // and "}".
    if (i + 1 < text.size() && text[i + 1] == '{') {
      push(ScriptKey{ScriptKey::Kind::Char, '{', 0, 0.0});
      ++i;
      continue;
    }
    std::size_t close = text.find('}', i + 1);
    if (close == std::string_view::npos) {
      error = "unclosed \"{\" at character " + std::to_string(i + 1);
      return false;
    }
    std::string_view inner = text.substr(i + 1, close - i - 1);
    std::string name = Lower(inner);
    ScriptKey key;
    if (name == "enter") {
      key.ch = '\r';
    } else if (name == "esc") {
      key.ch = '\x1b';
    } else if (name == "backspace") {
      key.ch = '\b';
    } else if (name == "tab") {
      key.ch = '\t';
    } else if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
               std::isdigit(static_cast<unsigned char>(name[1])) &&
               (name.size() == 2 || std::isdigit(static_cast<unsigned char>(name[2])))) {
      int n = std::atoi(name.c_str() + 1);
      // atoi would read "f01" as 1, so a leading zero is refused as well.
      if (n < 1 || n > 10 || name[1] == '0') {
        error = "no function key {" + Shortened(inner) + "} (F1 to F10) at character " + std::to_string(i + 1);
        return false;
      }
      key.kind = ScriptKey::Kind::Function;
      key.function = n;
    } else if (name.rfind("wait", 0) == 0 && name.size() > 4 && name[4] == ' ') {
      std::string_view arg = std::string_view(name).substr(5);
      while (!arg.empty() && arg.front() == ' ') arg.remove_prefix(1);
      while (!arg.empty() && arg.back() == ' ') arg.remove_suffix(1);
      double s = 0.0;
      if (!ParseSeconds(arg, s)) {
        error = "bad {" + Shortened(inner) + "} at character " + std::to_string(i + 1) +
                ": the wait needs a number of seconds";
        return false;
      }
      key.kind = ScriptKey::Kind::Wait;
      key.seconds = s;
    } else if (name.rfind("at ", 0) == 0) {
      ScriptKey at;
      // A second {at} while one is still pending is an error; it does not replace the first.
      if (placed || !ParsePlacement(std::string_view(name).substr(3), at)) {
        error = "bad {" + Shortened(inner) + "} at character " + std::to_string(i + 1) +
                ": a placement is {at SECONDS PROGRAM CALL} or {at SECONDS PROGRAM CALL w}, before a key";
        return false;
      }
      placement = at;
      placed = true;
      placed_at = i + 1;
      i = close;
      continue;
    } else {
      // Fix: the name is shown escaped and cut, so control bytes never reach the terminal and a
      // long text never makes a long line.
      error = "unknown key {" + Shortened(inner) + "} at character " + std::to_string(i + 1);
      return false;
    }
    // Without this check push would stamp the placement on the wait instead of on a key.
    if (key.kind == ScriptKey::Kind::Wait && placed) {
      error = "the {at} at character " + std::to_string(placed_at) + " is not followed by a key";
      return false;
    }
    push(key);
    i = close;
  }
  if (placed) {
    error = "the {at} at character " + std::to_string(placed_at) + " is not followed by a key";
    return false;
  }
  return true;
}

std::string KeyName(char c) {
  switch (c) {
    case '\r': return "{Enter}";
    case '\x1b': return "{Esc}";
    case '\b': return "{Backspace}";
    case '\t': return "{Tab}";
    // Doubled so that the parser reads it back as one literal brace.
    case '{': return "{{";
    default: return std::string(1, c);
  }
}

std::string FunctionKeyName(int n) { return "{F" + std::to_string(n) + "}"; }

}  // namespace screen
