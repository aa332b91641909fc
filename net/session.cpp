/*
 * Runs one machine's end of a two-machine match: it turns local key presses into text messages and
 * turns incoming ones into agreed characters and placed function keys. Incoming text goes through
 * Take, which fills peer_chars_, placed_ and the seal queue; Char and DueFunctions then hand these
 * to the program at the point where they belong. The first reason to stop is kept in stopped_, and
 * from then on nothing is sent and incoming messages are only counted. Nothing in Session locks,
 * while the in-memory link pair guards its shared queues with a mutex.
 */
#include "net/session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sstream>

#include "screen/coach.h"

namespace net {
namespace {

std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Takes lowercase digits only, the form Hex writes. An odd length, an overlong text or any other
// character gives nothing, so "3134" becomes "14" while "3" and "zz" are refused.
std::optional<std::string> Unhex(const std::string& hex) {
  if (hex.size() % 2 != 0 || hex.size() > kMaxMessage) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (char c : {hex[i], hex[i + 1]}) {
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    out += static_cast<char>(v);
  }
  return out;
}

// Nineteen digits at most stay below the largest 64-bit value, which has twenty, so stoull cannot
// overflow and throw on a peer's number.
std::optional<unsigned long long> Whole(const std::string& s) {
  if (s.empty() || s.size() > 19 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoull(s);
}

std::string Digest(std::uint64_t d) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(d));
  return text;
}

// The keys typed ahead are a whole call: two digits, or one key of a menu.
bool WholeCall(const std::string& keys) {
  if (keys.empty()) return false;
  const bool digit = keys[0] >= '0' && keys[0] <= '9';
  // A lone "1" still waits for its second digit, "14" is whole, and a key that is no digit is
  // whole by itself.
  return !digit || keys.size() >= 2;
}

// One end of a pair of links joined in memory.
struct Pipe {
  // Copies of the two queue sizes, updated under the mutex, so that Pending can look without
  // taking the lock.
  std::atomic<int> waiting[2] = {0, 0};
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::string> to[2];
  bool closed = false;
};

class MemoryLink final : public Link {
 public:
  MemoryLink(std::shared_ptr<Pipe> pipe, int side) : pipe_(std::move(pipe)), side_(side) {}
  // Closing either end closes the pipe for both and wakes a receiver that is still waiting.
  ~MemoryLink() override {
    std::lock_guard lock(pipe_->mutex);
    pipe_->closed = true;
    pipe_->arrived.notify_all();
  }
  void Send(const std::string& message) override {
    std::lock_guard lock(pipe_->mutex);
    if (pipe_->closed) return;
    pipe_->to[1 - side_].push_back(message);
    pipe_->waiting[1 - side_] = static_cast<int>(pipe_->to[1 - side_].size());
    pipe_->arrived.notify_all();
  }
  std::optional<std::string> Receive(double seconds) override {
    std::unique_lock lock(pipe_->mutex);
    auto& inbox = pipe_->to[side_];
    // The condition is checked again at each wake, so a message meant for the other side does not
    // end this wait early. Closing does end it.
    pipe_->arrived.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !inbox.empty() || pipe_->closed; });
    if (inbox.empty()) return std::nullopt;
    std::string m = std::move(inbox.front());
    inbox.pop_front();
    pipe_->waiting[side_] = static_cast<int>(inbox.size());
    return m;
  }
  std::string Gone() override {
    std::lock_guard lock(pipe_->mutex);
    // Messages already queued when the pipe closed can still be received; the link counts as gone
    // only once this side's inbox is empty.
    return pipe_->closed && pipe_->to[side_].empty() ? "the connection was closed" : "";
  }
  bool Pending() override { return pipe_->waiting[side_] > 0; }

 private:
  std::shared_ptr<Pipe> pipe_;
  int side_;
};

}  // namespace

std::pair<std::unique_ptr<Link>, std::unique_ptr<Link>> LinkedPair() {
  auto pipe = std::make_shared<Pipe>();
  return {std::make_unique<MemoryLink>(pipe, 0), std::make_unique<MemoryLink>(pipe, 1)};
}

Session::Session(Link& link, Side mine, Side creator)
    : link_(link), mine_(mine), creator_(creator), time_out_side_(creator) {}

Side Session::OwnerNow(const screen::RunPoint& at) const {
  // The last question says nothing about another program's keys, so those belong to the creator.
  // question_at_ starts at program -1, which gives the same answer before the first question.
  if (question_at_.program != at.program) return creator_;
  return OwnerOf(question_);
}

Side Session::OwnerOf(const screen::Question& q) const {
  if (q.kind == screen::Question::Kind::TimeOut) return time_out_side_;
  return q.side == 1 ? Side::Visitor : q.side == 2 ? Side::Home : creator_;
}

void Session::Send(const std::string& message) {
  if (!stopped_.empty()) return;
  ++counts_.messages_sent;
  counts_.bytes_sent += message.size();
  link_.Send(message);
}

// The first fault wins. The bye must go out before stopped_ is set, because Send drops everything
// afterwards.
void Session::Fault(const std::string& line) {
  if (!stopped_.empty()) return;
  // Short enough for any line of a program's error (the other shows 120 characters of it).
  Send("bye " + line.substr(0, 200));
  stopped_ = line;
}

void Session::Leave(const std::string& why) { Fault(why); }

// Keeps placed_ sorted by point, then origin, then id. Origin names the visitor or home side
// rather than "mine" or "theirs", so both machines serve keys that share a point in the same
// order.
void Session::Place(const Placed& p) {
  auto later = [](const Placed& a, const Placed& b) {
    if (!(a.at == b.at)) return a.at < b.at;
    return a.origin != b.origin ? a.origin < b.origin : a.id < b.id;
  };
  placed_.insert(std::upper_bound(placed_.begin(), placed_.end(), p, later), p);
}

void Session::Asked(const screen::Question& q, const screen::RunPoint& at, std::uint64_t digest) {
  now_ = at;
  question_ = q;
  // Asking again at the same point is not a new question: counting it twice would shift this
  // machine's question numbers against the other's.
  if (at == question_at_) return;
  question_at_ = at;
  typed_.clear();
  const std::string hash = Digest(digest);
  Send("hash " + std::to_string(++questions_) + " " + hash);
  if (auto stop = hashes_.Mine(questions_, hash)) Fault(*stop);
  // Both machines save before every snap, at the same point: no message is needed for it. The
  // kick-off choice of a new match asks for the save before its first snap.
  if (q.kind == screen::Question::Kind::DefenceCall || q.kind == screen::Question::Kind::OffenceCall ||
      q.kind == screen::Question::Kind::KickOff) {
    Place(Placed{at, 0, 0, 9});
  }
}

bool Session::LocalFunction(int n, const screen::RunPoint& at) {
  now_ = at;
  if (ReachOf(n) == Reach::Local) return true;
  if (!MayPress(n, mine_)) {
    // F1 and F2: the other player's club is his to hand to the computer.
    const std::string& theirs = question_.clubs[n == 1 ? 0 : 1];
    screen::CoachSays("F" + std::to_string(n) + " is for " + (theirs.empty() ? n == 1 ? "the visitor" : "the home club" : theirs) +
                      ", the other player's club: yours is F" + std::to_string(3 - n) + ".");
    return false;
  }
  // After a stop no answer would be taken, so an id recorded here would leave Holding true for
  // good.
  if (!stopped_.empty()) return false;
  const std::uint64_t id = next_id_++;
  // Holding is true while this entry exists; the other machine's "at" with the same id removes it,
  // and DueFunctions later hands the key out.
  asked_places_[id] = n;
  Send("fn " + std::to_string(id) + " " + std::to_string(n) + " " + std::to_string(at.program) + " " +
       std::to_string(at.call));
  return false;
}

void Session::DueFunctions(const screen::RunPoint& at, std::vector<Due>& out) {
  now_ = at;
  while (link_.Pending()) {
    std::optional<std::string> m = link_.Receive(0);
    if (!m) break;
    Take(*m);
  }
  // The list is sorted, so the first key still ahead ends the loop. A key placed at call 150 is
  // not served at 149 but is at 150.
  while (!placed_.empty() && !(at < placed_.front().at)) {
    const Placed p = placed_.front();
    placed_.erase(placed_.begin());
    // The time-out menu belongs to whoever's F3 was served last, so the side changes here, at the
    // agreed point, and not when the key was pressed.
    if (p.n == 3 && p.origin != 0) time_out_side_ = p.origin == 1 ? Side::Visitor : Side::Home;
    out.push_back(Due{p.n, p.origin != 0});
  }
}

void Session::SendKeys(const std::string& keys, bool sealed) {
  Group g{keys, ""};
  // If the other's seal is already in, his call is fixed and this one can go out plain.
  if (sealed && peer_seals_.empty()) {
    g.secret = FreshSecret();
    Send("seal " + Seal(keys, g.secret));
  }
  outbox_.push_back(g);
  Flush();
}

// Sends groups strictly in order. A sealed group at the front with no seal from the other holds
// back everything behind it, and the arrival of a seal in Take runs this again.
void Session::Flush() {
  while (!outbox_.empty()) {
    const Group& g = outbox_.front();
    if (g.secret.empty()) {
      Send("keys " + Hex(g.keys));
    } else if (!peer_seals_.empty()) {
      Send("open " + Hex(g.keys) + " " + g.secret);
    } else {
      return;
    }
    outbox_.pop_front();
  }
}

std::optional<char> Session::Char(const screen::RunPoint& at,
                                  const std::function<std::optional<char>(bool must)>& local) {
  now_ = at;
  while (std::optional<std::string> m = link_.Receive(0)) Take(*m);
  // Each question's keys come from its owner's side only: keys of the other's that arrive while
  // the question is this player's wait for the other's next question (a peer that sends more
  // than his questions read then differs at the next digest).
  const bool own = OwnerNow(at) == mine_;
  std::deque<char>& agreed = own ? own_chars_ : peer_chars_;
  auto next = [this, &agreed] {
    char c = agreed.front();
    agreed.pop_front();
    if (waiting_since_) {
      const bool call = question_.kind == screen::Question::Kind::DefenceCall ||
                        question_.kind == screen::Question::Kind::OffenceCall;
      if (call) {
        ++counts_.call_waits;
        counts_.call_wait_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - *waiting_since_).count();
      }
      waiting_since_.reset();
    }
    return c;
  };
  // Characters already agreed are handed out even after the match has stopped.
  if (!agreed.empty()) return next();
  if (!stopped_.empty()) return std::nullopt;
  const bool sealed = question_at_.program == at.program && question_.kind == screen::Question::Kind::DefenceCall &&
                      question_.next_calls;
  if (own) {
    if (!ahead_.empty()) {
      // The keys typed ahead answer this player's first question since.
      if (ahead_secret_.empty()) {
        SendKeys(ahead_, false);
      } else {
        // Sent directly rather than through outbox_: the other's seal has usually been opened and
        // removed by now, and Flush would wait for another one.
        Send("open " + Hex(ahead_) + " " + ahead_secret_);
      }
      own_chars_.assign(ahead_.begin(), ahead_.end());
      ahead_.clear();
      ahead_secret_.clear();
      return next();
    }
    std::optional<char> c = local(true);
    if (!c) return std::nullopt;
    own_chars_.push_back(*c);
    if (sealed) {
      typed_ += *c;
      // The program gets each key at once, but the seal needs the whole call. With count 2, "1"
      // sends nothing and "4" then seals "14".
      if (typed_.size() >= static_cast<std::size_t>(std::max(1, question_.count))) {
        SendKeys(typed_, true);
        typed_.clear();
      }
    } else {
      SendKeys(std::string(1, *c), false);
    }
    return next();
  }
  if (!waiting_since_) waiting_since_ = std::chrono::steady_clock::now();
  // The other's call, sealed: this player may type his own meanwhile, and its seal lets the
  // other open his.
  if (sealed && ahead_secret_.empty()) {
    while (std::optional<char> c = local(false)) {
      ahead_ += *c;
      // The program reads none of these keys yet, so the coach says what became of them.
      std::string shown;
      for (char k : ahead_) shown += k >= 0x20 && k <= 0x7E ? k : '?';
      if (WholeCall(ahead_)) {
        ahead_secret_ = FreshSecret();
        Send("seal " + Seal(ahead_, ahead_secret_));
        screen::CoachSays("Your call " + shown + " is in, sealed until the other's is in too.");
        break;
      }
      screen::CoachSays("Typed ahead: " + shown + "_");
    }
  }
  return std::nullopt;
}

void Session::Wait(double seconds) {
  // Only the first receive may wait; the rest empties what has already arrived.
  if (std::optional<std::string> m = link_.Receive(seconds)) Take(*m);
  while (std::optional<std::string> m = link_.Receive(0)) Take(*m);
}

std::string Session::Stopped() {
  if (stopped_.empty()) {
    std::string gone = link_.Gone();
    if (!gone.empty()) stopped_ = gone;
  }
  return stopped_;
}

// Each well-formed message returns from its own branch. Whatever falls through, such as a bad
// field, an open without a seal or an answer to an unknown id, reaches the fault at the end.
void Session::Take(const std::string& message) {
  ++counts_.messages_received;
  if (!stopped_.empty()) return;
  if (message.size() > kMaxMessage) return Fault("the other machine sent a message too long");
  std::istringstream in(message);
  std::string kind;
  in >> kind;
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  const Side peer = Other(mine_);
  if (kind == "bye") {
    // Fix: the other machine's words are shown printable and short, so no byte of theirs
    // reaches the terminal and the line stays one line.
    std::string why;
    // Skips "bye " with its blank. A bare "bye" has only three characters, and the min keeps
    // substr from throwing.
    for (char c : message.substr(std::min<std::size_t>(4, message.size()))) {
      if (c >= 0x20 && c <= 0x7E && why.size() < 120) why += c;
    }
    stopped_ = "the other player left: " + why;
    return;
  }
  auto agree = [this](const std::string& keys) {
    // Checked before inserting, so the unread characters never pass the bound.
    if (peer_chars_.size() + keys.size() > kMostChars) return Fault("the other machine sent more keys than a match can hold");
    peer_chars_.insert(peer_chars_.end(), keys.begin(), keys.end());
  };
  if (kind == "keys" && f.size() == 1) {
    if (auto keys = Unhex(f[0])) return agree(*keys);
  } else if (kind == "seal" && f.size() == 1 && f[0].size() == 64 &&
             f[0].find_first_not_of("0123456789abcdef") == std::string::npos) {
    if (peer_seals_.size() >= kMostSeals) return Fault("the other machine sent more sealed calls than a match can hold");
    peer_seals_.push_back(f[0]);
    Flush();
    return;
  } else if (kind == "open" && f.size() == 2) {
    auto keys = Unhex(f[0]);
    if (keys && !peer_seals_.empty()) {
      // Opens are matched to seals oldest first, and the keys count as agreed only if they and the
      // secret give the same seal again.
      if (Seal(*keys, f[1]) != peer_seals_.front()) return Fault("the other player's call does not match its seal");
      peer_seals_.pop_front();
      return agree(*keys);
    }
  } else if (kind == "fn" && f.size() == 4) {
    auto id = Whole(f[0]), n = Whole(f[1]), program = Whole(f[2]), call = Whole(f[3]);
    if (id && n && program && call) {
      // The upper bound is tested first, so a huge number never reaches the cast to int.
      if (*n > 10 || !MayPress(static_cast<int>(*n), peer) || ReachOf(static_cast<int>(*n)) == Reach::Local) {
        return Fault("the other player pressed a function key that is not his");
      }
      const int origin = SideNumber(peer);
      if (std::count_if(placed_.begin(), placed_.end(), [origin](const Placed& p) { return p.origin == origin; }) >=
          static_cast<std::ptrdiff_t>(kMostFunctions)) {
        return Fault("the other machine sent more function keys than a match can hold");
      }
      // Just past the further of the two points: neither machine has passed it.
      screen::RunPoint at{static_cast<long>(*program), *call};
      if (at < now_) at = now_;
      // A key asked for at call 120 while this machine stands at 160 is placed at 161, and the
      // answer carries that point so both serve it there.
      ++at.call;
      Place(Placed{at, origin, *id, static_cast<int>(*n)});
      Send("at " + f[0] + " " + std::to_string(at.program) + " " + std::to_string(at.call));
      return;
    }
  } else if (kind == "at" && f.size() == 3) {
    auto id = Whole(f[0]), program = Whole(f[1]), call = Whole(f[2]);
    if (id && program && call && asked_places_.count(*id) != 0) {
      Place(Placed{screen::RunPoint{static_cast<long>(*program), *call}, SideNumber(mine_), *id, asked_places_[*id]});
      // Each id is answered once; a second "at" for it is treated as unreadable.
      asked_places_.erase(*id);
      return;
    }
  } else if (kind == "hash" && f.size() == 2) {
    // The range check keeps the cast to 32 bits from wrapping onto another question's number.
    if (auto number = Whole(f[0]); number && *number <= 0xFFFFFFFFull) {
      if (auto stop = hashes_.Peer(static_cast<std::uint32_t>(*number), f[1])) Fault(*stop);
      return;
    }
  }
  Fault("the other machine sent a message this one cannot read");
}

}  // namespace net
