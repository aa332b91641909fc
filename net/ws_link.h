// The link to the other machine through fieldcall-relay: a WebSocket client (Boost.Beast) whose
// reading and writing run on a thread of their own, so the match never waits on the network
// except when it waits for the other player.
#pragma once

#include <memory>
#include <string>

#include "net/session.h"

namespace net {

class WebSocketLink final : public Link {
 public:
  // Connects to url (ws://HOST:PORT or ws://HOST:PORT/PATH); nullptr with a one-line error.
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

// ws://HOST:PORT[/PATH] read into its parts; false when it is not such an address.
bool ReadRelayUrl(const std::string& url, std::string& host, std::string& port, std::string& path);

}  // namespace net
