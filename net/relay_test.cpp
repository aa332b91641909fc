// The relay on loopback, in this process: pairing, forwarding, a player leaving, and the bounds
// that close one connection and leave the rest served.
#include "net/relay.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "net/address.h"
#include "net/ws_link.h"

namespace net {
namespace {

using namespace std::chrono_literals;

class OnLoopback : public ::testing::Test {
 protected:
  void Start(RelayOptions o = {}) {
    o.port = 0;
    relay_ = std::make_unique<Relay>(o);
    std::string error;
    ASSERT_TRUE(relay_->Listen(error)) << error;
    url_ = "ws://127.0.0.1:" + std::to_string(relay_->port());
    thread_ = std::thread([this] { relay_->Run(); });
  }
  void TearDown() override {
    if (relay_) relay_->Stop();
    if (thread_.joinable()) thread_.join();
  }
  std::unique_ptr<WebSocketLink> Connect() {
    std::string error;
    auto link = WebSocketLink::Connect(url_, error);
    EXPECT_TRUE(link) << error;
    return link;
  }
  // A created room and its joiner.
  std::pair<std::unique_ptr<WebSocketLink>, std::unique_ptr<WebSocketLink>> Pair() {
    auto a = Connect(), b = Connect();
    std::string error;
    std::string code = a->Create(error);
    EXPECT_TRUE(IsRoomCode(code)) << code << error;
    EXPECT_TRUE(b->Join(code, error)) << error;
    return {std::move(a), std::move(b)};
  }
  // A plain TCP connection to the relay (-1 when refused).
  int RawSocket() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(relay_->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }
  // The relay closes the socket (whatever it answers first) within a few seconds.
  static bool ClosedByRelay(int fd) {
    timeval limit{3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char reply[512];
    for (int i = 0; i < 64; ++i) {
      ssize_t n = read(fd, reply, sizeof reply);
      if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
      if (n < 0) return false;
    }
    return false;
  }
  template <typename Condition>
  static bool Within(std::chrono::milliseconds limit, Condition condition) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  std::unique_ptr<Relay> relay_;
  std::thread thread_;
  std::string url_;
};

TEST(RelayRequests, CreateJoinAndCodes) {
  EXPECT_EQ(ReadRelayRequest("create").kind, RelayRequest::Kind::Create);
  const std::string code = NewRoomCode();
  EXPECT_TRUE(IsRoomCode(code));
  EXPECT_NE(code, NewRoomCode());
  RelayRequest join = ReadRelayRequest("join " + code);
  EXPECT_EQ(join.kind, RelayRequest::Kind::Join);
  EXPECT_EQ(join.code, code);
  std::string upper = code;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(ReadRelayRequest("join " + upper).code, code);
  for (const char* bad : {"", "Create", "create ", "join", "join abc", "join 0000000000000000", "join aaaaaaaaaaaaaaaa1"}) {
    EXPECT_EQ(ReadRelayRequest(bad).kind, RelayRequest::Kind::Bad) << bad;
  }
}

// What the creator sends before his friend joins is kept for him; then each gets the other's
// messages in order. When one leaves, the other is told at once and the room is gone.
TEST_F(OnLoopback, PairsForwardsAndTellsOfALeaver) {
  Start();
  auto a = Connect(), b = Connect();
  std::string error;
  const std::string code = a->Create(error);
  ASSERT_TRUE(IsRoomCode(code)) << error;
  a->Send("before");
  EXPECT_FALSE(b->Join("aaaaaaaaaaaaaaaa", error));
  EXPECT_EQ(error, "there is no room aaaaaaaaaaaaaaaa (or its players are in)");
  b = Connect();
  ASSERT_TRUE(b->Join(code, error)) << error;
  EXPECT_TRUE(Within(2s, [&] { return a->Joined(); }));
  EXPECT_EQ(b->Receive(2), "before");
  for (int i = 0; i < 50; ++i) b->Send("m" + std::to_string(i));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a->Receive(2), "m" + std::to_string(i));
  EXPECT_EQ(relay_->rooms(), 1u);
  // A third cannot join a room whose players are in.
  auto c = Connect();
  EXPECT_FALSE(c->Join(code, error));
  a->Close();
  EXPECT_TRUE(Within(2s, [&] { return !b->Gone().empty(); }));
  EXPECT_EQ(b->Gone(), "the other player left");
  EXPECT_TRUE(Within(2s, [&] { return relay_->rooms() == 0; }));
}

// Garbage, a binary frame, a message too large, a flood and a bad request each close their own
// connection only; the pair in play goes on and a new pair is served.
TEST_F(OnLoopback, BadPeersAreClosedAndTheRestServed) {
  RelayOptions o;
  o.burst = 50;
  o.rate = 10;
  Start(o);
  auto [a, b] = Pair();
  int garbage = RawSocket();
  ASSERT_GE(garbage, 0);
  const char junk[] = "\x16\x03\x01 not a websocket handshake\r\n\r\n";
  ASSERT_GT(write(garbage, junk, sizeof junk), 0);
  EXPECT_TRUE(ClosedByRelay(garbage));
  close(garbage);

  auto big = Connect();
  big->Send(std::string(o.max_message + 1, 'x'));
  EXPECT_TRUE(Within(3s, [&] { return !big->Gone().empty(); }));
  auto bad = Connect();
  bad->Send("hello relay");
  EXPECT_TRUE(Within(3s, [&] { return !bad->Gone().empty(); }));
  EXPECT_EQ(bad->Gone(), "the relay says: not a request: create, or join CODE");
  auto flooding = Pair();  // (named members: lambdas below take them)
  std::unique_ptr<WebSocketLink>& flood = flooding.first;
  std::unique_ptr<WebSocketLink>& other = flooding.second;
  for (int i = 0; i < 200; ++i) flood->Send("x");
  EXPECT_TRUE(Within(3s, [&] { return !flood->Gone().empty(); }));
  // The other got what came before the flood's end, then the news.
  EXPECT_TRUE(Within(3s, [&] {
    while (other->Receive(0)) {
    }
    return other->Gone() == "the other player left";
  })) << other->Gone();

  a->Send("still here");
  EXPECT_EQ(b->Receive(2), "still here");
  auto [c, d] = Pair();
  c->Send("new pair");
  EXPECT_EQ(d->Receive(2), "new pair");
}

// A few hundred connections that never ask for a room: those past the bound of one address are
// refused at once, the others closed when their time to ask runs out; the relay holds none of
// them afterwards and serves the next pair.
TEST_F(OnLoopback, IdleConnectionsAreBoundedAndTimedOut) {
  RelayOptions o;
  o.max_per_address = 100;
  o.ask_timeout_s = 0.5;
  Start(o);
  std::vector<int> idle;
  for (int i = 0; i < 300; ++i) idle.push_back(RawSocket());
  EXPECT_TRUE(Within(2s, [&] { return relay_->connections() == 100; })) << relay_->connections();
  EXPECT_TRUE(Within(3s, [&] { return relay_->connections() == 0; })) << relay_->connections();
  for (int fd : idle) {
    if (fd >= 0) close(fd);
  }
  auto [a, b] = Pair();
  a->Send("after the crowd");
  EXPECT_EQ(b->Receive(2), "after the crowd");
}

// A relay told to listen on [::1] (as --listen reads it) is reached at ws://[::1]:PORT.
TEST_F(OnLoopback, AnIpv6RelayIsReachedByItsAddressInBrackets) {
  std::optional<HostPort> listen = ReadHostPort("[::1]:0");
  ASSERT_TRUE(listen);
  RelayOptions o;
  o.host = listen->host;
  o.port = listen->port;
  relay_ = std::make_unique<Relay>(o);
  std::string error;
  if (!relay_->Listen(error)) GTEST_SKIP() << "no IPv6 loopback here: " << error;
  thread_ = std::thread([this] { relay_->Run(); });
  url_ = "ws://[::1]:" + std::to_string(relay_->port()) + "/";
  auto [a, b] = Pair();
  a->Send("over IPv6");
  EXPECT_EQ(b->Receive(2), "over IPv6");
}

}  // namespace
}  // namespace net
