// The link to the other machine through fieldcall-relay: a WebSocket client (Boost.Beast, over
// TLS for wss://) whose reading and writing run on a thread of their own, so the match never
// waits on the network except when it waits for the other player.
#pragma once

#include <memory>
#include <string>

#include "net/session.h"

namespace net {

class WebSocketLink final : public Link {
 public:
  // Connects to url (ws:// or wss://HOST[:PORT][/PATH], see net/address.h); nullptr with a
  // one-line error. For wss:// the relay's certificate must be trusted by the system (or by
  // SSL_CERT_FILE) and name its host; nothing is sent before it is. Connecting and the
  // handshakes take at most 10 seconds, after the host name's lookup (bounded by the system's
  // resolver).
  static std::unique_ptr<WebSocketLink> Connect(const std::string& url, std::string& error);
  ~WebSocketLink() override;

  // Asks the relay for a room: its code, or "" with error.
  std::string Create(std::string& error);
  // Joins the room of code; false with error (no such room, the relay gone).
  bool Join(const std::string& code, std::string& error);
  // The creator's friend has joined.
  bool Joined();

  void Send(const std::string& message) override;
  std::optional<std::string> Receive(double seconds) override;
  std::string Gone() override;
  bool Pending() override;
  // Closes the connection (the relay then closes the other's).
  void Close();

  struct Impl;

 private:
  explicit WebSocketLink(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
