// The saved-game reader: any bytes are read or refused with one line; a resumable game it reads
// is saved again, and the saved file reads back into a match that saves the same bytes.
#include <memory>

#include "fuzz/fuzz_support.h"
#include "match/driver/save_game.h"
#include "match/state/state.h"
#include "screen/program.h"
#include "screen/testing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterWorkDir();
  fuzz::WriteFile("GAM17.STS", std::string_view(reinterpret_cast<const char*>(data), size));
  // One session for every run: the readers use no screen, and a fresh one per run would cost
  // more than the read.
  static screen::testing::Session session;
  session.ClearTrace();
  auto m = std::make_unique<match::MatchState>();
  match::SavedGameKind kind = match::SavedGameKind::Finished;
  int status = session.Run([&] { kind = match::ReadSavedGame(*m, "GAM17.STS"); });
  if (status == screen::kStatusFatal) {
    fuzz::CheckRefusal(session.fatal_message(), "saved-game reader");
    return 0;
  }
  if (status != screen::kStatusOk) fuzz::Finding("saved-game reader ended with status " + std::to_string(status));
  if (kind != match::SavedGameKind::Resumable) return 0;

  // What the reader takes, the writer writes; the written file reads back into a match whose
  // save is the same bytes.
  std::string problem;
  const std::string first = match::SavedGameBytes(*m, &problem);
  if (first.empty()) fuzz::Finding("a saved game that was read is not written back: " + problem);
  std::string error;
  if (!match::SaveGameTo(*m, "BACK.STS", &error)) fuzz::Finding("cannot save: " + error);
  if (fuzz::ReadFile("BACK.STS") != first) fuzz::Finding("SaveGameTo wrote other bytes than SavedGameBytes");
  // A file of 32 lines may hold an overtime that goes on with the totals apart (after a safety);
  // the match saves that situation as a finished game's 30 lines, so it reads back as finished.
  const bool over = m->Quarter > 4 && m->TeamScore(1, 7) != m->TeamScore(2, 7);
  auto again = std::make_unique<match::MatchState>();
  status = session.Run([&] { kind = match::ReadSavedGame(*again, "BACK.STS"); });
  if (status != screen::kStatusOk) fuzz::Finding("a saved game written back is refused: " + session.fatal_message());
  if (over) {
    if (kind != match::SavedGameKind::Finished) fuzz::Finding("a game that is over reads back as resumable");
    return 0;
  }
  if (kind != match::SavedGameKind::Resumable) fuzz::Finding("a resumable saved game reads back as finished");
  if (match::SavedGameBytes(*again, &problem) != first) fuzz::Finding("a saved game is not byte-stable");
  return 0;
}
