#include "tools/batch/play_match.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

#include "match/driver/play_log.h"
#include "match/driver/game.h"
#include "match/state/state.h"
#include "screen/program.h"

namespace batch {
namespace {

// Every field of the list, each copy a plain load and store (the member pointers are constants).
template <std::size_t... I>
void CopyFields(Moment& g, const match::MatchState& m, std::index_sequence<I...>) {
  ((g.*kMomentFields[I].moment = m.*kMomentFields[I].state), ...);
}

// Writes the figures of a capture group into g; the checks read the score of the snap and the
// end group and the statistics of the end group only (the others are never written: zeros).
void Capture(Moment& g, const match::MatchState& m, bool score, bool stats) {
  CopyFields(g, m, std::make_index_sequence<std::size(kMomentFields)>());
  // The tables are [team][k] as the match holds them, (1, 1), (1, 2) ...
  static_assert(sizeof g.score == sizeof m.TeamScore.cells() && sizeof g.stats == sizeof m.TeamStats.cells());
  if (score) std::memcpy(g.score, m.TeamScore.cells().data(), sizeof g.score);
  if (stats) std::memcpy(g.stats, m.TeamStats.cells().data(), sizeof g.stats);
}

// The actions as the play log would hold them, read from the match state at the same points.
// Every action writes the same figures of the record it fills, so the record is filled in place.
class RecordWatcher final : public match::PlayWatcher {
 public:
  explicit RecordWatcher(std::vector<ActionRecord>& into) : records(into) { records.clear(); }
  void Snap(const match::MatchState& m, const char* action) override {
    pending_.kind = KindOf(action);
    Capture(pending_.snap, m, true, false);
  }
  void Result(const match::MatchState& m, float) override { Capture(pending_.result, m, false, false); }
  void End(const match::MatchState& m) override {
    Capture(pending_.end, m, true, true);
    pending_.line = static_cast<int>(records.size()) + 1;
    records.push_back(pending_);
  }
  std::vector<ActionRecord>& records;

 private:
  ActionRecord pending_;
};

// The league number the screens show for a record (0 for none).
int ClubNumber(int record) { return record >= 1 && record <= setup::kClubs ? setup::ClubOfRecord(record).league_number : 0; }

void Finish(const MatchPlan& plan, int status, const std::vector<ActionRecord>& records, MatchOutcome& out) {
  MatchRow& row = out.row;
  row.seed = plan.seed;
  row.visitor_record = plan.visitor;
  row.home_record = plan.home;
  row.visitor = ClubNumber(plan.visitor);
  row.home = ClubNumber(plan.home);
  row.season = plan.season;
  row.round = plan.round;
  row.home_field = plan.home_field;
  row.status = status;
  const SavedFile saved = ParseSavedFile(out.saved_game);
  row.visitor_name = plan.visitor_name;
  row.home_name = plan.home_name;
  if (status != 0) out.problems.insert(out.problems.begin(), "exit status " + std::to_string(status));
  if (status == 0 && plan.check) {
    if (!saved.ok || !saved.Over()) out.problems.push_back("GAM17.STS at the end is not a finished game's file");
    for (std::string& p : CheckGame(records, &saved, true)) out.problems.push_back(std::move(p));
  }
  FillRow(row, saved, records);
  row.problems = static_cast<int>(out.problems.size());
  if (plan.drives) {
    out.drives = Drives(records);
    for (DriveRow& d : out.drives) {
      d.seed = row.seed;
      d.season = row.season;
      d.round = row.round;
      d.club = d.team == 1 ? row.visitor : row.home;
    }
  }
}

}  // namespace

MatchOutcome PlayInProcess(const MatchPlan& plan) {
  const auto start = std::chrono::steady_clock::now();
  MatchOutcome out;
  // The thread keeps the records' memory from match to match (a few hundred kilobytes that
  // would otherwise be mapped and unmapped every match).
  thread_local std::vector<ActionRecord> records;
  RecordWatcher watcher(records);
  screen::Settings s;
  s.headless = true;
  s.virtual_clock = true;
  s.seed = plan.seed;
  s.keys = plan.keys;
  s.draw = plan.draw;
  s.scratch = true;
  s.playlog_path = plan.playlog.string();
  s.trace_path = plan.trace.string();
  s.game_dat = plan.game_dat;
  s.save_sink = [&out](const std::string& bytes) {
    out.saved_game = bytes;
    ++out.saves;
    out.saves_hash = out.saves_hash * 1000003u ^ std::hash<std::string>{}(bytes);
  };
  match::WatchPlaysOnThisThread(&watcher);
  const screen::RunResult run = screen::RunProgramHere("game", s, match::RunGame);
  match::WatchPlaysOnThisThread(nullptr);
  out.row.program_s = run.program_s;
  Finish(plan, run.status, watcher.records, out);
  out.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return out;
}

MatchOutcome PlayInChild(const MatchPlan& plan, const fs::path& bin, const fs::path& dir) {
  MatchOutcome out;
  std::error_code ec;
  if (dir.empty() || (fs::create_directories(dir, ec), ec)) {
    out.failure = dir.empty() ? "no directory to play in" : "cannot make " + dir.string() + ": " + ec.message();
    return out;
  }
  if (!WriteBytes(dir / "GAME.DAT", plan.game_dat, &out.failure)) return out;
  RunOptions run;
  run.bin = bin;
  run.dir = dir;
  run.seed = plan.seed;
  run.keys = plan.keys;
  run.draw = plan.draw;
  run.trace = true;
  run.scratch = true;
  const RunResult r = RunMatch(run);
  out.wall_s = r.wall_s;
  if (r.timed_out) out.problems.push_back("did not end within " + Num(static_cast<float>(run.timeout_s)) + " s");
  for (std::size_t at = 0; (at = r.err.find("not saved", at)) != std::string::npos; ++at) {
    std::size_t from = r.err.rfind('\n', at);
    from = from == std::string::npos ? 0 : from + 1;
    out.problems.push_back("a save failed: " + r.err.substr(from, r.err.find('\n', at) - from));
  }
  std::string log_error;
  const std::vector<ActionRecord> records = Records(ParsePlayLog(r.PlayLog(), &log_error));
  if (!log_error.empty()) out.problems.push_back(log_error);
  out.saved_game = r.SavedGame();
  const std::string trace = r.Trace();
  std::size_t end = trace.rfind("\tEND\t");
  if (end != std::string::npos) {
    std::size_t line = trace.rfind('\n', end);
    out.row.program_s = std::atof(trace.c_str() + (line == std::string::npos ? 0 : line + 1));
  }
  const int status = r.signal ? -r.signal : r.status;
  Finish(plan, status, records, out);
  return out;
}

}  // namespace batch
