// fieldcall-relay: pairs two players by a room code and forwards their messages, over WebSocket
// (Boost.Beast). It keeps no match state: what one side sends, the other gets, in order.
//
// The first message of a connection asks for a room:
//   create          the relay answers "room CODE"; the messages sent before a friend joins are
//                   kept (up to a bound) and handed to him when he does
//   join CODE       the relay answers "joined" to both, then forwards
// A connection that leaves closes its room: the other is closed with the reason "peer left".
//
// Bounds, each closing only the connection that passes it: the size of a message, the messages
// a second (a burst allowed), the bytes waiting to be written to a slow reader, the connections
// from one address and in all, the time to ask for a room, and the time a connection may stay
// silent. A message that is not text, or a first message that is neither request, closes that
// connection; the relay goes on.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace net {

struct RelayOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 8765;           // 0: any free port (tests)
  std::size_t max_message = 1024;       // bytes
  double rate = 100;                    // messages a second, on average
  double burst = 400;                   // messages at once
  std::size_t max_backlog = 256 * 1024; // bytes waiting to be written to one connection
  std::size_t max_kept = 64 * 1024;     // bytes kept for a friend who has not joined yet
  int max_per_address = 16;
  int max_connections = 4096;
  double ask_timeout_s = 10;            // to send "create" or "join"
  double idle_timeout_s = 900;          // silence, in a room
};

// A first message read: create, join CODE, or neither.
struct RelayRequest {
  enum class Kind { Bad, Create, Join };
  Kind kind = Kind::Bad;
  std::string code;
};
RelayRequest ReadRelayRequest(std::string_view message);

// A room code: 16 characters (80 bits) from the system's random source, of an alphabet without
// look-alike characters; codes are read in either case.
std::string NewRoomCode();
bool IsRoomCode(std::string_view code);

class Relay {
 public:
  explicit Relay(RelayOptions options);
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // Binds the address; false with a one-line error.
  bool Listen(std::string& error);
  unsigned short port() const;
  // Serves until Stop (on one thread).
  void Run();
  // Ends Run; from any thread.
  void Stop();

  // For tests and the relay's own report.
  std::size_t connections() const;
  std::size_t rooms() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
