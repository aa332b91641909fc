// Players reach the relay as wss:// through a TLS terminator, as behind a reverse proxy: the
// terminator is made here (Asio over OpenSSL, a throw-away self-signed certificate for
// "localhost" made at the start of each test) and forwards what it decrypts to the relay's plain
// port. Two players through it play a match to its end; a client that does not trust the
// certificate, or finds it made out to another name, or meets no TLS, or no host, or no answer,
// or a web server with no relay at the path, refuses with one line, exit status 1, and sends the
// relay nothing.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <utility>  // before Asio: its awaitable.hpp of Boost 1.74 uses std::exchange unincluded

#include <array>
#include <mutex>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <cstdio>

#include "tests/online_players.h"

namespace {

using namespace online_testing;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// A self-signed certificate for DNS:localhost (and no address), its key, and the certificate
// written as PEM to pem_file for the clients that are to trust it.
void MakeCertificate(ssl::context& server, const fs::path& pem_file) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  const std::pair<int, const char*> extensions[] = {{NID_subject_alt_name, "DNS:localhost"},
                                                    {NID_basic_constraints, "critical,CA:TRUE"}};
  for (auto [nid, value] : extensions) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    ASSERT_NE(extension, nullptr) << value;
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
  ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
  ASSERT_EQ(SSL_CTX_use_certificate(server.native_handle(), cert), 1);
  ASSERT_EQ(SSL_CTX_use_PrivateKey(server.native_handle(), key), 1);
  FILE* out = std::fopen(pem_file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(PEM_write_X509(out, cert), 1);
  std::fclose(out);
  X509_free(cert);
  EVP_PKEY_free(key);
}

// One client's connection: TLS on the client's side, plain TCP to the relay, bytes pumped both
// ways until either side ends, which ends both.
struct Tunnel : std::enable_shared_from_this<Tunnel> {
  Tunnel(tcp::socket client_socket, ssl::context& tls) : client(std::move(client_socket), tls), relay(client.get_executor()) {}

  template <typename From, typename To>
  void Pump(From& from, To& to, std::array<char, 4096>& buffer) {
    auto self = shared_from_this();
    from.async_read_some(asio::buffer(buffer), [self, &from, &to, &buffer](boost::system::error_code ec, std::size_t n) {
      if (ec) return self->End();
      auto again = [self, &from, &to, &buffer](boost::system::error_code e, std::size_t) {
        if (e) return self->End();
        self->Pump(from, to, buffer);
      };
      asio::async_write(to, asio::buffer(buffer.data(), n), again);
    });
  }
  void End() {
    boost::system::error_code ignored;
    relay.close(ignored);
    client.lowest_layer().close(ignored);
  }

  ssl::stream<tcp::socket> client;
  tcp::socket relay;
  std::array<char, 4096> up{}, down{};
};

// The terminator, serving on a thread of its own. Two more ports stand for servers that are no
// relay: one accepts and never answers, one answers every request "404 Not Found".
class TlsTerminator {
 public:
  TlsTerminator(unsigned short relay_port, const fs::path& pem_file) : relay_port_(relay_port) {
    MakeCertificate(tls_, pem_file);
    for (tcp::acceptor* a : {&acceptor_, &silent_, &web_}) {
      a->open(tcp::v4());
      a->bind({asio::ip::make_address("127.0.0.1"), 0});
      a->listen();
    }
    Accept();
    silent_.async_accept([this](boost::system::error_code, tcp::socket s) { held_ = std::move(s); });
    NotFound();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~TlsTerminator() {
    io_.stop();
    thread_.join();
  }
  unsigned short port() const { return acceptor_.local_endpoint().port(); }
  unsigned short silent_port() const { return silent_.local_endpoint().port(); }
  unsigned short web_port() const { return web_.local_endpoint().port(); }
  // The host name (SNI) each TLS session a client completed asked for ("" for none): only these
  // sessions reach the relay.
  std::vector<std::string> server_names() {
    std::lock_guard lock(mutex_);
    return server_names_;
  }

 private:
  // Reads a request's head, answers 404 and closes.
  void NotFound() {
    web_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      if (ec) return;
      auto s = std::make_shared<tcp::socket>(std::move(socket));
      auto request = std::make_shared<std::string>();
      auto answer = [s, request](boost::system::error_code e, std::size_t) {
        if (e) return;
        static const std::string not_found = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        asio::async_write(*s, asio::buffer(not_found), [s](boost::system::error_code, std::size_t) {});
      };
      asio::async_read_until(*s, asio::dynamic_buffer(*request), "\r\n\r\n", answer);
      NotFound();
    });
  }

  void Accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      if (ec) return;
      auto t = std::make_shared<Tunnel>(std::move(socket), tls_);
      t->client.async_handshake(ssl::stream_base::server, [this, t](boost::system::error_code e) {
        if (e) return t->End();
        const char* name = SSL_get_servername(t->client.native_handle(), TLSEXT_NAMETYPE_host_name);
        {
          std::lock_guard lock(mutex_);
          server_names_.push_back(name == nullptr ? "" : name);
        }
        t->relay.async_connect({asio::ip::make_address("127.0.0.1"), relay_port_}, [t](boost::system::error_code c) {
          if (c) return t->End();
          t->Pump(t->client, t->relay, t->up);
          t->Pump(t->relay, t->client, t->down);
        });
      });
      Accept();
    });
  }

  unsigned short relay_port_;
  asio::io_context io_;
  ssl::context tls_{ssl::context::tls_server};
  tcp::acceptor acceptor_{io_}, silent_{io_}, web_{io_};
  tcp::socket held_{io_};
  std::mutex mutex_;
  std::vector<std::string> server_names_;
  std::thread thread_;
};

class ThroughATlsProxy : public ThroughTheRelay {
 protected:
  void SetUp() override {
    ThroughTheRelay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    terminator_ = std::make_unique<TlsTerminator>(relay_port_, cert_);
    ASSERT_FALSE(HasFatalFailure());
    url_ = "wss://localhost:" + std::to_string(terminator_->port()) + "/fieldcall";
  }

  const fs::path cert_ = dir_ / "relay-cert.pem";
  std::unique_ptr<TlsTerminator> terminator_;
};

TEST_F(ThroughATlsProxy, TwoPlayersTrustingTheRelayPlayAMatchToItsEnd) {
  PlayTheSavedGame({{"SSL_CERT_FILE", cert_.string()}});
  EXPECT_EQ(terminator_->server_names(), (std::vector<std::string>{"localhost", "localhost"}));
}

// Each client refuses with one line and exit status 1, within the bound of connecting; all run
// at once. None completes a TLS session, so nothing of theirs reaches the relay.
TEST_F(ThroughATlsProxy, AnUntrustedOrUnreachableRelayIsRefusedInOneLine) {
  const std::string port = std::to_string(terminator_->port());
  const std::string trusted = cert_.string();
  struct Case {
    std::string url, cert_file, line;  // line: a regular expression
  };
  const Case cases[] = {
      {"wss://localhost:" + port + "/fieldcall", "", "the relay's certificate is not trusted \\(.+\\)"},
      {"wss://127.0.0.1:" + port + "/fieldcall", trusted, "the relay's certificate is not made out to 127\\.0\\.0\\.1"},
      {"wss://127.0.0.1:" + std::to_string(relay_port_), trusted, "the TLS handshake failed \\(.+\\)"},
      {"wss://no-such-host.invalid/fieldcall", trusted, "cannot find no-such-host\\.invalid \\(.+\\)"},
      {"wss://127.0.0.1:" + std::to_string(terminator_->silent_port()), trusted, "no answer within 10 seconds"},
      {"ws://127.0.0.1:" + std::to_string(terminator_->web_port()) + "/fieldcall", "",
       "no relay at /fieldcall \\(the server answered 404 Not Found\\)"},
  };
  std::vector<std::unique_ptr<Child>> clients;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Env env;
    if (!cases[i].cert_file.empty()) env.emplace_back("SSL_CERT_FILE", cases[i].cert_file);
    clients.push_back(Player("p" + std::to_string(i), "", "", env, cases[i].url));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(clients[i]->Wait(20s), 1) << c.url;
    const std::string err = Read("p" + std::to_string(i) + ".err");
    // The URL holds no character a regular expression would take for an operator but '.'.
    const std::string url = std::regex_replace(c.url, std::regex("\\."), "\\.");
    EXPECT_TRUE(std::regex_match(err, std::regex("fieldcall: cannot reach the relay at " + url + ": " + c.line + "\n"))) << err;
  }
  EXPECT_TRUE(terminator_->server_names().empty());
}

}  // namespace
