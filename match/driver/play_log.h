// The play-by-play log (FIELDCALL_PLAYLOG): one JSON object a line per action (a scrimmage
// snap, a punt, a place kick, a kick-off):
//   {"action":"scrimmage","snap":{...},"result":{...},"end":{...}}
// The three groups are captured at fixed points of the match flow; their fields carry the names
// of the match state, numbers in shortest round-trip form, flags 0/1, `null` for what the action
// did not produce, two-team arrays as [[team 1 ...],[team 2 ...]]. Each line is flushed.
//
// The log watches the loop of downs: RunGame owns it beside the state, and the loop tells it of
// every step boundary (AtBoundary). The groups are captured at these boundaries:
//   snap    on entering the resolution of a scrimmage play (after the huddle clock), or a
//           kick's step;
//   result  on entering the after-play clock (the play's time goes to the clock); a kick gets
//           its result group when its step returns (its foul is decided after its clock runs),
//           with the minutes its first clock run handed over (KickClockMinutes), or PlayMinutes
//           null when it ran none;
//   end     on reaching the next action (the snap set-up, a kick's step) or the period end,
//           before either changes anything; this writes the line.
// Writing reads the match state and never changes it. Without FIELDCALL_PLAYLOG nothing is
// captured or written.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "match/driver/steps.h"
#include "match/state/state.h"
#include "screen/output_file.h"

namespace match {

// Watches the actions at the log's capture points, reading the match state itself (the
// in-process batch, which needs no file and no parsing). Called whether or not a file is written.
class PlayWatcher {
 public:
  virtual ~PlayWatcher() = default;
  virtual void Snap(const MatchState& m, const char* action) = 0;
  virtual void Result(const MatchState& m, float minutes) = 0;
  virtual void End(const MatchState& m) = 0;
  // Every step boundary of the loop (see PlayLog::AtBoundary), before the log's own capture.
  virtual void AtBoundary(const MatchState& m, std::optional<Step> from, Step to) {
    (void)m, (void)from, (void)to;
  }
};
// The watcher that logs opened later on the calling thread report to (null: none).
void WatchPlaysOnThisThread(PlayWatcher* watcher);

class PlayLog {
 public:
  // Opens (replaces) the log file; an empty path switches the file off. A file that cannot be
  // created is a fatal error naming it. A write, flush or close that fails gives one line
  // naming the setting, the file and the error; the log is written no further and the program
  // ends with status 1. Takes the thread's watcher.
  void Open(const std::string& path);
  bool enabled() const { return writing() || watcher_ != nullptr || also_ != nullptr; }
  // A second watcher beside the thread's (the coach); null: none.
  void AlsoWatch(PlayWatcher* watcher) { also_ = watcher; }

  // The loop is about to run step `to`; `from` returned it (none before the first step).
  void AtBoundary(const MatchState& m, std::optional<Step> from, Step to);
  // The loop has ended: the open action is written.
  void Finish(const MatchState& m) { End(m); }

 private:
  // An action starts: "scrimmage", "punt", "place kick" or "kick-off". An action still open
  // is ended first.
  void Snap(const MatchState& m, const char* action);
  // The action hands `minutes` to the clock. Only the first call of an action counts.
  void Result(const MatchState& m, float minutes);
  // The result group when the action produced none so far (with a kick's noted minutes).
  void ResultIfMissing(const MatchState& m);
  // The action is over: captures the end group and writes the line. Nothing when none is open.
  void End(const MatchState& m);
  // The action did not take place after all (a kick whose huddle ran into the two-minute
  // warning or the end of the period): nothing is written for it.
  void Discard() { open_ = false; }

  // The open file; closed (and the close checked) when the last copy of the log goes.
  struct Sink {
    screen::OutputFile file;
    bool reported = false;
    void ReportFailure();  // once
    ~Sink();
  };
  std::shared_ptr<Sink> out_;
  PlayWatcher* watcher_ = nullptr;
  PlayWatcher* also_ = nullptr;
  bool writing() const { return out_ != nullptr && out_->file.is_open(); }
  bool open_ = false;
  bool has_result_ = false;
  std::string action_, snap_, result_;
};

}  // namespace match
