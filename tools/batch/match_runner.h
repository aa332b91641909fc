// Running `game` headless in a directory of its own: GAME.DAT from two clubs of the league
// files, the settings of one run, the exit status and the files it leaves. Shared by the batch
// tool and the whole-game tests (library fieldcall_batch).
#pragma once

#include <filesystem>
#include <string>

#include "setup/team_data.h"

namespace batch {

namespace fs = std::filesystem;

using setup::ReadBytes;
// False when the file cannot be written whole, with *error naming it and the cause when given.
bool WriteBytes(const fs::path& p, const std::string& bytes, std::string* error = nullptr);

// The 30 records of TMDO.DAT and TMDD.DAT, read once.
struct LeagueFiles {
  setup::League league;
  // False with *error when a file is missing, short or holds a record teamsetup refuses.
  bool Load(const fs::path& bin, std::string* error);
  // GAME.DAT for visitor and home records (1..30) as teamsetup would write it.
  std::string GameDat(int visitor, int home, bool home_field) const;
  const std::string& Name(int record) const { return league.offence.at(static_cast<std::size_t>(record - 1)).name; }
};

// GAME.DAT for visitor and home records (1..30) as teamsetup would write it; empty with *error
// when the league files cannot be read.
std::string GameDatFor(const fs::path& bin, int visitor, int home, bool home_field, std::string* error);

// The clubs of a seeded game: every pairing of the 30 records comes up over the seeds.
void ClubsForSeed(long long seed, int* visitor, int* home);

// Keys of a computer-against-computer game: both computer, no restart, the coin call, the home
// team kicks off, then one key per statistics screen and overtime coin toss, with spares.
std::string ComputerGameKeys();

struct RunOptions {
  fs::path bin;              // where `game` is
  fs::path dir;              // working directory (made if missing); GAME.DAT etc. go here
  long long seed = 1;
  std::string keys = ComputerGameKeys();
  bool draw = false;         // FIELDCALL_DRAW
  bool trace = false;        // write trace.txt
  bool playlog = true;       // write playlog.jsonl
  bool scratch = false;      // FIELDCALL_SCRATCH: saved games not synced to disk
  bool coach = false;        // FIELDCALL_COACH: write coach.txt
  bool record = false;       // FIELDCALL_RECORD: write match.rec
  double timeout_s = 120;    // wall-clock limit; the run is killed after it
  double kill_after_s = -1;  // >= 0: SIGKILL the run after this many seconds (crash tests)
};

struct RunResult {
  int status = -1;        // exit status; -1 when killed by a signal
  int signal = 0;         // the signal that ended it
  bool timed_out = false;
  double wall_s = 0;
  std::string err;        // stderr
  fs::path dir;
  std::string PlayLog() const { return ReadBytes(dir / "playlog.jsonl"); }
  std::string Trace() const { return ReadBytes(dir / "trace.txt"); }
  std::string SavedGame() const { return ReadBytes(dir / "GAM17.STS"); }
  std::string Coach() const { return ReadBytes(dir / "coach.txt"); }
  std::string Recording() const { return ReadBytes(dir / "match.rec"); }
};

// Runs `game` in run.dir (which must already hold GAME.DAT and, for a restart, GAM17.STS).
// Runs may be started from several threads at once.
RunResult RunMatch(const RunOptions& run);

// The bin directory of a build: FIELDCALL_BIN, else ../bin beside the running executable
// (build/tests/x -> build/bin).
inline fs::path BuildBinDir() { return setup::ProgramsDir(); }

// A fresh directory under the system's temporary directory; empty, with *error saying why when
// given, when it cannot be made.
fs::path MakeTempDir(const std::string& prefix, std::string* error = nullptr);

}  // namespace batch
