// Picture formats: "##.##", "  .##", "### YD PENALTY" ...
//
// A numeric field is a run of "#" with at most one "." inside it or just before it; every other
// character is copied. The fields take the numbers in turn; when numbers remain after the last
// field the format starts again, and output stops at the first field no number is left for.
// A number is rounded to the field's decimals from its exact binary value (the C library's
// conversion: ties of the exact value go to even), right-aligned; a minus sign takes a position;
// a magnitude below 1 gets a "0" before the point when the field has room for it. A number that
// does not fit (decided after rounding) is written in full after a "%".
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "screen/services.h"
#include "screen/services/runtime.h"

namespace screen {
namespace {

// One piece of a format: a numeric field, or the literal text up to the next field.
struct Piece {
  bool field = false;
  std::string_view literal;  // !field
  int before = 0;            // "#" before the point
  int decimals = 0;          // "#" after the point
  bool point = false;
};

bool Hash(std::string_view format, std::size_t k) { return k < format.size() && format[k] == '#'; }
bool FieldStarts(std::string_view format, std::size_t k) {
  return format[k] == '#' || (format[k] == '.' && Hash(format, k + 1));
}

// The piece at i; i moves past it.
Piece Next(std::string_view format, std::size_t& i) {
  Piece p;
  if (!FieldStarts(format, i)) {
    const std::size_t from = i;
    while (i < format.size() && !FieldStarts(format, i)) ++i;
    p.literal = format.substr(from, i - from);
    return p;
  }
  p.field = true;
  while (Hash(format, i)) {
    ++p.before;
    ++i;
  }
  if (i < format.size() && format[i] == '.' && Hash(format, i + 1)) {
    p.point = true;
    ++i;
    while (Hash(format, i)) {
      ++p.decimals;
      ++i;
    }
  }
  return p;
}

// printf's "%.*f" of a float with up to 8 decimals and a magnitude below 2^53 / 10^decimals,
// quickly: the float times 10^decimals is exact in a double (24 + 19 bits), so rounding it half
// to even gives the digits printf gives (it rounds the exact value, ties to even). False when
// the value is outside that range.
bool SmallFixed(float value, int decimals, char* buf, const char** end) {
  static constexpr double kPowers[9] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (decimals < 0 || decimals > 8) return false;
  const double scaled = std::fabs(static_cast<double>(value)) * kPowers[decimals];
  if (!(scaled < 4503599627370496.0)) return false;  // 2^52: the rounding below is exact
  const double rounded = (scaled + 4503599627370496.0) - 4503599627370496.0;
  unsigned long long n = static_cast<unsigned long long>(rounded);
  char digits[32];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count <= decimals) digits[count++] = '0';  // at least one digit before the point
  char* out = buf;
  if (std::signbit(value)) *out++ = '-';
  for (int i = count - 1; i >= 0; --i) {
    if (i == decimals - 1) *out++ = '.';
    *out++ = digits[i];
  }
  *end = out;
  return true;
}

void AppendField(std::string& out, const Piece& p, float value) {
  if (!std::isfinite(value)) Fatal("PrintUsing: the value " + std::to_string(value) + " is not a number");
  char buf[400];
  std::string wide;
  const char* b = buf;
  const char* e;
  std::to_chars_result r{buf, std::errc()};
  if (SmallFixed(value, p.decimals, buf, &e)) {
    // done
  } else if (r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, p.decimals);
             r.ec == std::errc()) {
    // to_chars in fixed notation rounds the exact binary value as printf's "%.*f" does.
    e = r.ptr;
  } else {
    // A field with hundreds of decimals.
    wide.resize(static_cast<std::size_t>(p.decimals) + 64);
    wide.resize(static_cast<std::size_t>(
        std::snprintf(wide.data(), wide.size(), "%.*f", p.decimals, static_cast<double>(value))));
    b = wide.data();
    e = b + wide.size();
  }
  bool negative = *b == '-';
  if (negative) ++b;
  // A value that rounds to zero is written without a sign.
  bool zero = true;
  for (const char* c = b; c < e; ++c) zero = zero && (*c == '0' || *c == '.');
  if (zero) negative = false;
  // No position before the point: a lone leading zero goes.
  if (p.before == 0 && e - b > 1 && b[0] == '0' && b[1] == '.') ++b;
  const int length = static_cast<int>(e - b) + (negative ? 1 : 0);
  const int width = p.before + (p.point ? 1 + p.decimals : 0);
  if (length > width) {
    out += '%';
  } else {
    out.append(static_cast<std::size_t>(width - length), ' ');
  }
  if (negative) out += '-';
  out.append(b, e);
}

}  // namespace

std::string FormatUsing(std::string_view format, std::initializer_list<float> values) {
  bool has_field = false;
  for (std::size_t k = 0; k < format.size() && !has_field; ++k) has_field = FieldStarts(format, k);
  if (!has_field && values.size() > 0) {
    Fatal("PrintUsing: the format \"" + std::string(format) + "\" has no field for a number");
  }
  std::string out;
  out.reserve(format.size() * values.size() + 8);
  const float* next = values.begin();
  do {
    for (std::size_t i = 0; i < format.size();) {
      const Piece p = Next(format, i);
      if (!p.field) {
        out += p.literal;
        continue;
      }
      if (next == values.end()) return out;
      AppendField(out, p, *next++);
    }
  } while (next != values.end());
  return out;
}

void PrintUsing(std::string_view format, std::initializer_list<float> values) {
  detail::CheckPoint();
  detail::Put(FormatUsing(format, values), false);
}

}  // namespace screen
