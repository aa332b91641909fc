// The rules of a match played on two machines in lockstep (the session, session.h, follows
// them): which function keys go to both machines and who may press them, the seal of a call,
// and the comparison of the two machines' digests.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace net {

enum class Side { Visitor, Home };
Side Other(Side s);
const char* SideName(Side s);

// Function keys: those that change the match are sent and act at the same point on both
// machines; the others stay on the machine where they are pressed.
enum class Reach { Local, Both };
Reach ReachOf(int function_key);
// F1 and F2 switch the visitor and the home club between person and computer: each player may
// press only his own club's; every other function key either player.
bool MayPress(int function_key, Side mine);

// A sealed call: the hex SHA-256 of a domain tag, the secret and the call.
std::string Seal(const std::string& call, const std::string& secret);
// A fresh secret from the system's random source (32 hex digits).
std::string FreshSecret();

// The digests of the run at each question (every snap is preceded by one): this side's and the
// other's, compared as they come. Memory stays bounded: a question is forgotten once both
// digests agree, and a side more than kAhead questions ahead of the other is itself a fault.
class SnapHashes {
 public:
  static constexpr std::size_t kAhead = 256;
  // Each returns the one line that stops the match, or nothing.
  std::optional<std::string> Mine(std::uint32_t question, const std::string& hash) { return Add(question, hash, mine_, peer_); }
  std::optional<std::string> Peer(std::uint32_t question, const std::string& hash) { return Add(question, hash, peer_, mine_); }

 private:
  std::optional<std::string> Add(std::uint32_t question, const std::string& hash, std::map<std::uint32_t, std::string>& own,
                                 std::map<std::uint32_t, std::string>& other);
  std::map<std::uint32_t, std::string> mine_, peer_;
};

}  // namespace net
