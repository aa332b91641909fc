// One session against a scripted other machine: what it sends and when, what it takes.
#include "net/session.h"

#include <gtest/gtest.h>

namespace net {
namespace {

using screen::Question;
using screen::RunPoint;

class ScriptedLink final : public Link {
 public:
  void Send(const std::string& m) override { sent.push_back(m); }
  std::optional<std::string> Receive(double) override {
    if (inbox.empty()) return std::nullopt;
    std::string m = inbox.front();
    inbox.pop_front();
    return m;
  }
  std::string Gone() override { return gone; }
  bool Pending() override { return !inbox.empty(); }
  // The messages sent since the last call, hashes left out.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const std::string& m : sent) {
      if (m.rfind("hash ", 0) != 0) out.push_back(m);
    }
    sent.clear();
    return out;
  }
  std::deque<std::string> inbox;
  std::vector<std::string> sent;
  std::string gone;
};

// The keys a player has typed, handed over one at a time.
struct Player {
  std::string keys;
  std::optional<char> operator()(bool) {
    if (keys.empty()) return std::nullopt;
    char c = keys[0];
    keys.erase(0, 1);
    return c;
  }
};

Question Ask(Question::Kind kind, int side, int count = 2, bool next_calls = true) {
  Question q;
  q.kind = kind;
  q.side = side;
  q.count = count;
  q.next_calls = next_calls;
  return q;
}

std::string Field(const std::string& m, int n) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) start = m.find(' ', start) + 1;
  return m.substr(start, m.find(' ', start) - start);
}

// The defence's call goes out sealed, and is opened only once the offence's seal is in.
TEST(Session, TheDefenceCallIsOpenedOnlyAfterTheOffenceHasSealedItsOwn) {
  ScriptedLink link;
  Session home(link, Side::Home, Side::Visitor);
  Player player{"14"};
  auto local = [&](bool must) { return player(must); };
  home.Asked(Ask(Question::Kind::DefenceCall, 2), RunPoint{1, 500}, 7);
  EXPECT_EQ(home.Char(RunPoint{1, 500}, local), '1');  // this machine reads its own call at once
  EXPECT_EQ(home.Char(RunPoint{1, 500}, local), '4');
  std::vector<std::string> sent = link.Sent();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(Field(sent[0], 0), "seal");
  const std::string seal = Field(sent[0], 1);
  // The offence's call: waited for; meanwhile nothing more goes out.
  home.Asked(Ask(Question::Kind::OffenceCall, 1), RunPoint{1, 510}, 8);
  EXPECT_FALSE(home.Char(RunPoint{1, 510}, local));
  EXPECT_TRUE(link.Sent().empty());
  link.inbox.push_back("seal " + Seal("42", "s3cret"));
  home.Wait(0);
  sent = link.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Field(sent[0], 0), "open");
  EXPECT_EQ(Field(sent[0], 1), "3134");
  EXPECT_EQ(Seal("14", Field(sent[0], 2)), seal);
  link.inbox.push_back("open 3432 s3cret");
  EXPECT_EQ(home.Char(RunPoint{1, 510}, local), '4');
  EXPECT_EQ(home.Char(RunPoint{1, 510}, local), '2');
  EXPECT_EQ(home.Stopped(), "");
}

// The offence types its call while the defence's is still sealed; its seal goes out at once,
// its keys only when the match reaches its call. An opening that does not match stops.
TEST(Session, TheOffenceTypesAheadUnderSeal) {
  ScriptedLink link;
  Session visitor(link, Side::Visitor, Side::Visitor);
  Player player{"42"};
  auto local = [&](bool must) { return player(must); };
  visitor.Asked(Ask(Question::Kind::DefenceCall, 2), RunPoint{1, 500}, 7);
  EXPECT_FALSE(visitor.Char(RunPoint{1, 500}, local));
  std::vector<std::string> sent = link.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Field(sent[0], 0), "seal");
  link.inbox.push_back("seal " + Seal("14", "x"));
  link.inbox.push_back("open 3134 x");
  EXPECT_EQ(visitor.Char(RunPoint{1, 500}, local), '1');
  EXPECT_EQ(visitor.Char(RunPoint{1, 500}, local), '4');
  EXPECT_TRUE(link.Sent().empty());
  visitor.Asked(Ask(Question::Kind::OffenceCall, 1), RunPoint{1, 510}, 8);
  EXPECT_EQ(visitor.Char(RunPoint{1, 510}, local), '4');
  sent = link.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Field(sent[0], 1), "3432");
  EXPECT_EQ(visitor.Char(RunPoint{1, 510}, local), '2');

  ScriptedLink other;
  Session cheated(other, Side::Visitor, Side::Visitor);
  other.inbox.push_back("seal " + Seal("14", "x"));
  other.inbox.push_back("open 3135 x");
  cheated.Wait(0);
  EXPECT_EQ(cheated.Stopped(), "the other player's call does not match its seal");
  EXPECT_EQ(other.Sent(), (std::vector<std::string>{"bye the other player's call does not match its seal"}));
}

// Keys of the other machine never answer this player's question: a modified client that sends
// its own keys for this player's call keeps them for its next question, and this player's call
// is his own.
TEST(Session, TheOthersKeysNeverAnswerThisPlayersQuestion) {
  ScriptedLink link;
  Session visitor(link, Side::Visitor, Side::Visitor);
  Player player{"14"};
  auto local = [&](bool must) { return player(must); };
  visitor.Asked(Ask(Question::Kind::DefenceCall, 1, 2, false), RunPoint{1, 500}, 7);
  link.inbox.push_back("keys 3939");
  EXPECT_EQ(visitor.Char(RunPoint{1, 500}, local), '1');
  EXPECT_EQ(visitor.Char(RunPoint{1, 500}, local), '4');
  visitor.Asked(Ask(Question::Kind::OffenceCall, 2), RunPoint{1, 510}, 8);
  EXPECT_EQ(visitor.Char(RunPoint{1, 510}, local), '9');
  EXPECT_EQ(visitor.Char(RunPoint{1, 510}, local), '9');
  EXPECT_EQ(visitor.Stopped(), "");
}

// A function key of this player holds the run until the other machine places it just past
// the further point; one of the other's is placed here and answered. F7 acts at once, here only.
TEST(Session, FunctionKeysArePlacedWhereNeitherMachineHasBeen) {
  ScriptedLink link;
  Session visitor(link, Side::Visitor, Side::Visitor);
  std::vector<Session::Due> due;
  auto keys = [&due] {
    std::vector<int> n;
    for (const Session::Due& d : due) n.push_back(d.n);
    return n;
  };
  EXPECT_TRUE(visitor.LocalFunction(7, RunPoint{1, 90}));
  EXPECT_FALSE(visitor.LocalFunction(2, RunPoint{1, 90}));  // the home club's key
  EXPECT_FALSE(visitor.Holding());
  EXPECT_FALSE(visitor.LocalFunction(10, RunPoint{1, 100}));
  EXPECT_TRUE(visitor.Holding());
  EXPECT_EQ(link.Sent(), (std::vector<std::string>{"fn 1 10 1 100"}));
  link.inbox.push_back("at 1 1 150");
  visitor.DueFunctions(RunPoint{1, 100}, due);
  EXPECT_FALSE(visitor.Holding());
  visitor.DueFunctions(RunPoint{1, 149}, due);
  EXPECT_TRUE(due.empty());
  visitor.DueFunctions(RunPoint{1, 150}, due);
  EXPECT_EQ(keys(), std::vector<int>{10});

  // The other's F3, asked for at a point this machine has passed: placed after this one's.
  due.clear();
  link.inbox.push_back("fn 4 3 1 120");
  visitor.DueFunctions(RunPoint{1, 160}, due);
  EXPECT_TRUE(due.empty());
  EXPECT_EQ(link.Sent(), (std::vector<std::string>{"at 4 1 161"}));
  visitor.DueFunctions(RunPoint{1, 161}, due);
  EXPECT_EQ(keys(), std::vector<int>{3});
  // The time-out menu is then the home player's.
  visitor.Asked(Ask(Question::Kind::TimeOut, 0, 1), RunPoint{1, 170}, 1);
  EXPECT_EQ(visitor.OwnerNow(RunPoint{1, 170}), Side::Home);
  EXPECT_EQ(visitor.Stopped(), "");
}

// Every message that is not one of the session's stops the match with one line, said to the
// other side; so does a digest that differs, and a link that is gone.
TEST(Session, BadMessagesADesyncAndALostLinkStopWithOneLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"hello", "cannot read"},
      {"keys 3", "cannot read"},
      {"keys zz", "cannot read"},
      {"seal 1234", "cannot read"},
      {"open 31 x", "cannot read"},  // no seal to open
      {"fn 1 1 1 5", "not his"},     // the visitor's F1 from the home machine
      {"fn 1 7 1 5", "not his"},     // F7 never travels
      {"fn 1 99 1 5", "not his"},
      {"at 9 1 5", "cannot read"},   // no such key asked for
      {"hash 1 0000000000000001", "desync"},
      {std::string(kMaxMessage + 1, 'k'), "too long"},
      {"bye done", "left: done"},
  };
  for (const auto& [message, fragment] : cases) {
    ScriptedLink link;
    Session visitor(link, Side::Visitor, Side::Visitor);
    visitor.Asked(Ask(Question::Kind::GoOn, 0, 1), RunPoint{1, 5}, 2);
    link.inbox.push_back(message);
    visitor.Wait(0);
    EXPECT_NE(visitor.Stopped().find(fragment), std::string::npos) << message << ": " << visitor.Stopped();
  }
  // The other's words come printable and short.
  {
    ScriptedLink link;
    Session visitor(link, Side::Visitor, Side::Visitor);
    link.inbox.push_back("bye \x1b[2Jgone\n" + std::string(200, 'x'));
    visitor.Wait(0);
    EXPECT_EQ(visitor.Stopped(), "the other player left: [2Jgone" + std::string(113, 'x'));
  }
  ScriptedLink link;
  Session visitor(link, Side::Visitor, Side::Visitor);
  link.gone = "the connection was lost";
  EXPECT_EQ(visitor.Stopped(), "the connection was lost");
}

// A modified client that floods this machine with what a real peer keeps few of (seals not yet
// opened, keys not yet read, function keys not yet due) stops the match with one line at the
// bound; up to the bound the match goes on.
TEST(Session, FloodsOfSealsKeysAndFunctionKeysStopAtTheirBound) {
  const std::string seal = "seal " + Seal("14", "x");
  const std::string keys = "keys " + std::string(2 * 200, '3');  // 200 characters a message
  const struct {
    std::string message;
    std::size_t bound;  // messages that fit
    std::string fragment;
  } floods[] = {
      {seal, Session::kMostSeals, "more sealed calls"},
      {keys, Session::kMostChars / 200, "more keys"},
      {"fn 1 10 1 5", Session::kMostFunctions, "more function keys"},
      {"fn 1 2 1 5", Session::kMostFunctions, "more function keys"},  // the other's own club's F2
  };
  for (const auto& flood : floods) {
    SCOPED_TRACE(flood.message.substr(0, 20));
    ScriptedLink link;
    Session visitor(link, Side::Visitor, Side::Visitor);
    visitor.Asked(Ask(Question::Kind::GoOn, 0, 1), RunPoint{1, 5}, 2);
    for (std::size_t i = 0; i < flood.bound; ++i) link.inbox.push_back(flood.message);
    visitor.Wait(0);
    EXPECT_EQ(visitor.Stopped(), "");
    link.Sent();
    link.inbox.push_back(flood.message);
    visitor.Wait(0);
    EXPECT_NE(visitor.Stopped().find(flood.fragment), std::string::npos) << visitor.Stopped();
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"bye " + visitor.Stopped()});
  }
}

}  // namespace
}  // namespace net
