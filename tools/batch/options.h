// The command line of the tools: options read one by one, values read whole. A number is its
// digits (with an optional sign) inside its range and nothing else; `--help` prints the usage
// to standard output and ends with 0; a bad argument is one line on standard error, and
// ends with 2.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// The whole text as a decimal whole number in low..high; nullopt for anything else ("12x",
// "", " 12", "1e3", a value out of range).
std::optional<long long> ParseWhole(std::string_view text, long long low, long long high);

class Args {
 public:
  // usage: the lines after "usage: ", each ending in a newline.
  Args(int argc, char** argv, std::string program, std::string usage);
  // Moves to the next argument; false after the last. `--help` is answered here.
  bool Next();
  const std::string& arg() const { return arg_; }
  // The value after the current option (refused when there is none).
  std::string Value();
  // The value after the current option and every argument after it up to the next option.
  std::vector<std::string> Values();
  // Value() as a whole number in low..high.
  long long Whole(long long low, long long high);
  // Value() as two whole numbers "A,B", each in low..high.
  void Pair(long long low, long long high, int* a, int* b);
  [[noreturn]] void Refuse(const std::string& why) const;
  [[noreturn]] void Help() const;

 private:
  int argc_;
  char** argv_;
  int at_ = 0;
  std::string arg_;
  std::string program_, usage_;
};

}  // namespace batch
