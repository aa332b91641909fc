// Running a program on the services: settings, host, trace, screenshot, exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace screen {

// The FIELDCALL_* settings, read once at start-up (see settings.cpp for the table).
struct Settings {
  bool headless = false;                 // FIELDCALL_VIDEO=headless
  bool virtual_clock = false;            // FIELDCALL_CLOCK (default: virtual when headless)
  std::optional<long long> seed;         // FIELDCALL_SEED
  std::optional<std::string> keys;       // FIELDCALL_KEYS, or the contents of FIELDCALL_KEYS_FILE
  std::string trace_path;                // FIELDCALL_TRACE
  std::string screenshot_path;           // FIELDCALL_SCREENSHOT
  bool draw = true;                      // FIELDCALL_DRAW (game, headless only)
  std::string playlog_path;              // FIELDCALL_PLAYLOG (game only)
};

// Reads the settings from the environment; a bad value is a fatal error naming the variable.
Settings ReadSettings();
// The settings of the running program.
const Settings& CurrentSettings();

// Runs one program: makes the host chosen by the settings, runs entry, and returns the exit
// status: 0 after a normal end (EndProgram or return), 1 after a fatal error (one line on
// stderr, END 1 in the trace), 3 when a headless key script ran out. Writes the screenshot and
// the END line of the trace.
int RunProgram(const std::string& name, const std::function<void()>& entry);

}  // namespace screen
