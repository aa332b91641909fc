// Room codes and the first message of a connection to the relay: shared by the relay and its
// clients (the browser build too, which has no relay).
#include "net/relay.h"

#include <sys/random.h>

namespace net {

namespace {

constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";  // 32: no l, o, 0, 1

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

RelayRequest ReadRelayRequest(std::string_view message) {
  RelayRequest r;
  if (message == "create") {
    r.kind = RelayRequest::Kind::Create;
  } else if (message.size() > 5 && message.substr(0, 5) == "join " && IsRoomCode(message.substr(5))) {
    r.kind = RelayRequest::Kind::Join;
    r.code = Lower(message.substr(5));
  }
  return r;
}

std::string NewRoomCode() {
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string code;
  for (unsigned char b : bytes) code += kAlphabet[b & 31];
  return code;
}

bool IsRoomCode(std::string_view code) {
  if (code.size() != 16) return false;
  for (char c : Lower(code)) {
    if (std::string_view(kAlphabet).find(c) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace net
