// Text that came from outside (a file, a key script) as a one-line message shows it, so that no
// control byte of it reaches the terminal and a huge item never makes a long line.
#pragma once

#include <string>
#include <string_view>

namespace screen {

// Printable ASCII as it stands, every other byte as \xNN.
inline std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u <= 0x7E) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

// The first 24 characters escaped; "..." marks a cut.
inline std::string Shortened(std::string_view text) {
  return Escaped(text.substr(0, 24)) + (text.size() > 24 ? "..." : "");
}

// The same in double quotes.
inline std::string Quoted(std::string_view text) { return "\"" + Shortened(text) + "\""; }

}  // namespace screen
