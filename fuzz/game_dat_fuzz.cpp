// The GAME.DAT reader: any bytes are read or refused with one line; a file it reads is written
// back, and the written file reads back to the same values, its bytes stable.
#include "fuzz/fuzz_support.h"
#include "screen/program.h"
#include "screen/testing.h"
#include "setup/game_file.h"

namespace {

// Equal values: a "-0" the reader takes is negative zero, which the writer writes as "0".
bool SameGame(const setup::GameDat& a, const setup::GameDat& b) {
  if (a.name1 != b.name1 || a.name2 != b.name2 || a.code1 != b.code1 || a.code2 != b.code2) return false;
  for (int t = 0; t < 2; ++t) {
    for (int k = 0; k < setup::kRatings; ++k) {
      if (a.rating[t][k] != b.rating[t][k]) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterWorkDir();
  fuzz::WriteFile("GAME.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
  // One session for every run: the readers use no screen, and a fresh one per run would cost
  // more than the read.
  static screen::testing::Session session;
  session.ClearTrace();
  setup::GameDat game;
  int status = session.Run([&] { game = setup::ReadGameDat("GAME.DAT"); });
  if (status == screen::kStatusFatal) {
    fuzz::CheckRefusal(session.fatal_message(), "GAME.DAT reader");
    return 0;
  }
  if (status != screen::kStatusOk) fuzz::Finding("GAME.DAT reader ended with status " + std::to_string(status));

  // What the reader takes, the writer writes, and the reader takes again unchanged.
  setup::GameDat again;
  status = session.Run([&] {
    setup::WriteGameDat("BACK.DAT", game);
    again = setup::ReadGameDat("BACK.DAT");
  });
  if (status != screen::kStatusOk) fuzz::Finding("a GAME.DAT that was read is not written back: " + session.fatal_message());
  if (!SameGame(game, again)) fuzz::Finding("GAME.DAT written back reads as another match");
  if (fuzz::ReadFile("BACK.DAT") != setup::GameDatBytes(again)) fuzz::Finding("GAME.DAT written back is not stable");
  return 0;
}
