// The lockstep session: the feed of agreed keys of one machine of a match played on two.
//
// Characters: each question belongs to one player (see Owner); his machine takes his keys and
// sends them, the other waits for them. A defence call is sealed when the offence calls next:
// the defence's machine sends the seal of its call, the offence's player types his call ahead
// and his machine sends its seal, and only then does the defence's machine open its call; the
// offence's call is opened when the match reaches it. Neither machine learns the other's call
// before its own is sealed.
//
// Function keys that change the match: the machine whose player pressed one stays where it is
// and asks the other for its place; the other places it just past the further of the two points
// and answers; both then serve it there. F7 (sound) acts at once on its own machine only. Both
// machines serve an F9 at every call, so the saved game always stands at the last snap.
//
// At every question each side sends a digest of its run's state there; a difference stops both.
//
// Messages, one a text line, fields parted by one blank:
//   keys HEX                 characters of the sender's player, in the order read
//   seal HASH                the seal of the sender's next keys to open
//   open HEX SECRET          the keys of the sender's oldest seal
//   fn ID N PROGRAM CALL     the sender's player pressed FN at that point; the sender waits
//   at ID PROGRAM CALL       the place of this machine's function key ID (acts at that call)
//   hash NUMBER DIGEST       the digest of the sender's run at its NUMBER-th question
//   bye TEXT                 the sender ends the match (TEXT says why)
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/lockstep.h"
#include "screen/key_feed.h"

namespace net {

// The other machine, however it is reached.
class Link {
 public:
  virtual ~Link() = default;
  virtual void Send(const std::string& message) = 0;
  // The next message from the other machine, waiting up to seconds (0: not at all).
  virtual std::optional<std::string> Receive(double seconds) = 0;
  // Not empty once the link is gone: why ("the connection was lost").
  virtual std::string Gone() = 0;
  // True when a message may be waiting (cheap: asked at every check point).
  virtual bool Pending() = 0;
};

// Two links joined in memory, for a match of two sessions in one process.
std::pair<std::unique_ptr<Link>, std::unique_ptr<Link>> LinkedPair();

// The longest message a session sends or takes.
constexpr std::size_t kMaxMessage = 512;

struct SessionCounts {
  std::uint64_t messages_sent = 0, bytes_sent = 0, messages_received = 0;
  std::uint64_t call_waits = 0;  // calls whose keys this machine waited for
  double call_wait_s = 0;        // the real time those waits took
};

class Session final : public screen::KeyFeed {
 public:
  // mine: the side this machine's player plays; creator: the side of the player who made the
  // room (he answers the questions of no side: the clubs, the method of play, going on).
  Session(Link& link, Side mine, Side creator);

  void Asked(const screen::Question& q, const screen::RunPoint& at, std::uint64_t digest) override;
  bool LocalFunction(int n, const screen::RunPoint& at) override;
  void DueFunctions(const screen::RunPoint& at, std::vector<Due>& out) override;
  bool Holding() override { return !asked_places_.empty(); }
  std::optional<char> Char(const screen::RunPoint& at,
                           const std::function<std::optional<char>(bool must)>& local) override;
  void Wait(double seconds) override;
  std::string Stopped() override;
  void Ended(const std::string& line) override { Leave(line); }
  int TheirSide(const screen::Question& q) override { return OwnerOf(q) == mine_ ? 0 : SideNumber(Other(mine_)); }

  // What the other machine may have outstanding here at once: its seals not yet opened, its
  // agreed characters not yet read, its function keys not yet due. A real peer stays far below
  // (a seal or two, a few questions' keys, the keys one player presses in one wait); more stops
  // the match, so a modified client cannot grow this machine's memory without end.
  static constexpr std::size_t kMostSeals = 4, kMostChars = 4096, kMostFunctions = 32;

  // Ends the match from this side: the other is told why.
  void Leave(const std::string& why);
  const SessionCounts& counts() const { return counts_; }
  // The side whose player answers the question asked now, and a question.
  Side OwnerNow(const screen::RunPoint& at) const;
  Side OwnerOf(const screen::Question& q) const;

 private:
  struct Placed {
    screen::RunPoint at;
    int origin = 0;  // 0 both machines' own, 1 the visitor's player, 2 the home's
    std::uint64_t id = 0;
    int n = 0;
  };
  // Keys of this player waiting to go out: a sealed group holds back those after it until the
  // other side has sealed its own.
  struct Group {
    std::string keys;
    std::string secret;  // empty: plain
  };

  void Send(const std::string& message);
  void Take(const std::string& message);
  void Fault(const std::string& line);
  void Place(const Placed& p);
  void SendKeys(const std::string& keys, bool sealed);
  void Flush();
  int SideNumber(Side s) const { return s == Side::Visitor ? 1 : 2; }

  Link& link_;
  const Side mine_, creator_;
  std::string stopped_;
  SessionCounts counts_;

  screen::Question question_;
  screen::RunPoint question_at_{-1, 0};
  screen::RunPoint now_;
  std::uint32_t questions_ = 0;
  SnapHashes hashes_;
  Side time_out_side_;

  std::deque<char> own_chars_, peer_chars_;     // agreed characters not yet read, by side
  std::vector<Placed> placed_;                  // agreed function keys, in order of place
  std::map<std::uint64_t, int> asked_places_;   // this player's keys waiting for their place
  std::uint64_t next_id_ = 1;

  std::string typed_;                           // this player's keys of the question asked now
  std::optional<std::chrono::steady_clock::time_point> waiting_since_;
  std::deque<Group> outbox_;
  std::deque<std::string> peer_seals_;          // the other's seals not yet opened
  std::string ahead_;                           // keys typed ahead while the other calls
  std::string ahead_secret_;                    // set once the keys ahead are sealed
};

}  // namespace net
