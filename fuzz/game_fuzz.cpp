// `game` in-process (headless, virtual clock, drawing off) on a fuzzed key stream.
//
// Input: a flag byte (1: a saved game follows, 2: home-field adjustment, 4: the ratings come
// from the input), the visitor's and the home club's record (byte % 30 + 1), a 4-byte seed;
// with flag 4, 36 bytes placing each rating of team 1 then team 2 on its scale (0 the bottom,
// 255 the top); with flag 1, a 2-byte little-endian length and GAM17.STS; the rest are keys:
// 0xF0..0xF9 are F1..F10, 0xFA a one-second wait, 0xFB a thirty-second wait, any other byte
// itself.
//
// The match ends, or waits for a key when they run out; it stops only on a refused saved game.
// A saved game it writes reads back.
#include <memory>

#include "fuzz/fuzz_support.h"
#include "match/driver/save_game.h"
#include "match/driver/game.h"
#include "match/state/state.h"
#include "screen/host/key_script.h"
#include "screen/program.h"
#include "screen/testing.h"
#include "setup/game_file.h"
#include "setup/team_data.h"

namespace {

struct Reader {
  std::string_view in;
  std::uint8_t Byte() {
    if (in.empty()) return 0;
    std::uint8_t b = static_cast<std::uint8_t>(in[0]);
    in.remove_prefix(1);
    return b;
  }
};

// A rating placed on the GAME.DAT scale of rating k by b (0 the bottom, 255 the top).
float OnScale(int k, std::uint8_t b) {
  const setup::RatingScale& scale = setup::ScaleOf(k);
  const float lo = scale.lo_open ? 0.01f : scale.lo;
  const float hi = setup::GameRatingTop(k);
  if (b == 0) return lo;
  if (b == 255) return hi;
  return lo + (hi - lo) * static_cast<float>(b) / 255.0f;
}

setup::GameDat FromClubs(int visitor, int home, bool home_field) {
  static const setup::League league = [] {
    setup::League l;
    std::string error;
    if (!setup::DecodeTeamFile("TMDO.DAT", setup::TeamFile::kOffence, fuzz::LeagueFile("TMDO.DAT"), &l.offence,
                               &error) ||
        !setup::DecodeTeamFile("TMDD.DAT", setup::TeamFile::kDefence, fuzz::LeagueFile("TMDD.DAT"), &l.defence,
                               &error)) {
      fuzz::Finding("the built league is refused: " + error);
    }
    return l;
  }();
  return setup::MakeGameDat(league, visitor, home, home_field);
}

std::string Keys(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    std::uint8_t b = static_cast<std::uint8_t>(c);
    if (b >= 0xF0 && b <= 0xF9) {
      out += screen::FunctionKeyName(b - 0xF0 + 1);
    } else if (b == 0xFA) {
      out += "{wait 1}";
    } else if (b == 0xFB) {
      out += "{wait 30}";
    } else if (c == '{') {
      out += "{{";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterWorkDir();
  Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  const std::uint8_t flags = in.Byte();
  const int visitor = in.Byte() % 30 + 1, home = in.Byte() % 30 + 1;
  std::uint32_t seed = 0;
  for (int i = 0; i < 4; ++i) seed |= static_cast<std::uint32_t>(in.Byte()) << (8 * i);
  setup::GameDat game = FromClubs(visitor, home, (flags & 2) != 0);
  if (flags & 4) {
    for (int t = 0; t < 2; ++t) {
      for (int k = 1; k <= setup::kRatings; ++k) game.rating[t][k - 1] = OnScale(k, in.Byte());
    }
  }
  fuzz::WriteFile("GAME.DAT", setup::GameDatBytes(game));
  std::remove("GAM17.STS");
  const bool saved = (flags & 1) != 0;
  std::string saved_bytes;
  if (saved) {
    std::size_t n = in.Byte();
    n |= static_cast<std::size_t>(in.Byte()) << 8;
    n = std::min(n, in.in.size());
    saved_bytes = std::string(in.in.substr(0, n));
    fuzz::WriteFile("GAM17.STS", saved_bytes);
    in.in.remove_prefix(n);
  }
  screen::testing::Options o;
  o.keys = Keys(in.in);
  o.seed = seed;
  o.draw = false;
  if (o.keys.empty()) o.keys = "P";
  screen::testing::Session session(std::move(o));
  int status = session.Run([] { match::RunGame(); });
  if (status == screen::kStatusFatal) {
    const std::string& message = session.fatal_message();
    fuzz::CheckRefusal(message, "game");
    // Only a saved game can be refused: GAME.DAT is one teamsetup writes.
    if (message.rfind("GAM17.STS", 0) != 0) fuzz::Finding("the match stopped: " + message);
    return 0;
  }
  if (status != screen::kStatusOk && status != screen::kStatusExhausted) {
    fuzz::Finding("the match ended with status " + std::to_string(status));
  }
  // A saved game the match wrote (on F9 or at a period end) reads back.
  if (fuzz::Exists("GAM17.STS") && fuzz::ReadFile("GAM17.STS") != saved_bytes) {
    auto m = std::make_unique<match::MatchState>();
    screen::testing::Session reader;
    if (reader.Run([&] { match::ReadSavedGame(*m, "GAM17.STS"); }) != screen::kStatusOk) {
      fuzz::Finding("the match wrote a saved game it refuses: " + reader.fatal_message());
    }
  }
  return 0;
}
