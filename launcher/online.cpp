/*
 * Sets up a match between two machines over a WebSocket link and runs the title, team setup and
 * game programs on it. The creator makes a room and sends a hello with his side and the seed; the
 * joiner reads that hello and takes the other side. The seed reaches the programs through the
 * FIELDCALL_SEED environment variable, so it is set before they start. While they run, a
 * net::Session is the source of their keys, and it is unhooked before the link is closed.
 */
#include "launcher/online.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "match/driver/game.h"
#include "net/relay.h"
#include "net/session.h"
#include "net/ws_link.h"
#include "screen/aside.h"
#include "screen/program.h"
#include "setup/team_setup.h"
#include "title/title.h"

namespace launcher {
namespace {

int Fail(const std::string& line) {
  std::fprintf(stderr, "fieldcall: %s\n", line.c_str());
  return 1;
}

// The first message of the creator's machine: the protocol, his side and the match's seed.
struct Hello {
  net::Side side = net::Side::Visitor;
  long long seed = 0;
};

// The word order and the version 1 must agree with what ReadHello demands, so a change to the form
// belongs in both.
std::string HelloText(const Hello& h) {
  return "hello 1 " + std::string(net::SideName(h.side)) + " " + std::to_string(h.seed);
}

// Takes exactly four words: "hello 1 home 42" passes, while a fifth word, a seed that is not a
// number, or another version or side fails. The seed is read before the checks, so h counts only
// when the result is true.
bool ReadHello(const std::string& text, Hello& h) {
  std::istringstream in(text);
  std::string word, version, side, extra;
  if (!(in >> word >> version >> side >> h.seed) || in >> extra || word != "hello" || version != "1") return false;
  if (side != "visitor" && side != "home") return false;
  h.side = side == "home" ? net::Side::Home : net::Side::Visitor;
  return true;
}

// The three programs once: a match on two machines is not followed by another.
int RunPrograms(bool headless) {
  using Entry = void (*)();
  const std::pair<const char*, Entry> programs[] = {
      {"title", title::RunTitle}, {"teamsetup", setup::RunTeamSetup}, {"game", match::RunGame}};
  for (auto [name, entry] : programs) {
    int status = screen::RunProgram(name, entry);
    // A closed program ends the whole run as a success, with the later programs and the score line
    // left out; other failures go up unchanged.
    if (status == screen::kStatusClosed) return screen::kStatusOk;
    if (status != screen::kStatusOk) return status;
  }
  if (headless && !match::LastFinalScore().empty()) {
    std::printf("final score: %s\n", match::LastFinalScore().c_str());
    std::fflush(stdout);
  }
  return screen::kStatusOk;
}

}  // namespace

int PlayOnline(const Options& options, bool headless) {
  // A mistyped code is named here: the relay would only refuse the request as unreadable.
  if (options.room && !net::IsRoomCode(*options.room)) {
    return Fail("\"" + *options.room + "\" is not a room code (16 letters and digits, as your friend was shown)");
  }
  std::string error;
  std::unique_ptr<net::WebSocketLink> link = net::WebSocketLink::Connect(*options.online, error);
  if (!link) return Fail(error);
  Hello hello;
  net::Side mine;
  std::string note;
  if (!options.room) {
    const std::string code = link->Create(error);
    if (code.empty()) return Fail(error);
    // Whatever is not "home" makes the creator the visitor.
    hello.side = options.side == "home" ? net::Side::Home : net::Side::Visitor;
    const char* seed = std::getenv("FIELDCALL_SEED");
    // An empty variable counts as unset and draws a random seed. Text that does not start with a
    // number becomes seed 0 through atoll.
    hello.seed = seed != nullptr && *seed != '\0' ? std::atoll(seed) : static_cast<long long>(std::random_device{}());
    link->Send(HelloText(hello));
    mine = hello.side;
    std::fprintf(stderr, "room %s\n", code.c_str());
    std::fflush(stderr);
    note = "room " + code + ": your friend joins with --online " + *options.online + " --room " + code;
    screen::ShowRoom(code, note);
  } else {
    if (!link->Join(*options.room, error)) return Fail(error);
    std::optional<std::string> first = link->Receive(10);
    if (!first || !ReadHello(*first, hello)) return Fail("the other machine did not open the match (not a FIELDCALL of this version?)");
    mine = net::Other(hello.side);
  }
  // Both machines play the creator's seed, and keep the match to watch again.
  setenv("FIELDCALL_SEED", std::to_string(hello.seed).c_str(), 1);
  const char* record = std::getenv("FIELDCALL_RECORD");
  if (record == nullptr || *record == '\0') setenv("FIELDCALL_RECORD", "ONLINE.REC", 1);
  // The last argument is the creator's side on both machines; only `mine` differs between them.
  net::Session session(*link, mine, hello.side);
  screen::UseKeyFeed(&session);
  const int status = RunPrograms(headless);
  // The feed was given the address of the local session, so it is cleared before that session goes
  // out of scope.
  screen::UseKeyFeed(nullptr);
  link->Close();
  if (headless) {
    const net::SessionCounts& c = session.counts();
    // The mean is printed as 0 when no call was waited for, which avoids a division by zero; 3
    // waits of 0.6 s in all print 200 ms.
    std::printf("online: %llu messages sent (%llu bytes), %llu received; %llu calls waited for, %.0f ms each\n",
                static_cast<unsigned long long>(c.messages_sent), static_cast<unsigned long long>(c.bytes_sent),
                static_cast<unsigned long long>(c.messages_received), static_cast<unsigned long long>(c.call_waits),
                c.call_waits == 0 ? 0.0 : 1000.0 * c.call_wait_s / static_cast<double>(c.call_waits));
    std::fflush(stdout);
  }
  return status;
}

}  // namespace launcher
