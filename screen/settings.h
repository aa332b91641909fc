// The FIELDCALL_* settings: the one table of the environment variables that choose the host and
// feed automation (the programs take no command-line arguments). The reader (settings.cpp)
// takes only names of this table, the launcher passes the file paths on from it, and the
// README's table and the web page's address settings are checked against it.
#pragma once

#include <string_view>

namespace screen {

enum class SettingKind {
  kWord,         // one of the words of `values`
  kWholeNumber,  // a whole number
  kKeyScript,    // a key script (host/key_script.h)
  kFilePath,     // a path; the launcher takes a relative one from where it was started
};

struct SettingInfo {
  std::string_view name;
  SettingKind kind;
  std::string_view values;  // what it takes, as the README shows it
  std::string_view help;    // what it does
};

// An empty value counts as unset; a bad value is a fatal error naming the variable and value.
inline constexpr SettingInfo kSettings[] = {
    {"FIELDCALL_VIDEO", SettingKind::kWord, "window (default), headless", "where the picture goes"},
    {"FIELDCALL_CLOCK", SettingKind::kWord, "real, virtual",
     "program time; default virtual when headless, real in a window; virtual time passes at once on every wait"},
    {"FIELDCALL_SEED", SettingKind::kWholeNumber, "a whole number",
     "seeds the random numbers (Randomize then ignores its argument)"},
    {"FIELDCALL_KEYS", SettingKind::kKeyScript, "a key script",
     "typed into the program (syntax in screen/host/key_script.h)"},
    {"FIELDCALL_KEYS_FILE", SettingKind::kFilePath, "a file path",
     "the key script read from that file (a regular file of at most 64 MiB; only one of the two may be set)"},
    {"FIELDCALL_TRACE", SettingKind::kFilePath, "a file path", "the trace (format in screen/host/trace.h)"},
    {"FIELDCALL_SCREENSHOT", SettingKind::kFilePath, "a file path",
     "a PNG of the final picture (a regular file or a free name; a link is followed)"},
    {"FIELDCALL_DRAW", SettingKind::kWord, "on (default), off",
     "off, headless only: animations skip their drawing and waiting (same results)"},
    {"FIELDCALL_PLAYLOG", SettingKind::kFilePath, "a file path", "game: the play-by-play log (JSON lines)"},
    {"FIELDCALL_COACH", SettingKind::kFilePath, "a file path",
     "every line of the coach (the words beside the picture on what is asked and what happened): program time, a tab, the text"},
    {"FIELDCALL_SCRATCH", SettingKind::kWord, "on, off (default)",
     "game: a throw-away run (the batch); saved games are written but not synced to disk"},
    {"FIELDCALL_RECORD", SettingKind::kFilePath, "a file path",
     "a recording of the run (screen/host/record.h): the seed, the files it started from and every key read, to watch again"},
};

// The name of the table's entry, checked when compiled: a name not in the table does not build.
consteval const char* Setting(std::string_view name) {
  for (const SettingInfo& s : kSettings) {
    if (s.name == name) return s.name.data();
  }
  throw "not a setting of kSettings";
}

}  // namespace screen
