/*
 * Builds tab-separated event lines for a file, memory or both, and turns code page 437 text into
 * UTF-8. Write does not convert its fields; that takes a separate call to Utf8.
 */
#include "screen/host/trace.h"

#include <cstdio>

#include "screen/surface/surface.h"

namespace screen {

std::string Trace::Utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    unsigned char b = static_cast<unsigned char>(ch);
    // Control codes and 127 go through the table too, as they have glyphs in code page 437.
    char32_t u = (b >= 32 && b < 127) ? b : Cp437ToUnicode(b);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

void Trace::Write(double time_s, std::string_view event, std::initializer_list<std::string_view> fields) {
  if (!active()) return;
  char stamp[32];
  // The negated test also catches NaN, and the upper bound keeps the number within stamp.
  if (!(time_s >= 0.0) || time_s > 1e12) time_s = 0.0;
  std::snprintf(stamp, sizeof stamp, "%.3f", time_s);
  std::string line = stamp;
  line += '\t';
  line += event;
  for (std::string_view f : fields) {
    line += '\t';
    for (char c : f) line += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  }
  if (file_.is_open()) {
    line += '\n';
    file_.Write(line);
    // Captured lines carry no line end.
    line.pop_back();
  }
  if (capture_) lines_.push_back(std::move(line));
}

}  // namespace screen
