// teamsetup in-process on fuzzed team-data files and keys. Input: a 2-byte little-endian length
// and TMDO.DAT, the same for TMDD.DAT, then the key script (a malformed one is replaced by a
// choice of two clubs). The program refuses the files with one line, or runs; a league it
// accepts always gives a GAME.DAT, and the match's reader takes that file as written.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "screen/host/key_script.h"
#include "screen/program.h"
#include "screen/testing.h"
#include "setup/game_file.h"
#include "setup/team_setup.h"

namespace {

std::string_view Take(std::string_view& in) {
  if (in.size() < 2) {
    std::string_view all = in;
    in = {};
    return all;
  }
  std::size_t n = static_cast<std::uint8_t>(in[0]) | static_cast<std::size_t>(static_cast<std::uint8_t>(in[1])) << 8;
  in.remove_prefix(2);
  n = std::min(n, in.size());
  std::string_view part = in.substr(0, n);
  in.remove_prefix(n);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterWorkDir();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile("TMDO.DAT", Take(in));
  fuzz::WriteFile("TMDD.DAT", Take(in));
  std::remove("GAME.DAT");
  std::string keys(in);
  screen::KeyScript parsed;
  std::string error;
  if (keys.empty() || !screen::ParseKeyScript(keys, parsed, error)) keys = "11{Enter}21{Enter}YY";

  screen::testing::Session session(keys);
  int status = session.Run([] { setup::RunTeamSetup(); });
  if (status == screen::kStatusFatal) {
    const std::string& message = session.fatal_message();
    fuzz::CheckRefusal(message, "teamsetup");
    // Refusals name a team-data file; one naming GAME.DAT means an accepted league gave no file.
    if (message.rfind("TMDO.DAT", 0) != 0 && message.rfind("TMDD.DAT", 0) != 0) {
      fuzz::Finding("teamsetup accepted the league but stopped: " + message);
    }
    if (fuzz::Exists("GAME.DAT")) fuzz::Finding("a refused league left a GAME.DAT");
    return 0;
  }
  if (status == screen::kStatusExhausted) return 0;  // the keys ran out before the choice was made
  if (status != screen::kStatusOk) fuzz::Finding("teamsetup ended with status " + std::to_string(status));
  if (!fuzz::Exists("GAME.DAT")) fuzz::Finding("teamsetup ended without a GAME.DAT");

  setup::GameDat game;
  screen::testing::Session reader;
  status = reader.Run([&] { game = setup::ReadGameDat("GAME.DAT"); });
  if (status != screen::kStatusOk) fuzz::Finding("the match refuses the GAME.DAT teamsetup wrote: " + reader.fatal_message());
  if (fuzz::ReadFile("GAME.DAT") != setup::GameDatBytes(game)) fuzz::Finding("GAME.DAT does not read back to its bytes");
  return 0;
}
