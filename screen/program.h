// Running a program on the services: settings, host, trace, screenshot, exit status.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "screen/host/host.h"

namespace screen {

class KeyFeed;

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
  std::string coach_path;                // FIELDCALL_COACH: every coach line
  bool scratch = false;                  // FIELDCALL_SCRATCH=on (game only): a throw-away run;
                                         // saved games are not synced to disk
  std::string record_path;               // FIELDCALL_RECORD: the recording of the run's keys
  // In-process runs (game only; never from the environment): GAME.DAT's bytes instead of the
  // file, and a sink that takes every saved game instead of GAM17.STS.
  std::optional<std::string> game_dat;
  std::function<void(const std::string& bytes)> save_sink;
  // A match on two machines: the feed of agreed keys (in-process runs; see UseKeyFeed).
  KeyFeed* feed = nullptr;
  // In-process runs: the coach speaks, and the final picture and the coach's last view are
  // handed back in RunResult (the README's pictures are made so).
  bool keep_picture = false;
};

// Reads the settings from the environment; a bad value is a fatal error naming the variable.
// A recorded run without FIELDCALL_SEED gets a seed of its own, the same for every program of
// the process, so the recording can name it.
Settings ReadSettings();
// The settings of the running program.
const Settings& CurrentSettings();

// Exit statuses of RunProgram (and of the programs).
constexpr int kStatusOk = 0;         // ended normally (EndProgram, or entry returned)
constexpr int kStatusFatal = 1;      // a fatal error: one line on stderr, END 1 in the trace
constexpr int kStatusClosed = 2;     // the user closed the window: start no further program
constexpr int kStatusExhausted = 3;  // headless, the key script ran out while a key was awaited

// Runs one program: reads the settings, makes the host they choose (once per process: the
// window stays open from one program to the next), runs entry, and returns its exit status.
// Writes the screenshot and the END line of the trace; in a window, a program that ended on
// its own (or fatally: the error line shows on row 25) keeps its picture until a key, unless
// keys of the script remain (a scripted run goes straight on to the next program).
//
// Several programs may run one after another in one process (the launcher): the emulated
// screen, its mode, colours and cursor persist, as a real monitor's did; traps, typed keys not
// yet read, tones and random numbers start afresh. The key script goes on where the last
// program left it (a script key is handed over only when read, so none is in flight between
// programs). The trace file stays open and collects every program's lines.
// A status other than kStatusOk means the launcher must stop. hold_final_picture false: the
// picture stays up but nothing waits for a key (the launcher asks its own question over it).
int RunProgram(const std::string& name, const std::function<void()>& entry, bool hold_final_picture = true);

// The window made from now on shows a replay at its own pace: space pauses and goes on, F6
// doubles the speed and back; the other live keys wait until the recorded keys are used up.
void PaceReplay();

// Runs one program on the calling thread with these settings (headless and on the virtual
// clock whatever they say; the environment is not read), with a screen, host and trace of its
// own: several threads may run programs at once. Nothing outlives the run.
struct RunResult {
  int status = kStatusOk;
  double program_s = 0;  // program time at the end
  // With Settings::keep_picture: the final picture and the coach's view at the end.
  std::shared_ptr<Surface> picture;
  CoachView coach;
};
RunResult RunProgramHere(const std::string& name, const Settings& settings, const std::function<void()>& entry);

}  // namespace screen
