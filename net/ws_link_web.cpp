// The link to fieldcall-relay in the browser build: the page's WebSocket (web/fieldcall_link.js).
// The browser runs one thread, so where the native link's thread reads and writes, this one
// takes the messages the page has received whenever the session asks, and a wait for them
// returns to the browser's event loop.
#include "net/ws_link.h"

#include <chrono>
#include <deque>
#include <vector>

#include "net/address.h"

extern "C" {
int fieldcall_link_open(const char* url);
int fieldcall_link_state();
void fieldcall_link_send(const char* text);
int fieldcall_link_take(char* buffer, int size);
int fieldcall_link_waiting();
void fieldcall_link_gone(char* buffer, int size);
void fieldcall_link_wait(double ms);
void fieldcall_link_close();
}

namespace net {
namespace {

enum State { kOpening = 0, kOpen = 1, kClosed = 2 };

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct WebSocketLink::Impl {
  std::deque<std::string> inbox;  // the other machine's messages, once joined
  std::string gone, code;
  bool joined = false;

  std::string GoneNow() {
    if (gone.empty() && fieldcall_link_state() == kClosed) {
      std::vector<char> why(256);
      fieldcall_link_gone(why.data(), static_cast<int>(why.size()));
      gone = why.data();
      if (gone.empty()) gone = "the connection to the relay was lost";
    }
    return gone;
  }

  // Takes what the page has received: the relay's own words before the join, the other
  // machine's after.
  void Take() {
    std::vector<char> buffer(kMaxMessage * 2 + 1);
    for (;;) {
      const int n = fieldcall_link_take(buffer.data(), static_cast<int>(buffer.size()));
      if (n < 0) return;
      std::string m(buffer.data(), static_cast<std::size_t>(n));
      if (joined) {
        inbox.push_back(std::move(m));
      } else if (m.rfind("room ", 0) == 0) {
        code = m.substr(5);
      } else if (m == "joined") {
        joined = true;
      } else if (m.rfind("error ", 0) == 0 && gone.empty()) {
        gone = "the relay says: " + m.substr(6);
      }
    }
  }

  // Waits until ready() holds or the link is gone, up to seconds; ready()'s value.
  template <typename Ready>
  bool WaitFor(double seconds, Ready ready) {
    const double until = Seconds() + seconds;
    for (;;) {
      Take();
      if (ready()) return true;
      if (!GoneNow().empty()) return false;
      const double left = until - Seconds();
      if (left <= 0) return false;
      fieldcall_link_wait(left * 1000.0);
    }
  }
};

WebSocketLink::WebSocketLink(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<WebSocketLink> WebSocketLink::Connect(const std::string& url, std::string& error) {
  // The browser makes the connection and its TLS; the address is read as natively, so both
  // take the same ones.
  const int opened = ReadRelayUrl(url) ? fieldcall_link_open(url.c_str()) : -1;
  if (opened == -2) {
    error = "the browser does not let a page served over https reach " + url + ": use the relay's wss:// address";
    return nullptr;
  }
  if (opened != 0) {
    error = NotARelayUrl(url);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  if (!impl->WaitFor(10.0, [] { return fieldcall_link_state() == kOpen; })) {
    error = "cannot reach the relay at " + url;
    fieldcall_link_close();
    return nullptr;
  }
  return std::unique_ptr<WebSocketLink>(new WebSocketLink(std::move(impl)));
}

WebSocketLink::~WebSocketLink() { Close(); }

void WebSocketLink::Close() { fieldcall_link_close(); }

std::string WebSocketLink::Create(std::string& error) {
  Send("create");
  if (!impl_->WaitFor(10.0, [this] { return !impl_->code.empty(); })) {
    error = impl_->gone.empty() ? "the relay gave no room" : impl_->gone;
    return "";
  }
  return impl_->code;
}

bool WebSocketLink::Join(const std::string& code, std::string& error) {
  Send("join " + code);
  if (!impl_->WaitFor(10.0, [this] { return impl_->joined; })) {
    error = impl_->gone.empty() ? "the relay did not answer" : impl_->gone;
    if (error == "the relay says: no such room") error = "there is no room " + code + " (or its players are in)";
    return false;
  }
  return true;
}

bool WebSocketLink::Joined() {
  impl_->Take();
  return impl_->joined;
}

void WebSocketLink::Send(const std::string& message) { fieldcall_link_send(message.c_str()); }

std::optional<std::string> WebSocketLink::Receive(double seconds) {
  if (seconds > 0) {
    impl_->WaitFor(seconds, [this] { return !impl_->inbox.empty(); });
  } else {
    impl_->Take();
  }
  if (impl_->inbox.empty()) return std::nullopt;
  std::string m = std::move(impl_->inbox.front());
  impl_->inbox.pop_front();
  return m;
}

std::string WebSocketLink::Gone() {
  impl_->Take();
  return impl_->inbox.empty() ? impl_->GoneNow() : "";
}

bool WebSocketLink::Pending() { return !impl_->inbox.empty() || fieldcall_link_waiting() > 0; }

}  // namespace net
