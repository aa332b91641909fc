// The play-by-play log (FIELDCALL_PLAYLOG): one JSON object a line per action (a scrimmage
// snap, a punt, a place kick, a kick-off):
//   {"action":"scrimmage","snap":{...},"result":{...},"end":{...}}
// The three groups are captured at fixed points of the match flow; their fields carry the names
// of the match state, numbers in shortest round-trip form, flags 0/1, `null` for what the action
// did not produce, two-team arrays as [[team 1 ...],[team 2 ...]]. Each line is flushed.
//
// Capture points:
//   Snap    when the action's resolution starts (after the huddle clock for a scrimmage play,
//           at the entry of the kick's state for a kick);
//   Result  when the action's time goes to the clock; a kick gets its result group when its
//           state returns (its foul is decided after its clock runs), with the minutes its
//           first clock run handed over (KickMinutes), or PlayMinutes null when it ran none;
//   End     when control reaches the next action (the snap set-up, a kick's state) or the
//           period end, before either changes anything; this writes the line.
// Writing reads the match state and never changes it. Without FIELDCALL_PLAYLOG nothing is
// captured or written.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace match {

struct MatchState;

class PlayLog {
 public:
  // Opens (replaces) the log file; an empty path switches the log off. A file that cannot be
  // created is a fatal error naming it. A write, flush or close that fails gives one line
  // naming the setting, the file and the error; the log is written no further and the program
  // ends with status 1.
  void Open(const std::string& path);
  bool enabled() const { return out_ != nullptr && !out_->failed; }
  // True between Snap and End.
  bool open() const { return open_; }

  // An action starts: "scrimmage", "punt", "place kick" or "kick-off". An action still open
  // is ended first.
  void Snap(const MatchState& m, const char* action);
  // The action hands `minutes` to the clock. Only the first call of an action counts.
  void Result(const MatchState& m, float minutes);
  // A kick hands `minutes` to the clock; kept for its result group. Only the first counts.
  void KickMinutes(float minutes);
  // The result group when the action produced none so far (with a kick's noted minutes).
  void ResultIfMissing(const MatchState& m);
  // The action is over: captures the end group and writes the line. Nothing when none is open.
  void End(const MatchState& m);
  // The action did not take place after all (a kick whose huddle ran into the two-minute
  // warning or the end of the period): nothing is written for it.
  void Discard() { open_ = false; }

 private:
  // The open file; closed (and the close checked) when the last copy of the log goes.
  struct Sink {
    std::FILE* file = nullptr;
    std::string path;
    bool failed = false;
    void Fail(int err);
    ~Sink();
  };
  std::shared_ptr<Sink> out_;
  bool open_ = false;
  bool has_result_ = false;
  float kick_minutes_ = 0;
  std::string action_, snap_, result_;
};

}  // namespace match
