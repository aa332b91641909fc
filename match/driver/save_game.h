// The saved game GAM17.STS: written at every period end and on F9, read on restart.
//
// 32 lines of comma-separated items (30 for a finished game), each ended by CR LF: line 1 the
// possession and the two teams, lines 2-25 the statistics, 26-30 the score and the period,
// 31-32 the situation (down, distance, time-outs, drive, clock, ball, chain markers, chart).
#pragma once

#include <string>

#include "match/state/state.h"

namespace match {

// Writes GAM17.STS in the current directory from the match. Never changes the match and never
// ends it: a save that fails keeps the previous file, shows " SAVE FAILED" on the message
// line (a WARN line in the trace) and play goes on.
void SaveGame(MatchState& m);
// Part of LoadMatch on a "Y" answer: reads GAM17.STS into the match. A missing or damaged file
// stops the program with one line naming the file and the item. The file of a finished game
// gives a short notice and a new game (new-game values, RestartAnswer "N", the coin toss).
void RestoreGame(MatchState& m);

// The pieces of the two, for tests and tools.
enum class SavedGameKind { Resumable, Finished };
// The bytes SaveGame writes; empty, with *problem naming the line, item and value, when an item
// is one the reader would refuse.
std::string SavedGameBytes(const MatchState& m, std::string* problem);
// SaveGame's write to any path; false with *error on failure (the old file is untouched).
bool SaveGameTo(const MatchState& m, const std::string& path, std::string* error);
// Reads and checks a saved game; a resumable one goes into the match, a finished one changes
// nothing. Any fault is fatal with one line.
SavedGameKind ReadSavedGame(MatchState& m, const std::string& path);
// Removes the temporary files of saves killed before their rename (.GAM17.STS.tmp-XXXXXX in dir)
// that are older than a minute; younger ones may belong to another match saving there now.
void RemoveLeftoverTemporaries(const std::string& dir);

}  // namespace match
