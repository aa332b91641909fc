/*
 * Reads relay addresses and host-with-port texts into their parts, checking characters only and
 * looking nothing up. ReadRelayUrl takes off the scheme, cuts the fragment, hands the part before
 * the path to ReadHostPort with the scheme's default port, and keeps the rest as the path.
 * Malformed text gives nullopt rather than an exception.
 */
#include "net/address.h"

#include <cctype>

namespace net {
namespace {

bool All(std::string_view s, bool (*ok)(char)) {
  for (char c : s) {
    if (!ok(c)) return false;
  }
  // Empty text fails, which is what refuses an empty host, port or bracketed address.
  return !s.empty();
}

// The cast matters because isalnum is undefined for negative char values.
bool NameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_'; }
bool Ipv6Character(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
// What a request line may carry unescaped: printable, no space (a CR or LF would start a field).
bool PathCharacter(char c) { return c > ' ' && c < '\x7f'; }

std::optional<unsigned short> ReadPort(std::string_view s) {
  // Five digits at most keep stoul from overflowing; 99999 still gets through and is stopped by
  // the range test.
  if (s.size() > 5 || !All(s, Digit)) return std::nullopt;
  unsigned long port = std::stoul(std::string(s));
  if (port > 65535) return std::nullopt;
  return static_cast<unsigned short>(port);
}

// The scheme's prefix, matched in either case.
bool Starts(std::string_view url, std::string_view scheme) {
  // The scheme has to be given in lower case, as only the url's characters are lowered.
  if (url.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<HostPort> ReadHostPort(std::string_view text, std::optional<unsigned short> default_port) {
  HostPort hp;
  std::string_view rest;
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // For "[::1]:80" the bracket closes at index 4, so the inner text is the 3 characters "::1"
    // and the rest is ":80".
    std::string_view inner = text.substr(1, close - 1);
    if (!All(inner, Ipv6Character) || inner.find(':') == std::string_view::npos) return std::nullopt;
    hp.host = std::string(inner);
    hp.ipv6 = true;
    rest = text.substr(close + 1);
  } else {
    std::size_t colon = text.find(':');
    std::string_view host = text.substr(0, colon);
    // An IPv6 address without brackets is cut at its first colon and then fails here or as a port.
    if (!All(host, NameCharacter)) return std::nullopt;
    hp.host = std::string(host);
    rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
  }
  std::optional<unsigned short> port = default_port;
  // A colon with nothing after it is refused instead of taking the default, and so is other text
  // after a closing bracket.
  if (!rest.empty()) port = rest.front() == ':' ? ReadPort(rest.substr(1)) : std::nullopt;
  if (!port) return std::nullopt;
  hp.port = *port;
  return hp;
}

std::optional<RelayUrl> ReadRelayUrl(std::string_view url) {
  RelayUrl u;
  if (Starts(url, "wss://")) {
    u.secure = true;
    url.remove_prefix(6);
  } else if (Starts(url, "ws://")) {
    url.remove_prefix(5);
  } else {
    return std::nullopt;
  }
  url = url.substr(0, url.find('#'));
  const std::size_t end = url.find_first_of("/?");
  std::optional<HostPort> where = ReadHostPort(url.substr(0, end), static_cast<unsigned short>(u.secure ? 443 : 80));
  if (!where) return std::nullopt;
  u.where = *where;
  if (end != std::string_view::npos) {
    std::string_view path = url.substr(end);
    if (!All(path, PathCharacter)) return std::nullopt;
    u.path = path.front() == '?' ? "/" + std::string(path) : std::string(path);
  }
  return u;
}

std::string RelayUrl::HostField() const {
  std::string field = where.ipv6 ? "[" + where.host + "]" : where.host;
  // The port is left out only when it is the scheme's own: 443 is dropped for wss but written for
  // ws.
  if (where.port != (secure ? 443 : 80)) field += ":" + std::to_string(where.port);
  return field;
}

std::string NotARelayUrl(std::string_view url) {
  return "\"" + std::string(url) + "\" is not a relay's address: use ws://HOST[:PORT][/PATH] or wss://HOST[:PORT][/PATH]";
}

}  // namespace net
