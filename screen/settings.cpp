// Reads the FIELDCALL_* settings of the table in settings.h.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <utility>

#include "screen/host/key_script.h"
#include "screen/numeric.h"
#include "screen/program.h"
#include "screen/read_file.h"
#include "screen/services/runtime.h"
#include "screen/settings.h"
#include "screen/surface/surface.h"

namespace screen {
namespace {

std::optional<std::string> Get(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

[[noreturn]] void Bad(const char* name, const std::string& value, const std::string& expected) {
  Fatal(std::string(name) + "=\"" + value + "\" is not valid: " + expected);
}

// Far beyond any script a person or a test writes.
constexpr std::size_t kMaxKeysFileBytes = std::size_t{64} << 20;

// Fix: the file must be a regular one and is read to a bound: a FIFO with no writer no longer
// holds the program in open() for ever, and a device or an endless file is refused in one line
// instead of filling the memory.
std::string ReadKeysFile(const std::string& path) {
  std::string s, refusal;
  if (!ReadWholeFile(path, kMaxKeysFileBytes, &s, &refusal)) Fatal(std::string(Setting("FIELDCALL_KEYS_FILE")) + ": " + refusal);
  // A file's final line end is not a key; {Enter} names Enter.
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// A seed from the system's random source.
long long FreshSeed() { return static_cast<long long>(std::random_device{}()); }

}  // namespace

Settings ReadSettings() {
  Settings s;
  if (auto v = Get(Setting("FIELDCALL_VIDEO"))) {
    if (*v == "headless") {
      s.headless = true;
    } else if (*v != "window") {
      Bad(Setting("FIELDCALL_VIDEO"), *v, "use window or headless");
    }
  }
  s.virtual_clock = s.headless;
  if (auto v = Get(Setting("FIELDCALL_CLOCK"))) {
    if (*v == "virtual") {
      s.virtual_clock = true;
    } else if (*v == "real") {
      s.virtual_clock = false;
    } else {
      Bad(Setting("FIELDCALL_CLOCK"), *v, "use real or virtual");
    }
  }
  if (auto v = Get(Setting("FIELDCALL_SEED"))) {
    errno = 0;
    char* end = nullptr;
    long long seed = std::strtoll(v->c_str(), &end, 10);
    // Fix: blanks before the number are refused as blanks after it are (strtoll skips them).
    const bool blank_first = std::isspace(static_cast<unsigned char>((*v)[0])) != 0;
    if (errno != 0 || end == v->c_str() || *end != '\0' || blank_first) Bad(Setting("FIELDCALL_SEED"), *v, "use a whole number");
    s.seed = seed;
  }
  auto keys = Get(Setting("FIELDCALL_KEYS"));
  auto keys_file = Get(Setting("FIELDCALL_KEYS_FILE"));
  if (keys && keys_file) Fatal("FIELDCALL_KEYS and FIELDCALL_KEYS_FILE are both set: use one");
  const char* keys_name = Setting("FIELDCALL_KEYS");
  if (keys_file) {
    keys = ReadKeysFile(*keys_file);
    keys_name = Setting("FIELDCALL_KEYS_FILE");
  }
  if (keys) {
    KeyScript script;
    std::string error;
    if (!ParseKeyScript(*keys, script, error)) Fatal(std::string(keys_name) + ": " + error);
    s.keys = keys;
  }
  if (auto v = Get(Setting("FIELDCALL_TRACE"))) s.trace_path = *v;
  if (auto v = Get(Setting("FIELDCALL_SCREENSHOT"))) {
    // Checked now, so a path the picture cannot go to is found before the program runs.
    std::string error;
    if (!ScreenshotTarget(*v, nullptr, &error)) Fatal("FIELDCALL_SCREENSHOT=\"" + *v + "\": " + error);
    s.screenshot_path = *v;
  }
  if (auto v = Get(Setting("FIELDCALL_DRAW"))) {
    if (*v == "off") {
      s.draw = false;
    } else if (*v != "on") {
      Bad(Setting("FIELDCALL_DRAW"), *v, "use on or off");
    }
  }
  if (auto v = Get(Setting("FIELDCALL_PLAYLOG"))) s.playlog_path = *v;
  if (auto v = Get(Setting("FIELDCALL_RECORD"))) {
    s.record_path = *v;
    if (!s.seed) {
      static const long long seed = FreshSeed();
      s.seed = seed;
    }
  }
  if (auto v = Get(Setting("FIELDCALL_COACH"))) s.coach_path = *v;
  if (auto v = Get(Setting("FIELDCALL_SCRATCH"))) {
    if (*v == "on") {
      s.scratch = true;
    } else if (*v != "off") {
      Bad(Setting("FIELDCALL_SCRATCH"), *v, "use on or off");
    }
  }
  // Two writers on one file would interleave their lines and spoil both (a recording that
  // shares the trace's file no longer replays).
  const std::pair<const char*, const std::string*> outputs[] = {
      {Setting("FIELDCALL_TRACE"), &s.trace_path},   {Setting("FIELDCALL_SCREENSHOT"), &s.screenshot_path},
      {Setting("FIELDCALL_PLAYLOG"), &s.playlog_path}, {Setting("FIELDCALL_COACH"), &s.coach_path},
      {Setting("FIELDCALL_RECORD"), &s.record_path},
  };
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
      const std::string& a = *outputs[i].second;
      const std::string& b = *outputs[j].second;
      if (a.empty() || b.empty()) continue;
      std::error_code ec_a, ec_b;
      const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ec_a);
      const std::filesystem::path pb = std::filesystem::weakly_canonical(b, ec_b);
      // A device (/dev/null) takes any number of writers.
      std::error_code ec_st;
      const std::filesystem::file_status st = std::filesystem::status(a, ec_st);
      if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) continue;
      if (a == b || (!ec_a && !ec_b && pa == pb)) {
        Fatal(std::string(outputs[i].first) + " and " + outputs[j].first + " name the same file " + b +
              ": give each its own");
      }
    }
  }
  return s;
}

const Settings& CurrentSettings() { return detail::R().settings; }

}  // namespace screen
