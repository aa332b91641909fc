// A key feed: the keys of a match played on two machines in lockstep. With a feed in use, the
// keyboard and the key script are this machine's player's, and the feed decides which keys the
// program reads and where: the agreed characters at each read, the agreed function keys each at
// its point of the run. The programs never know; they read keys as ever.
//
// The point of the run is the program's number since the feed came and its count of service
// calls (the check points inside waits are not counted), the same on both machines however long
// their waits take, so a function key placed at a point acts there on both.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace screen {

struct RunPoint {
  long program = 0;
  unsigned long long call = 0;
  friend bool operator<(const RunPoint& a, const RunPoint& b) {
    return a.program != b.program ? a.program < b.program : a.call < b.call;
  }
  friend bool operator==(const RunPoint& a, const RunPoint& b) { return a.program == b.program && a.call == b.call; }
};

// The question the program asks now, as its coach tells it.
struct Question {
  enum class Kind { Other, DefenceCall, OffenceCall, FourthDown, TimeOut, Penalty, CoinToss, KickOff, GoOn };
  Kind kind = Kind::Other;
  int side = 0;             // 1 the visitor's player answers, 2 the home's; 0 not told
  int count = 0;            // the keys read for it (0: a line up to Enter)
  bool next_calls = false;  // DefenceCall: the offence is played by a person, who calls next
  std::string clubs[2];     // the visitor's and the home club's short names ("" before the match)
};

class KeyFeed {
 public:
  virtual ~KeyFeed() = default;
  // The question asked at this point (a new one each time the program starts reading keys),
  // with a digest of the run's state there.
  virtual void Asked(const Question& q, const RunPoint& at, std::uint64_t digest) = 0;
  // This machine's player pressed function key n where the run stands. True: it acts at once,
  // here only (it changes nothing of the match).
  virtual bool LocalFunction(int n, const RunPoint& at) = 0;
  // The agreed function keys due at this point, in order, taken off the feed.
  struct Due {
    int n = 0;
    bool pressed = true;  // false: the feed's own (the save before every snap), not told to the coach
  };
  virtual void DueFunctions(const RunPoint& at, std::vector<Due>& out) = 0;
  // True while the run must not pass this point: a function key of this player waits to be
  // placed by the other machine.
  virtual bool Holding() = 0;
  // The program waits for a character at this point: the agreed one, when it is in. local
  // gives this player's next key (nothing when none is typed yet; a headless program whose key
  // script is used up ends); must: the question is his (not a call typed ahead).
  virtual std::optional<char> Char(const RunPoint& at, const std::function<std::optional<char>(bool must)>& local) = 0;
  // Waits up to seconds of real time for news from the other machine.
  virtual void Wait(double seconds) = 0;
  // Not empty: the match cannot go on; the one line to end it with.
  virtual std::string Stopped() = 0;
  // The program stopped here with this line (a fatal error, a used-up key script): the other
  // machine is told why before this one holds its last picture.
  virtual void Ended(const std::string& line) { (void)line; }
  // The side of the other machine's player when the question is his (1 the visitor, 2 the
  // home; the coach then says here whose it is to wait for), else 0.
  virtual int TheirSide(const Question& q) = 0;
};

// The feed of the programs this process runs from now on (null: none). Not owned.
void UseKeyFeed(KeyFeed* feed);

// The question the program now asks: its kind, the side that answers it (0: not known), for a
// defence call whether the offence calls next, and the two clubs' short names (visitor, home).
// Told by the coaches as a question starts.
void Asking(Question::Kind kind, int side, bool next_calls = false, const std::string& visitor = "",
            const std::string& home = "");

}  // namespace screen
