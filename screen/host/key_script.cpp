#include "screen/host/key_script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace screen {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A non-negative decimal number: digits with at most one point, nothing else.
bool ParseSeconds(std::string_view s, double& out) {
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
  if (points > 1 || digits == 0) return false;
  out = std::strtod(std::string(s).c_str(), nullptr);
  return std::isfinite(out);
}

// Text from the script as a message shows it: printable characters as they are, others as \xNN,
// cut after 24 characters.
std::string Show(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 24)) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u <= 0x7E) {
      out += c;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  if (text.size() > 24) out += "...";
  return out;
}

}  // namespace

bool ParseKeyScript(std::string_view text, KeyScript& out, std::string& error) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '{') {
      out.push_back(ScriptKey{ScriptKey::Kind::Char, c, 0, 0.0});
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '{') {
      out.push_back(ScriptKey{ScriptKey::Kind::Char, '{', 0, 0.0});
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
      if (n < 1 || n > 10 || name[1] == '0') {
        error = "no function key {" + Show(inner) + "} (F1 to F10) at character " + std::to_string(i + 1);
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
        error = "bad {" + Show(inner) + "} at character " + std::to_string(i + 1) +
                ": the wait needs a number of seconds";
        return false;
      }
      key.kind = ScriptKey::Kind::Wait;
      key.seconds = s;
    } else {
      // Fix: the name is shown escaped and cut, so control bytes never reach the terminal and a
      // long text never makes a long line.
      error = "unknown key {" + Show(inner) + "} at character " + std::to_string(i + 1);
      return false;
    }
    out.push_back(key);
    i = close;
  }
  return true;
}

std::string KeyName(char c) {
  switch (c) {
    case '\r': return "{Enter}";
    case '\x1b': return "{Esc}";
    case '\b': return "{Backspace}";
    case '\t': return "{Tab}";
    case '{': return "{{";
    default: return std::string(1, c);
  }
}

std::string FunctionKeyName(int n) { return "{F" + std::to_string(n) + "}"; }

}  // namespace screen
