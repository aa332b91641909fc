// Recordings: a run kept to be watched again. A recording holds the seed, the GAME.DAT and the
// saved game the run started from, and every key the programs read, each placed where it was
// read (see {at} in key_script.h), so a replay gives the same match however its clock runs.
//
// The file (text, a length before each file so any bytes fit):
//   FIELDCALL RECORDING 1
//   from PROGRAM                the program the run began with (title, teamsetup or game)
//   seed N
//   GAME.DAT LENGTH|none        followed by LENGTH bytes and a line end
//   GAM17.STS LENGTH|none       the same
//   keys
//   {at T P C}KEY               one key a line, in the order read, written as it is read
#pragma once

#include <optional>
#include <string>

#include "screen/output_file.h"

namespace screen {

// The most a recording holds of GAME.DAT or GAM17.STS (they are a few hundred bytes).
inline constexpr std::size_t kMaxRecordedFile = std::size_t{1} << 20;

struct Recording {
  std::string first = "title";            // the program the run began with
  long long seed = 0;
  std::optional<std::string> game_dat;    // GAME.DAT at the start (none: there was none)
  std::optional<std::string> saved_game;  // GAM17.STS at the start
  std::string keys;                       // a key script of placed keys
};

class Recorder {
 public:
  // Writes the head of the recording to path (replacing the file); false with error on failure.
  bool Open(const std::string& path, const Recording& start, std::string& error);
  void Close() { file_.Close(); }  // and forgets the path
  bool is_open() const { return file_.is_open(); }
  const std::string& path() const { return file_.path(); }
  // One key read: its placement and its script name ("a", "{Enter}", "{F3}"). Written at once,
  // so a run that is killed leaves a recording up to its last key.
  void Key(double at, long program, unsigned long long call, bool in_wait, const std::string& name);
  // A write failed: nothing more is written; failure() names the file and why.
  bool failed() const { return file_.failed(); }
  const std::string& failure() const { return file_.failure(); }

 private:
  OutputFile file_;
};

// Reads a recording; false with a one-line error naming the file and the fault.
bool ReadRecording(const std::string& path, Recording& out, std::string& error);
// The same from bytes already read (named in messages as name).
bool ParseRecording(const std::string& bytes, const std::string& name, Recording& out, std::string& error);

}  // namespace screen
