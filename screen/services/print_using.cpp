// Picture formats: "##.##", "  .##", "### YD PENALTY" ...
//
// A numeric field is a run of "#" with at most one "." inside it or just before it; every other
// character is copied. The fields take the numbers in turn; when numbers remain after the last
// field the format starts again, and output stops at the first field no number is left for.
// A number is rounded to the field's decimals from its exact binary value (the C library's
// conversion: ties of the exact value go to even), right-aligned; a minus sign takes a position;
// a magnitude below 1 gets a "0" before the point when the field has room for it. A number that
// does not fit (decided after rounding) is written in full after a "%".
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/services.h"
#include "screen/services/runtime.h"

namespace screen {
namespace {

struct Piece {
  bool field = false;
  std::string literal;  // !field
  int before = 0;       // "#" before the point
  int decimals = 0;     // "#" after the point
  bool point = false;
};

std::vector<Piece> Parse(std::string_view format) {
  std::vector<Piece> pieces;
  std::string literal;
  std::size_t i = 0;
  auto hash = [&](std::size_t k) { return k < format.size() && format[k] == '#'; };
  while (i < format.size()) {
    bool starts = format[i] == '#' || (format[i] == '.' && hash(i + 1));
    if (!starts) {
      literal += format[i++];
      continue;
    }
    if (!literal.empty()) {
      pieces.push_back(Piece{false, literal, 0, 0, false});
      literal.clear();
    }
    Piece p;
    p.field = true;
    while (hash(i)) {
      ++p.before;
      ++i;
    }
    if (i < format.size() && format[i] == '.' && hash(i + 1)) {
      p.point = true;
      ++i;
      while (hash(i)) {
        ++p.decimals;
        ++i;
      }
    }
    pieces.push_back(p);
  }
  if (!literal.empty()) pieces.push_back(Piece{false, literal, 0, 0, false});
  return pieces;
}

std::string Field(const Piece& p, float value) {
  if (!std::isfinite(value)) Fatal("PrintUsing: the value " + std::to_string(value) + " is not a number");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", p.decimals, static_cast<double>(value));
  std::string s = buf;
  bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  // A value that rounds to zero is written without a sign.
  if (s.find_first_not_of("0.") == std::string::npos) negative = false;
  // No position before the point: a lone leading zero goes.
  if (p.before == 0 && s.size() > 1 && s[0] == '0' && s[1] == '.') s.erase(0, 1);
  if (negative) s.insert(0, "-");
  int width = p.before + (p.point ? 1 + p.decimals : 0);
  if (static_cast<int>(s.size()) > width) return "%" + s;
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

}  // namespace

std::string FormatUsing(std::string_view format, std::initializer_list<float> values) {
  std::vector<Piece> pieces = Parse(format);
  bool has_field = false;
  for (const Piece& p : pieces) has_field = has_field || p.field;
  if (!has_field && values.size() > 0) {
    Fatal("PrintUsing: the format \"" + std::string(format) + "\" has no field for a number");
  }
  std::string out;
  const float* next = values.begin();
  do {
    for (const Piece& p : pieces) {
      if (!p.field) {
        out += p.literal;
        continue;
      }
      if (next == values.end()) return out;
      out += Field(p, *next++);
    }
  } while (next != values.end());
  return out;
}

void PrintUsing(std::string_view format, std::initializer_list<float> values) {
  detail::CheckPoint();
  detail::Put(FormatUsing(format, values), false);
}

}  // namespace screen
