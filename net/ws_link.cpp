#include "net/ws_link.h"

#include <utility>  // before Asio: its awaitable.hpp of Boost 1.74 uses std::exchange unincluded

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "net/address.h"

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Connecting, the TLS handshake and the WebSocket handshake together; a relay that takes longer
// is taken for unreachable.
constexpr auto kOpenTime = std::chrono::seconds(10);

}  // namespace

struct WebSocketLink::Impl {
  asio::io_context io;
  ssl::context tls{ssl::context::tls_client};
  // One of the two, chosen by the address's scheme.
  std::optional<websocket::stream<beast::tcp_stream>> plain;
  std::optional<websocket::stream<beast::ssl_stream<beast::tcp_stream>>> secure;
  beast::flat_buffer buffer;
  std::thread thread;

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> inbox;
  std::atomic<int> waiting{0};
  std::string refused;  // why the relay's certificate was not taken
  std::string gone, code;
  bool joined = false, closed = false;

  std::deque<std::string> out;  // the io thread's
  bool writing = false;
  bool closing = false;         // close once what is queued is written

  // Calls use with the WebSocket stream in use (either type).
  template <typename Use>
  void WithStream(Use use) {
    if (secure) {
      use(*secure);
    } else {
      use(*plain);
    }
  }
  beast::tcp_stream& Tcp() { return secure ? beast::get_lowest_layer(*secure) : beast::get_lowest_layer(*plain); }

  // Runs one asynchronous step on the calling thread to its end: its error.
  template <typename Start>
  beast::error_code Step(Start start) {
    beast::error_code result;
    start([&result](beast::error_code ec, auto&&...) { result = ec; });
    io.run();
    io.restart();
    return result;
  }

  // Resolves, connects and makes both handshakes; false with why.
  bool Open(const RelayUrl& url, std::string& why) {
    const std::string& host = url.where.host;
    tcp::resolver resolver(io);
    tcp::resolver::results_type found;
    beast::error_code ec = Step([&](auto done) {
      resolver.async_resolve(host, std::to_string(url.where.port),
                             [&found, done](beast::error_code e, tcp::resolver::results_type r) {
                               found = std::move(r);
                               done(e);
                             });
    });
    if (ec) {
      why = "cannot find " + host + " (" + ec.message() + ")";
      return false;
    }
    Tcp().expires_after(kOpenTime);
    ec = Step([&](auto done) { Tcp().async_connect(found, done); });
    if (!ec && secure) {
      StartTls(host);
      ec = Step([&](auto done) { secure->next_layer().async_handshake(ssl::stream_base::client, done); });
    }
    websocket::response_type answer;
    if (!ec) {
      ec = Step([&](auto done) { WithStream([&](auto& ws) { ws.async_handshake(answer, url.HostField(), url.path, done); }); });
    }
    if (!ec) {
      Tcp().expires_never();
      return true;
    }
    if (ec == beast::error::timeout) {
      why = "no answer within " + std::to_string(kOpenTime.count()) + " seconds";
    } else if (!refused.empty()) {
      why = refused;
    } else if (ec == websocket::error::upgrade_declined) {
      // A web server, or a proxy whose relay is at another path.
      why = "no relay at " + url.path + " (the server answered " + std::to_string(answer.result_int()) + " " +
            std::string(answer.reason()) + ")";
    } else if (ec.category() == asio::error::get_ssl_category() || ec.category() == ssl::error::get_stream_category()) {
      why = "the TLS handshake failed (" + ec.message() + ")";
    } else {
      why = ec.message();
    }
    return false;
  }

  // The TLS client: the relay's certificate is checked against the system's trusted certificates
  // (SSL_CERT_FILE and SSL_CERT_DIR honoured). Before the stream is made, which takes these.
  void TrustTheSystem() {
    beast::error_code ec;
    // Without them every certificate is refused, and said so.
    tls.set_default_verify_paths(ec);
    tls.set_verify_mode(ssl::verify_peer);
    SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
  }

  // SNI for a host name, and the certificate checked against the host too; refused says why one
  // was not taken.
  void StartTls(const std::string& host) {
    auto& stream = secure->next_layer();
    beast::error_code not_an_address;
    asio::ip::make_address(host, not_an_address);
    if (not_an_address) SSL_set_tlsext_host_name(stream.native_handle(), host.c_str());
    auto check = ssl::host_name_verification(host);
    stream.set_verify_callback([this, check, host](bool preverified, ssl::verify_context& context) mutable {
      if (!preverified) {
        const char* error = X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.native_handle()));
        if (refused.empty()) refused = "the relay's certificate is not trusted (" + std::string(error) + ")";
        return false;
      }
      if (!check(preverified, context)) {
        if (refused.empty()) refused = "the relay's certificate is not made out to " + host;
        return false;
      }
      return true;
    });
  }

  void Read() {
    WithStream([this](auto& ws) {
      ws.async_read(buffer, [this, &ws](beast::error_code ec, std::size_t) {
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
    });
  }

  // The close frame goes out after every message queued before it (one write at a time).
  void CloseWhenWritten() {
    WithStream([this](auto& ws) {
      if (!ws.is_open()) return Closed();
      ws.async_close(websocket::close_code::normal, [this](beast::error_code) { Closed(); });
    });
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
    WithStream([this](auto& ws) {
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
  const std::optional<RelayUrl> where = ReadRelayUrl(url);
  if (!where) {
    error = NotARelayUrl(url);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  if (where->secure) {
    impl->TrustTheSystem();
    impl->secure.emplace(impl->io, impl->tls);
  } else {
    impl->plain.emplace(impl->io);
  }
  std::string why;
  if (!impl->Open(*where, why)) {
    error = "cannot reach the relay at " + url + ": " + why;
    return nullptr;
  }
  Impl* raw = impl.get();
  raw->WithStream([](auto& ws) {
    ws.text(true);
    ws.read_message_max(kMaxMessage * 2);
  });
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
