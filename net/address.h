// The addresses of online play, as people write them: the relay's HOST:PORT to listen on, and
// the relay's URL a player connects to (ws://HOST[:PORT][/PATH] or wss://...). One reader of
// HOST:PORT serves both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

struct HostPort {
  std::string host;  // a name or an address; an IPv6 address without its brackets
  unsigned short port = 0;
  bool ipv6 = false;
};

// HOST:PORT or [IPV6]:PORT, a port of 0 to 65535. Without ":PORT", default_port when one is
// given, else nothing; nothing too for a host of other characters than a name's or an address's
// (an IPv6 address must stand in brackets).
std::optional<HostPort> ReadHostPort(std::string_view text, std::optional<unsigned short> default_port = std::nullopt);

struct RelayUrl {
  bool secure = false;      // wss://: TLS, the relay's certificate verified
  HostPort where;           // without a port: 80 for ws://, 443 for wss://
  std::string path = "/";   // with its query; printable, no spaces
  // The Host field of the WebSocket request: the host (bracketed for IPv6), with the port when it
  // is not the scheme's own.
  std::string HostField() const;
};

// ws://HOST[:PORT][/PATH] or wss://HOST[:PORT][/PATH] (the scheme in either case; a #fragment
// is dropped); nothing when it is not such an address.
std::optional<RelayUrl> ReadRelayUrl(std::string_view url);
// The one line that refuses a url ReadRelayUrl does not take.
std::string NotARelayUrl(std::string_view url);

}  // namespace net
