// The FIELDCALL_* settings. The programs take no command-line arguments; these environment
// variables choose the host and feed automation. An empty value counts as unset.
//
// variable              values                      meaning
// FIELDCALL_VIDEO       window (default), headless  where the picture goes
// FIELDCALL_CLOCK       real, virtual               program time; default virtual when
//                                                   headless, real in a window. Virtual time
//                                                   passes at once on every wait.
// FIELDCALL_SEED        a whole number              seeds the random numbers (Randomize then
//                                                   ignores its argument)
// FIELDCALL_KEYS        a key script                typed into the program (syntax in
//                                                   host/key_script.h)
// FIELDCALL_KEYS_FILE   a file path                 the key script read from that file (only one
//                                                   of the two may be set)
// FIELDCALL_TRACE       a file path                 the trace (format in host/trace.h)
// FIELDCALL_SCREENSHOT  a file path                 a PNG of the final picture (a regular file
//                                                   or a free name; a link is followed)
// FIELDCALL_DRAW        on (default), off           off, headless only: animations skip their
//                                                   drawing and waiting (same results)
// FIELDCALL_PLAYLOG     a file path                 game: the play-by-play log (JSON lines)
// FIELDCALL_COACH       a file path                 every line of the coach (the words beside
//                                                   the picture on what is asked and what
//                                                   happened): program time, a tab, the text
// FIELDCALL_SCRATCH     on, off (default)           game: a throw-away run (the batch); saved
//                                                   games are written but not synced to disk
// FIELDCALL_RECORD      a file path                 a recording of the run (host/record.h):
//                                                   the seed, the files it started from and
//                                                   every key read, to watch again
//
// A bad value is a fatal error naming the variable and the value.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "screen/host/key_script.h"
#include "screen/numeric.h"
#include "screen/program.h"
#include "screen/services/runtime.h"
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

std::string ReadKeysFile(const std::string& path) {
  std::error_code ec;
  // Fix: a directory opens as an empty stream; it is refused instead of read as no keys.
  if (std::filesystem::is_directory(path, ec)) Fatal("FIELDCALL_KEYS_FILE=\"" + path + "\": is a directory, not a key script file");
  std::ifstream in(path, std::ios::binary);
  if (!in) Fatal("FIELDCALL_KEYS_FILE=\"" + path + "\": cannot read the file: " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // A file's final line end is not a key; {Enter} names Enter.
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// A seed from the system's random source.
long long FreshSeed() { return static_cast<long long>(std::random_device{}()); }

}  // namespace

Settings ReadSettings() {
  Settings s;
  if (auto v = Get("FIELDCALL_VIDEO")) {
    if (*v == "headless") {
      s.headless = true;
    } else if (*v != "window") {
      Bad("FIELDCALL_VIDEO", *v, "use window or headless");
    }
  }
  s.virtual_clock = s.headless;
  if (auto v = Get("FIELDCALL_CLOCK")) {
    if (*v == "virtual") {
      s.virtual_clock = true;
    } else if (*v == "real") {
      s.virtual_clock = false;
    } else {
      Bad("FIELDCALL_CLOCK", *v, "use real or virtual");
    }
  }
  if (auto v = Get("FIELDCALL_SEED")) {
    errno = 0;
    char* end = nullptr;
    long long seed = std::strtoll(v->c_str(), &end, 10);
    // Fix: blanks before the number are refused as blanks after it are (strtoll skips them).
    const bool blank_first = std::isspace(static_cast<unsigned char>((*v)[0])) != 0;
    if (errno != 0 || end == v->c_str() || *end != '\0' || blank_first) Bad("FIELDCALL_SEED", *v, "use a whole number");
    s.seed = seed;
  }
  auto keys = Get("FIELDCALL_KEYS");
  auto keys_file = Get("FIELDCALL_KEYS_FILE");
  if (keys && keys_file) Fatal("FIELDCALL_KEYS and FIELDCALL_KEYS_FILE are both set: use one");
  const char* keys_name = "FIELDCALL_KEYS";
  if (keys_file) {
    keys = ReadKeysFile(*keys_file);
    keys_name = "FIELDCALL_KEYS_FILE";
  }
  if (keys) {
    KeyScript script;
    std::string error;
    if (!ParseKeyScript(*keys, script, error)) Fatal(std::string(keys_name) + ": " + error);
    s.keys = keys;
  }
  if (auto v = Get("FIELDCALL_TRACE")) s.trace_path = *v;
  if (auto v = Get("FIELDCALL_SCREENSHOT")) {
    // Checked now, so a path the picture cannot go to is found before the program runs.
    std::string error;
    if (!ScreenshotTarget(*v, nullptr, &error)) Fatal("FIELDCALL_SCREENSHOT=\"" + *v + "\": " + error);
    s.screenshot_path = *v;
  }
  if (auto v = Get("FIELDCALL_DRAW")) {
    if (*v == "off") {
      s.draw = false;
    } else if (*v != "on") {
      Bad("FIELDCALL_DRAW", *v, "use on or off");
    }
  }
  if (auto v = Get("FIELDCALL_PLAYLOG")) s.playlog_path = *v;
  if (auto v = Get("FIELDCALL_RECORD")) {
    s.record_path = *v;
    if (!s.seed) {
      static const long long seed = FreshSeed();
      s.seed = seed;
    }
  }
  if (auto v = Get("FIELDCALL_COACH")) s.coach_path = *v;
  if (auto v = Get("FIELDCALL_SCRATCH")) {
    if (*v == "on") {
      s.scratch = true;
    } else if (*v != "off") {
      Bad("FIELDCALL_SCRATCH", *v, "use on or off");
    }
  }
  return s;
}

const Settings& CurrentSettings() { return detail::R().settings; }

}  // namespace screen
