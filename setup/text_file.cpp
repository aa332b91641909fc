// The pieces of the text files that need no screen services (the build-time converter links
// this file too): the shortest text that gives a float back, the parse of every number form
// the files may hold, and the write that never leaves a half-written file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "setup/game_file.h"

namespace setup {
namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace number_text {

namespace {

// The fewest significant digits that read back to the value, and the decimal exponent of the
// first: printf rounds correctly, so the text of each length is the nearest one of that length.
void ShortestDigits(float value, std::string& digits, int& exponent) {
  char buf[64];
  digits.clear();
  exponent = 0;
  for (int precision = 0; precision < 12; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(value));
    if (std::strtof(buf, nullptr) != value && precision < 11) continue;
    const char* e = std::strchr(buf, 'e');
    for (const char* c = buf; c < e; ++c) {
      if (IsDigitChar(*c)) digits += *c;
    }
    exponent = std::atoi(e + 1);
    break;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

std::string ShortestGeneral(float value) {
  if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
  if (!std::isfinite(value)) return ShortestFixed(value);
  std::string digits;
  int exponent = 0;
  ShortestDigits(value, digits, exponent);
  // Scientific as <charconv> writes it (1.5e+10, 1e-07), and fixed where that is no longer.
  std::string sci = value < 0.0f ? "-" : "";
  sci += digits.substr(0, 1);
  if (digits.size() > 1) sci += "." + digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  sci += exp;
  std::string fixed = ShortestFixed(value);
  return fixed.size() <= sci.size() ? fixed : sci;
}

std::string ShortestFixed(float value) {
  if (!std::isfinite(value)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
    return buf;
  }
  std::string digits;
  int exponent = 0;
  ShortestDigits(value, digits, exponent);
  std::string out = value < 0.0f ? "-" : "";
  const int n = static_cast<int>(digits.size());
  if (exponent < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (exponent >= n - 1) {
    // A whole number: <charconv> writes its exact digits (all of them count as shortest).
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value < 0.0f ? -value : value));
    out += buf;
  } else {
    out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  return out;
}

namespace {

float StrTo(const char* text, char** end, float*) { return std::strtof(text, end); }
double StrTo(const char* text, char** end, double*) { return std::strtod(text, end); }

template <typename T>
Parsed ParseWithTheCLibrary(std::string_view body, T* value) {
  std::string text(body);
  errno = 0;
  char* end = nullptr;
  const T v = StrTo(text.c_str(), &end, value);
  if (text.empty() || end != text.c_str() + text.size()) return Parsed::Invalid;
  // strtof and strtod also report a result below the normal range; <charconv> takes a
  // subnormal one.
  if (errno == ERANGE && (v == T{0} || std::isinf(v))) return Parsed::OutOfRange;
  *value = v;
  return Parsed::Ok;
}

}  // namespace

Parsed ParseFloat(std::string_view body, float* value) { return ParseWithTheCLibrary(body, value); }
Parsed ParseDouble(std::string_view body, double* value) { return ParseWithTheCLibrary(body, value); }

}  // namespace number_text

namespace {

#if defined(__cpp_lib_to_chars)
// The standard library's floats: the shortest text that reads back (Ryu), and the correctly
// rounded parse.
std::string FixedText(float value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";  // cannot happen: 64 bytes hold every fixed float
  return std::string(buf, end);
}

template <typename T>
number_text::Parsed FromChars(std::string_view body, T* value) {
  T v{};
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) return number_text::Parsed::OutOfRange;
  if (ec != std::errc() || ptr != body.data() + body.size()) return number_text::Parsed::Invalid;
  *value = v;
  return number_text::Parsed::Ok;
}
#else
// A standard library without floating-point <charconv> (the browser build's): the same texts
// and values from the C library.
std::string FixedText(float value) { return number_text::ShortestFixed(value); }
number_text::Parsed FromChars(std::string_view body, float* value) { return number_text::ParseFloat(body, value); }
number_text::Parsed FromChars(std::string_view body, double* value) { return number_text::ParseDouble(body, value); }
#endif

}  // namespace

std::string ShortestNumber(float value) {
  if (value == 0.0f) return "0";  // also negative zero
  // Whole numbers below 2^24 (counts, scores, most statistics) are their digits: quicker.
  if (std::fabs(value) < 16777216.0f && value == static_cast<float>(static_cast<int>(value))) {
    return std::to_string(static_cast<int>(value));
  }
  return FixedText(value);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Sign, digits with an optional point (at least one digit), optional exponent.
bool WellFormed(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

bool ParseNumber(std::string_view text, float* value) {
  if (!WellFormed(text)) return false;
  bool negative = text[0] == '-';
  std::string_view body = text;
  if (body[0] == '+' || body[0] == '-') body.remove_prefix(1);
  float v = 0.0f;
  number_text::Parsed parsed = FromChars(body, &v);
  if (parsed == number_text::Parsed::OutOfRange) {
    // Too large or too small for a float: decide which from the wider type.
    double d = 0.0;
    if (FromChars(body, &d) == number_text::Parsed::Ok) {
      if (std::fabs(d) >= 1.0) return false;
      v = static_cast<float>(d);
    } else {
      std::size_t e = body.find_first_of("eE");
      if (e == std::string_view::npos || e + 1 >= body.size() || body[e + 1] != '-') return false;
      v = 0.0f;
    }
  } else if (parsed != number_text::Parsed::Ok) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  *value = negative ? -v : v;
  return true;
}

// ---------------------------------------------------------------- for the tools and tests

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ProgramsDir() {
  if (const char* b = std::getenv("FIELDCALL_BIN"); b && *b) return b;
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  self[n] = 0;
  const std::filesystem::path exe(self);
  return (exe.parent_path().parent_path() / "bin").string();
}

// ---------------------------------------------------------------- writing a file safely

std::string TemporaryPathFor(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name_at) + TemporaryPrefix(path.substr(name_at)) + "XXXXXX";
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error, bool durable) {
  auto fail = [&](const std::string& what) {
    if (error) *error = path + ": " + what;
    return false;
  };
  std::string temp = TemporaryPathFor(path);
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    return fail("cannot create a temporary file beside it (" + std::string(std::strerror(errno)) +
                "); nothing was written");
  }
  auto abandon = [&](const std::string& what, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return fail(what + " (" + std::strerror(err) + "); the old file, if any, is unchanged");
  };
  // mkstemp makes the file private; give it the usual permissions of a new file.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) return abandon("cannot set the permissions of " + temp, errno);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write " + temp, errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (durable && ::fsync(fd) != 0) return abandon("cannot flush " + temp, errno);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("cannot close " + temp, errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot rename " + temp + " over it", errno);
  if (!durable) return true;
  // Make the rename itself durable; a failure here loses nothing already written.
  std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace setup
