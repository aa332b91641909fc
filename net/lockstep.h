// The rules of a match played on two machines in lockstep. Both run the same match from the same
// seed and GAME.DAT and exchange only keys; every question belongs to one player, whose keys
// answer it on both machines. Calls travel sealed (a hash of the call and a secret) and are
// opened only when both are in, so neither side learns the other's call before sending its
// own. At every snap each side sends a hash of its match state; a difference stops both.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace net {

enum class Side { Visitor, Home };
Side Other(Side s);
const char* SideName(Side s);

// The questions of a match, and what decides who answers each.
enum class Question {
  Clubs,            // the league screen, home advantage, method of play, restart: the creator's
  CoinTossCall,     // the toss: the visitor calls
  KickOffChoice,    // who kicks off: the side that won the toss
  DefenceCall,      // DEF: the defence
  OffenceCall,      // OFF: the offence
  FourthDown,       // punt, corner punt, field goal or go for it: the offence
  PenaltyDecision,  // accept or refuse: the side the rules ask (the one that did not foul)
  TimeOutMenu,      // V, H, R or A after F3, and TIME OFF 0-9: the side that pressed F3
  GoOn,             // "press a key" (statistics, period ends): the creator's
};

struct Asked {
  Question question = Question::Clubs;
  Side offence = Side::Visitor;  // the side with the ball
  Side decider = Side::Visitor;  // PenaltyDecision: the side asked; TimeOutMenu: who pressed F3;
                                 // KickOffChoice: the toss winner
  Side creator = Side::Visitor;  // the side of the player who made the room
};

// The side whose player answers the question.
Side Owner(const Asked& asked);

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

// One down's two calls. Each side seals its own call and sends the seal; the opening (call and
// secret) is given out only once the other's seal is in, and the other's opening is taken only
// when it matches its seal.
class CallExchange {
 public:
  // This side's call: returns the seal to send. A second call of the same down is refused ("").
  std::string SealMine(const std::string& call);
  // The other side's seal; false when one came already or it is not a seal.
  bool PeerSealed(const std::string& seal);
  bool BothIn() const { return !mine_seal_.empty() && !peer_seal_.empty(); }
  // The call and secret to send, once both seals are in; nothing before.
  std::optional<std::pair<std::string, std::string>> Opening() const;
  // The other side's opening: its call when it matches its seal, nothing otherwise.
  std::optional<std::string> PeerOpened(const std::string& call, const std::string& secret);

 private:
  std::string mine_call_, mine_secret_, mine_seal_, peer_seal_;
};

// The state hashes of the snaps: this side's and the other's, compared as they come. Memory stays
// bounded: a snap is forgotten once both hashes agree, and a side more than kAhead snaps ahead of
// the other is itself a fault.
class SnapHashes {
 public:
  static constexpr std::size_t kAhead = 64;
  // Each returns the one line that stops the match, or nothing.
  std::optional<std::string> Mine(std::uint32_t snap, const std::string& hash) { return Add(snap, hash, mine_, peer_); }
  std::optional<std::string> Peer(std::uint32_t snap, const std::string& hash) { return Add(snap, hash, peer_, mine_); }

 private:
  std::optional<std::string> Add(std::uint32_t snap, const std::string& hash, std::map<std::uint32_t, std::string>& own,
                                 std::map<std::uint32_t, std::string>& other);
  std::map<std::uint32_t, std::string> mine_, peer_;
};

// The hash of a match state sent at a snap: hex SHA-256 of the saved game's bytes.
std::string StateHash(const std::string& saved_game_bytes);

}  // namespace net
