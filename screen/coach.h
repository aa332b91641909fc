// The coach: plain words outside the picture on what the program asks now and what just
// happened. Each program that talks to the player makes a watcher of its own dialogue, and only
// when someone reads the coach (CoachWanted), so a batch run pays nothing for it. A watcher reads
// what the services tell it and never calls a service: no trace, play log, saved game or picture
// sees the coach.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/host/aside_text.h"

namespace screen {

// Told by the services, as it happens, of the running program's dialogue.
class DialogueWatcher {
 public:
  virtual ~DialogueWatcher() = default;
  // A text printed at row, column (1-based) in the colour the trace gives it.
  virtual void Printed(int row, int column, int colour, std::string_view text) {
    (void)row, (void)column, (void)colour, (void)text;
  }
  // The screen was cleared or its mode set.
  virtual void Cleared() {}
  // The program starts reading count keys (InputKeys); 0: a line up to Enter (InputNumber).
  virtual void KeysAwaited(int count) { (void)count; }
  // A key the program read ('\r' Enter, '\b' Backspace).
  virtual void KeyRead(char c) { (void)c; }
  // The handler of a trapped function key Fn has just run.
  virtual void FunctionKeyServed(int n) { (void)n; }
};

// True when someone reads the coach: the host shows it, or FIELDCALL_COACH names a file.
bool CoachWanted();
// True in a match on two machines: each player types on a keyboard of his own.
bool OnTwoMachines();
// The watcher of the running program (null: none). It is dropped when the program ends.
void WatchDialogue(DialogueWatcher* watcher);

// The question now asked: whose it is and what to type, the keys it takes exactly as typed
// ('\r' Enter, '\b' Backspace), and the codes to show beside it. Replaces the last question; a
// new text is one coach line.
void CoachAsks(const std::string& asked, const std::string& keys, std::vector<AsideLine> codes = {});
// The program holds its picture and waits for any key.
void CoachWaitsForKey(const std::string& asked);
// No question is asked now.
void CoachAsksNothing();
// Something happened: one coach line. A play's result (play) also joins the running account.
void CoachSays(const std::string& text, bool play = false);

}  // namespace screen
