/*
 * Accepts WebSocket connections and passes text between the two of a room, all in handlers run by
 * the one thread in Run, so the maps and queues need no locks. A connection's read loop hands each
 * message to Got, which makes or joins a room at first and afterwards sends to the peer's queue;
 * Write empties that queue one message at a time. Every ending goes through Leave, either from
 * End, which lets the queue drain, or from Drop, which closes at once. Listen must succeed before
 * Run, since its pending accept is the work that keeps Run going.
 */
#include "net/relay.h"

#include <utility>  // before Asio: its awaitable.hpp of Boost 1.74 uses std::exchange unincluded

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <map>
#include <unordered_map>

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

struct Room;
struct RelayState;

// One player's connection.
struct Conn : std::enable_shared_from_this<Conn> {
  Conn(tcp::socket socket, RelayState& state);

  websocket::stream<beast::tcp_stream> ws;
  beast::flat_buffer buffer;
  asio::steady_timer timer;
  RelayState& state;
  std::string address;
  std::deque<std::string> out;
  // Counts the message being written too, until its write completes.
  std::size_t out_bytes = 0;
  // A WebSocket stream allows one write at a time; this flag makes Send queue while one is under
  // way.
  bool writing = false;
  bool closing = false;  // no more reading; close once written
  bool closed = false;
  std::string close_reason;
  std::shared_ptr<Room> room;
  double tokens = 0;
  std::chrono::steady_clock::time_point refilled;

  void Start();
  void Read();
  void Got(const std::string& message);
  void Send(const std::string& message);
  void Write();
  void Arm(double seconds);
  void End(const std::string& reason);  // after what is queued
  void Drop();                           // at once
  bool Allowed();
};

struct Room {
  std::string code;
  // Weak, because each Conn owns its Room: shared pointers both ways would keep the pair alive for
  // good.
  std::weak_ptr<Conn> creator, joiner;
  // Stays true once set, so a room takes one joiner in its life.
  bool joined = false;
  std::deque<std::string> kept;
  std::size_t kept_bytes = 0;
};

struct RelayState {
  explicit RelayState(RelayOptions o) : options(std::move(o)), acceptor(io) {}
  RelayOptions options;
  asio::io_context io;
  tcp::acceptor acceptor;
  std::unordered_map<std::string, int> per_address;
  std::map<std::string, std::shared_ptr<Room>> rooms;
  // Atomic because Relay's getters may read them from another thread; room_count mirrors
  // rooms.size(), as the map itself belongs to Run's thread.
  std::atomic<std::size_t> connections{0}, room_count{0};

  void Accept();
  void Leave(Conn& c);
};

Conn::Conn(tcp::socket socket, RelayState& s) : ws(std::move(socket)), timer(s.io), state(s) {
  tokens = s.options.burst;
  refilled = std::chrono::steady_clock::now();
}

void Conn::Start() {
  ws.read_message_max(state.options.max_message);
  websocket::stream_base::timeout t;
  t.handshake_timeout = std::chrono::seconds(10);
  // Beast's own idle timeout and pings are off: silence is measured by the timer in Arm, which
  // only incoming messages restart. The handshake timeout still covers the closing handshake.
  t.idle_timeout = websocket::stream_base::none();
  t.keep_alive_pings = false;
  ws.set_option(t);
  ws.text(true);
  // Armed before the handshake, so the handshake uses up part of the time to ask for a room.
  Arm(state.options.ask_timeout_s);
  ws.async_accept([self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->Drop();
    self->Read();
  });
}

void Conn::Arm(double seconds) {
  timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
  timer.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) self->Drop();  // cancelled waits are the timer's own rearming
  });
}

void Conn::Read() {
  if (closing || closed) return;
  ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) return self->Drop();
    if (!self->ws.got_text() || !self->Allowed()) return self->Drop();
    std::string message = beast::buffers_to_string(self->buffer.data());
    // async_read appends to the buffer, so the message must be consumed before the next read.
    self->buffer.consume(self->buffer.size());
    self->Got(message);
    self->Read();
  });
}

// A token bucket: with the default rate 100 and burst 400, a client that spent all 400 tokens may
// send 5 more messages after 50 ms, and a long silence never saves up more than 400.
bool Conn::Allowed() {
  auto now = std::chrono::steady_clock::now();
  tokens = std::min(state.options.burst,
                    tokens + std::chrono::duration<double>(now - refilled).count() * state.options.rate);
  refilled = now;
  if (tokens < 1) return false;
  tokens -= 1;
  return true;
}

void Conn::Got(const std::string& message) {
  // A read may have completed just before the peer's leaving ended this connection; going on would
  // restart its timer.
  if (closing || closed) return;
  Arm(state.options.idle_timeout_s);
  if (!room) {
    RelayRequest r = ReadRelayRequest(message);
    if (r.kind == RelayRequest::Kind::Create) {
      auto made = std::make_shared<Room>();
      do made->code = NewRoomCode();
      while (state.rooms.count(made->code) != 0);
      made->creator = shared_from_this();
      room = made;
      state.rooms[made->code] = made;
      state.room_count = state.rooms.size();
      Send("room " + made->code);
      return;
    }
    if (r.kind == RelayRequest::Kind::Join) {
      auto found = state.rooms.find(r.code);
      std::shared_ptr<Conn> creator = found == state.rooms.end() ? nullptr : found->second->creator.lock();
      // An unknown code leaves creator null, so found is not dereferenced at its end. A full room
      // gets the same answer as an unknown one.
      if (!creator || found->second->joined) {
        Send("error no such room");
        return End("no such room");
      }
      room = found->second;
      room->joined = true;
      room->joiner = shared_from_this();
      Send("joined");
      creator->Send("joined");
      // Runs within one handler, so the kept messages are queued before anything the creator sends
      // later.
      for (const std::string& m : room->kept) Send(m);
      room->kept.clear();
      room->kept_bytes = 0;
      return;
    }
    Send("error not a request: create, or join CODE");
    return End("bad request");
  }
  const bool from_creator = room->creator.lock().get() == this;
  std::shared_ptr<Conn> peer = (from_creator ? room->joiner : room->creator).lock();
  if (peer) {
    peer->Send(message);
  } else if (from_creator && !room->joined) {
    room->kept_bytes += message.size();
    // With the defaults, 64 messages of 1024 bytes fit exactly; the 65th drops the creator.
    if (room->kept_bytes > state.options.max_kept) return Drop();
    room->kept.push_back(message);
  }
}

void Conn::Send(const std::string& message) {
  if (closed || closing) return;
  out_bytes += message.size();
  if (out_bytes > state.options.max_backlog) return Drop();  // a reader too slow: let it go
  out.push_back(message);
  if (!writing) Write();
}

void Conn::Write() {
  if (out.empty()) {
    writing = false;
    if (closing && !closed) {
      // Set before the close starts, so that a pending read's error reaches Drop and returns there
      // instead of cutting the closing handshake short.
      closed = true;
      timer.cancel();
      ws.async_close(websocket::close_reason(websocket::close_code::normal, close_reason),
                     [self = shared_from_this()](beast::error_code) {
                       beast::error_code ignored;
                       beast::get_lowest_layer(self->ws).socket().close(ignored);
                     });
    }
    return;
  }
  writing = true;
  // The buffer points into out.front(), which must stay in place until the handler pops it;
  // push_back on a deque does not move it.
  ws.async_write(asio::buffer(out.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) return self->Drop();
    self->out_bytes -= self->out.front().size();
    self->out.pop_front();
    self->Write();
  });
}

void Conn::End(const std::string& reason) {
  if (closing || closed) return;
  closing = true;
  close_reason = reason;
  // The room closes now, but the timer keeps running, so a queue that never drains still ends in
  // Drop.
  state.Leave(*this);
  if (!writing) Write();
}

void Conn::Drop() {
  if (closed) return;
  closed = true;
  closing = true;
  timer.cancel();
  state.Leave(*this);
  beast::error_code ignored;
  beast::get_lowest_layer(ws).socket().close(ignored);
}

// A connection goes: its room closes, and the other in it is told.
void RelayState::Leave(Conn& c) {
  // The emptied address marks this connection as already counted off: Leave can run twice, from
  // End and then from Drop.
  if (!c.address.empty()) {
    if (--per_address[c.address] <= 0) per_address.erase(c.address);
    c.address.clear();
    --connections;
  }
  std::shared_ptr<Room> room = std::move(c.room);
  if (!room) return;
  rooms.erase(room->code);
  room_count = rooms.size();
  for (const std::weak_ptr<Conn>& w : {room->creator, room->joiner}) {
    std::shared_ptr<Conn> other = w.lock();
    if (other && other.get() != &c) {
      // Cleared before End, whose own Leave then finds no room and stops instead of coming back to
      // this one.
      other->room.reset();
      other->End("peer left");
    }
  }
}

void RelayState::Accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      beast::error_code e;
      std::string address = socket.remote_endpoint(e).address().to_string();
      if (!e && static_cast<int>(connections) < options.max_connections && per_address[address] < options.max_per_address) {
        auto c = std::make_shared<Conn>(std::move(socket), *this);
        c->address = address;
        ++per_address[address];
        ++connections;
        c->Start();
      } else {
        // The lookup with [] above creates an entry of 0 for a new address; a refused one must not
        // leave it behind.
        if (per_address.count(address) != 0 && per_address[address] == 0) per_address.erase(address);
        socket.close(e);
      }
    }
    Accept();
  });
}

}  // namespace

struct Relay::Impl {
  explicit Impl(RelayOptions o) : state(std::move(o)) {}
  RelayState state;
};

Relay::Relay(RelayOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defaulted here, where Impl is complete, as unique_ptr needs to delete it.
Relay::~Relay() = default;

bool Relay::Listen(std::string& error) {
  RelayState& s = impl_->state;
  beast::error_code ec;
  // Takes numeric addresses only; a name such as "localhost" is not resolved and ends in the error
  // below.
  auto address = asio::ip::make_address(s.options.host, ec);
  if (ec) {
    error = "cannot listen on " + s.options.host + ": not an address";
    return false;
  }
  tcp::endpoint endpoint(address, s.options.port);
  s.acceptor.open(endpoint.protocol(), ec);
  // Each step runs only if those before it succeeded, so ec keeps the first failure for the
  // message.
  if (!ec) s.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor.bind(endpoint, ec);
  if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + s.options.host + ":" + std::to_string(s.options.port) + ": " + ec.message();
    return false;
  }
  s.Accept();
  return true;
}

unsigned short Relay::port() const {
  beast::error_code ec;
  return impl_->state.acceptor.local_endpoint(ec).port();
}

void Relay::Run() { impl_->state.io.run(); }

// Pending handlers are abandoned, so no closing frames go out to the players.
void Relay::Stop() { impl_->state.io.stop(); }

std::size_t Relay::connections() const { return impl_->state.connections; }
std::size_t Relay::rooms() const { return impl_->state.room_count; }

}  // namespace net
