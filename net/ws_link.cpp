#include "net/ws_link.h"

#include <utility>  // before Asio: its awaitable.hpp of Boost 1.74 uses std::exchange unincluded

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

bool ReadRelayUrl(const std::string& url, std::string& host, std::string& port, std::string& path) {
  if (url.rfind("ws://", 0) != 0) return false;
  std::string rest = url.substr(5);
  std::size_t slash = rest.find('/');
  path = slash == std::string::npos ? "/" : rest.substr(slash);
  std::string authority = rest.substr(0, slash);
  std::size_t colon = authority.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == authority.size()) return false;
  host = authority.substr(0, colon);
  port = authority.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos && std::stoul(port) <= 65535;
}

struct WebSocketLink::Impl {
  asio::io_context io;
  websocket::stream<beast::tcp_stream> ws{io};
  beast::flat_buffer buffer;
  std::thread thread;

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> inbox;
  std::atomic<int> waiting{0};
  std::string gone, code;
  bool joined = false, closed = false;

  std::deque<std::string> out;  // the io thread's
  bool writing = false;
  bool closing = false;         // close once what is queued is written

  void Read() {
    ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
      if (ec) {
        std::lock_guard lock(mutex);
        if (gone.empty()) {
          if (ec == websocket::error::closed && ws.reason().reason == "peer left") {
            gone = "the other player left";
          } else if (ec == websocket::error::closed) {
            gone = "the relay closed the connection" +
                   (ws.reason().reason.empty() ? std::string() : " (" + std::string(ws.reason().reason.c_str()) + ")");
          } else {
            gone = "the connection to the relay was lost (" + ec.message() + ")";
          }
        }
        closed = true;
        changed.notify_all();
        return;
      }
      std::string m = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      {
        std::lock_guard lock(mutex);
        if (joined) {
          inbox.push_back(std::move(m));
          waiting = static_cast<int>(inbox.size());
        } else if (m.rfind("room ", 0) == 0) {
          code = m.substr(5);
        } else if (m == "joined") {
          joined = true;
        } else if (m.rfind("error ", 0) == 0) {
          gone = "the relay says: " + m.substr(6);
        }
        changed.notify_all();
      }
      Read();
    });
  }

  // The close frame goes out after every message queued before it (one write at a time).
  void CloseWhenWritten() {
    if (!ws.is_open()) return Closed();
    ws.async_close(websocket::close_code::normal, [this](beast::error_code) { Closed(); });
  }
  void Closed() {
    std::lock_guard lock(mutex);
    closed = true;
    changed.notify_all();
  }

  void Write() {
    if (out.empty()) {
      writing = false;
      if (closing) CloseWhenWritten();
      return;
    }
    writing = true;
    ws.async_write(asio::buffer(out.front()), [this](beast::error_code ec, std::size_t) {
      out.pop_front();
      if (ec) {
        out.clear();
        writing = false;
        if (closing) Closed();
        return;
      }
      Write();
    });
  }

  // Waits until ready() holds or the link is gone, up to seconds; ready()'s value.
  template <typename Ready>
  bool WaitFor(double seconds, Ready ready) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return ready() || !gone.empty(); });
    return ready();
  }
};

WebSocketLink::WebSocketLink(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<WebSocketLink> WebSocketLink::Connect(const std::string& url, std::string& error) {
  std::string host, port, path;
  if (!ReadRelayUrl(url, host, port, path)) {
    error = "\"" + url + "\" is not a relay's address: use ws://HOST:PORT (wss:// needs the page, or a proxy)";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  beast::error_code ec;
  tcp::resolver resolver(impl->io);
  auto results = resolver.resolve(host, port, ec);
  if (!ec) {
    beast::get_lowest_layer(impl->ws).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(impl->ws).connect(results, ec);
  }
  if (!ec) impl->ws.handshake(host + ":" + port, path, ec);
  if (ec) {
    error = "cannot reach the relay at " + url + ": " + ec.message();
    return nullptr;
  }
  beast::get_lowest_layer(impl->ws).expires_never();
  impl->ws.text(true);
  impl->ws.read_message_max(kMaxMessage * 2);
  Impl* raw = impl.get();
  raw->Read();
  raw->thread = std::thread([raw] {
    auto guard = asio::make_work_guard(raw->io);
    raw->io.run();
  });
  return std::unique_ptr<WebSocketLink>(new WebSocketLink(std::move(impl)));
}

WebSocketLink::~WebSocketLink() { Close(); }

void WebSocketLink::Close() {
  if (!impl_->thread.joinable()) return;
  Impl* raw = impl_.get();
  asio::post(raw->io, [raw] {
    raw->closing = true;
    if (!raw->writing) raw->CloseWhenWritten();
  });
  // What was sent, then the close, reach the relay; one that does not answer is not waited for long.
  raw->WaitFor(5.0, [raw] { return raw->closed; });
  raw->io.stop();
  raw->thread.join();
}

std::string WebSocketLink::Create(std::string& error) {
  Send("create");
  if (!impl_->WaitFor(10.0, [this] { return !impl_->code.empty(); })) {
    std::lock_guard lock(impl_->mutex);
    error = impl_->gone.empty() ? "the relay gave no room" : impl_->gone;
    return "";
  }
  std::lock_guard lock(impl_->mutex);
  return impl_->code;
}

bool WebSocketLink::Join(const std::string& code, std::string& error) {
  Send("join " + code);
  if (!impl_->WaitFor(10.0, [this] { return impl_->joined; })) {
    std::lock_guard lock(impl_->mutex);
    error = impl_->gone.empty() ? "the relay did not answer" : impl_->gone;
    if (error == "the relay says: no such room") error = "there is no room " + code + " (or its players are in)";
    return false;
  }
  return true;
}

bool WebSocketLink::Joined() {
  std::lock_guard lock(impl_->mutex);
  return impl_->joined;
}

void WebSocketLink::Send(const std::string& message) {
  Impl* raw = impl_.get();
  asio::post(raw->io, [raw, message] {
    raw->out.push_back(message);
    if (!raw->writing) raw->Write();
  });
}

std::optional<std::string> WebSocketLink::Receive(double seconds) {
  std::unique_lock lock(impl_->mutex);
  auto& inbox = impl_->inbox;
  if (inbox.empty() && seconds > 0) {
    impl_->changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !inbox.empty() || impl_->closed; });
  }
  if (inbox.empty()) return std::nullopt;
  std::string m = std::move(inbox.front());
  inbox.pop_front();
  impl_->waiting = static_cast<int>(inbox.size());
  return m;
}

std::string WebSocketLink::Gone() {
  std::lock_guard lock(impl_->mutex);
  return impl_->inbox.empty() ? impl_->gone : "";
}

bool WebSocketLink::Pending() { return impl_->waiting > 0; }

}  // namespace net
