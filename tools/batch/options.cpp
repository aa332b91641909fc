#include "tools/batch/options.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace batch {

// Fix: a value is read whole ("1,4junk" was 1,4 and the soak's "--seed abc" was seed 0).
std::optional<long long> ParseWhole(std::string_view text, long long low, long long high) {
  // from_chars takes no plus sign; one before the digits is allowed as a person may type it.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  long long v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < low || v > high) return std::nullopt;
  return v;
}

Args::Args(int argc, char** argv, std::string program, std::string usage)
    : argc_(argc), argv_(argv), program_(std::move(program)), usage_(std::move(usage)) {}

bool Args::Next() {
  if (++at_ >= argc_) return false;
  arg_ = argv_[at_];
  if (arg_ == "--help" || arg_ == "-h") Help();
  return true;
}

std::string Args::Value() {
  if (at_ + 1 >= argc_) Refuse(arg_ + " needs a value");
  return argv_[++at_];
}

std::vector<std::string> Args::Values() {
  std::vector<std::string> values = {Value()};
  while (at_ + 1 < argc_ && std::strncmp(argv_[at_ + 1], "--", 2) != 0) values.push_back(argv_[++at_]);
  return values;
}

long long Args::Whole(long long low, long long high) {
  const std::string option = arg_, text = Value();
  const std::optional<long long> v = ParseWhole(text, low, high);
  if (!v) {
    Refuse(option + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
           text + "\"");
  }
  return *v;
}

void Args::Pair(long long low, long long high, int* a, int* b) {
  const std::string option = arg_, text = Value();
  const std::size_t comma = text.find(',');
  const std::optional<long long> first = ParseWhole(std::string_view(text).substr(0, comma), low, high);
  const std::optional<long long> second =
      comma == std::string::npos ? std::nullopt : ParseWhole(std::string_view(text).substr(comma + 1), low, high);
  if (!first || !second) {
    Refuse(option + " wants two whole numbers from " + std::to_string(low) + " to " + std::to_string(high) +
           " as A,B, not \"" + text + "\"");
  }
  *a = static_cast<int>(*first);
  *b = static_cast<int>(*second);
}

void Args::Refuse(const std::string& why) const {
  std::fprintf(stderr, "%s: %s\n", program_.c_str(), why.c_str());
  std::exit(2);
}

void Args::Help() const {
  std::printf("usage: %s", usage_.c_str());
  // The usage asked for must reach its reader: a full disk or a closed pipe is an error.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: writing the usage failed: %s\n", program_.c_str(), std::strerror(errno));
    std::exit(1);
  }
  std::exit(0);
}

}  // namespace batch
