// fieldcall-relay [--listen HOST:PORT]: pairs two players by a room code (see relay.h).
#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "net/address.h"
#include "net/relay.h"

namespace {

// Returns 2 so that a bad argument can be refused with "return Usage(...)"; --help prints the same
// text but returns 0 itself.
int Usage(const char* why) {
  std::fprintf(stderr,
               "fieldcall-relay: %s\n"
               "Usage: fieldcall-relay [--listen HOST:PORT] [--idle SECONDS] [--per-address N]\n"
               "Pairs two FIELDCALL players by a room code and forwards their messages (WebSocket).\n"
               "  --listen HOST:PORT  the address to serve (default 127.0.0.1:8765; IPv6 in brackets,\n"
               "                      [::1]:8765)\n"
               "  --idle SECONDS      how long a connection may stay silent (default 900)\n"
               "  --per-address N     connections from one address (default 16; behind a reverse\n"
               "                      proxy every player comes from its address: raise it)\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  net::RelayOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Checked before the options are read, so each argv[++i] below has a value to take.
    if ((a == "--listen" || a == "--idle" || a == "--per-address") && i + 1 == argc) return Usage((a + " needs a value").c_str());
    if (a == "--listen") {
      std::optional<net::HostPort> where = net::ReadHostPort(argv[++i]);
      if (!where) return Usage("--listen takes HOST:PORT (an IPv6 address in brackets), a port 0 to 65535");
      options.host = where->host;
      options.port = where->port;
    } else if (a == "--idle") {
      char* end = nullptr;
      double s = std::strtod(argv[++i], &end);
      // Written as !(s > 0) so that a NaN is refused as well; an empty value parses as 0 and fails
      // here too, and an infinity fails the upper bound.
      if (*end != '\0' || !(s > 0) || s > 86400) return Usage("--idle takes a number of seconds, up to 86400");
      options.idle_timeout_s = s;
    } else if (a == "--per-address") {
      std::string v = argv[++i];
      // The length and digit tests come first: they keep std::stoi from throwing on an empty,
      // non-numeric or overflowing value. "99999" passes, "100000" is too long, "1" is too small.
      if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 2) {
        return Usage("--per-address takes a whole number from 2 to 99999");
      }
      options.max_per_address = std::stoi(v);
    } else if (a == "--help" || a == "-h") {
      Usage("a relay for two players");
      return 0;
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  net::Relay relay(options);
  std::string error;
  if (!relay.Listen(error)) {
    std::fprintf(stderr, "fieldcall-relay: %s\n", error.c_str());
    return 1;
  }
  // Prints the port really bound, which differs from options.port when that was 0.
  std::fprintf(stderr, "fieldcall-relay: listening on %s:%u\n", options.host.c_str(), relay.port());
  std::fflush(stderr);
  // SIGINT and SIGTERM end the relay; the rooms close with it.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // Blocked before the thread starts, because a new thread inherits the mask: the signals then
  // stay pending for sigwait instead of killing the process.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&set, &sig);
    relay.Stop();
  });
  relay.Run();
  // Wakes the waiter if Run returned without a signal; otherwise join would wait for one.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return 0;
}
