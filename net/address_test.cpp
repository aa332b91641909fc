// The relay's addresses as written: HOST:PORT for --listen, and the URLs players give --online.
#include "net/address.h"

#include <gtest/gtest.h>

namespace net {
namespace {

// Each row runs through ReadHostPort on its own, and the text is streamed into every check so that
// a failure names the row that broke.
TEST(HostPort, NamesAddressesAndPorts) {
  struct Case {
    const char* text;
    // {} is no default, so the text must bring its own port; a number is used just where the text
    // has no ":PORT".
    std::optional<unsigned short> default_port;
    const char* host;  // nullptr: refused
    unsigned short port;
    bool ipv6;
  };
  // The port rows sit on both sides of the range: 65535 is read, 65536 and 123456 are refused. A
  // default does not rescue a malformed text: "relay.example:" with 80 is refused, because the
  // colon announces a port that is not there. Brackets want an IPv6 address inside, so "[]" and
  // "[relay]" fail too.
  const Case cases[] = {
      {"127.0.0.1:8765", {}, "127.0.0.1", 8765, false},
      {"0.0.0.0:0", {}, "0.0.0.0", 0, false},
      {"relay.example:65535", {}, "relay.example", 65535, false},
      {"[::1]:8765", {}, "::1", 8765, true},
      {"[::ffff:127.0.0.1]:1", {}, "::ffff:127.0.0.1", 1, true},
      {"relay.example", 443, "relay.example", 443, false},
      {"[::1]", 80, "::1", 80, true},
      {"relay.example", {}, nullptr, 0, false},  // the port is needed where there is no default
      {"relay.example:", 80, nullptr, 0, false},
      {"relay.example:65536", {}, nullptr, 0, false},
      {"relay.example:123456", {}, nullptr, 0, false},
      {"relay.example:8a", {}, nullptr, 0, false},
      {"relay.example:-1", {}, nullptr, 0, false},
      {":8765", {}, nullptr, 0, false},
      {"", 80, nullptr, 0, false},
      {"::1:8765", {}, nullptr, 0, false},  // IPv6 only in brackets: the port would be a guess
      {"[::1:8765", {}, nullptr, 0, false},
      {"[::1]8765", {}, nullptr, 0, false},
      {"[]:8765", {}, nullptr, 0, false},
      {"[relay]:8765", {}, nullptr, 0, false},
      {"user@relay.example:1", {}, nullptr, 0, false},
      {"relay.example\r\nX: y:1", {}, nullptr, 0, false},
  };
  for (const Case& c : cases) {
    std::optional<HostPort> hp = ReadHostPort(c.text, c.default_port);
    if (c.host == nullptr) {
      // The streamed part is evaluated only when the check fails, so hp is dereferenced only when
      // it holds a value.
      EXPECT_FALSE(hp) << c.text << " read as " << hp->host;
      continue;
    }
    // ASSERT, not EXPECT: it leaves the test before the lines below would read an empty optional.
    ASSERT_TRUE(hp) << c.text;
    EXPECT_EQ(hp->host, c.host) << c.text;
    EXPECT_EQ(hp->port, c.port) << c.text;
    EXPECT_EQ(hp->ipv6, c.ipv6) << c.text;
  }
}

TEST(RelayUrl, SchemesDefaultPortsPathsAndTheHostField) {
  struct Case {
    const char* url;
    // Where ok is false the remaining fields are filler and are not compared.
    bool ok, secure;
    const char* host;
    unsigned short port;
    const char* path;
    const char* host_field;
  };
  // HostField leaves out a port only when it is the scheme's own: ws with 443 gives
  // "relay.example:443", while wss without a port gives plain "relay.example". A query straight
  // after the host gets the missing slash, "?x=1" becoming "/?x=1", and "#top" is gone from the
  // path.
  const Case cases[] = {
      {"ws://127.0.0.1:8765", true, false, "127.0.0.1", 8765, "/", "127.0.0.1:8765"},
      {"ws://relay.example", true, false, "relay.example", 80, "/", "relay.example"},
      {"wss://relay.example", true, true, "relay.example", 443, "/", "relay.example"},
      {"wss://relay.example/fieldcall", true, true, "relay.example", 443, "/fieldcall", "relay.example"},
      {"WSS://relay.example:8443/a/b?x=1#top", true, true, "relay.example", 8443, "/a/b?x=1", "relay.example:8443"},
      {"wss://relay.example?x=1", true, true, "relay.example", 443, "/?x=1", "relay.example"},
      {"ws://relay.example:443", true, false, "relay.example", 443, "/", "relay.example:443"},
      {"wss://[::1]:9000/p", true, true, "::1", 9000, "/p", "[::1]:9000"},
      {"ws://[::1]", true, false, "::1", 80, "/", "[::1]"},
      {"http://relay.example", false, false, "", 0, "", ""},
      {"relay.example:8765", false, false, "", 0, "", ""},
      {"ws:/relay.example", false, false, "", 0, "", ""},
      {"wss://", false, false, "", 0, "", ""},
      {"wss:///path", false, false, "", 0, "", ""},
      {"wss://relay.example:99999", false, false, "", 0, "", ""},
      {"wss://::1/p", false, false, "", 0, "", ""},
      {"wss://relay.example/a b", false, false, "", 0, "", ""},
      {"wss://relay.example/a\r\nX: y", false, false, "", 0, "", ""},
  };
  for (const Case& c : cases) {
    std::optional<RelayUrl> u = ReadRelayUrl(c.url);
    // Compares acceptance both ways: a bad URL that is read fails here as much as a good one
    // refused.
    ASSERT_EQ(u.has_value(), c.ok) << c.url;
    if (!u) continue;
    EXPECT_EQ(u->secure, c.secure) << c.url;
    EXPECT_EQ(u->where.host, c.host) << c.url;
    EXPECT_EQ(u->where.port, c.port) << c.url;
    EXPECT_EQ(u->path, c.path) << c.url;
    EXPECT_EQ(u->HostField(), c.host_field) << c.url;
  }
}

}  // namespace
}  // namespace net
