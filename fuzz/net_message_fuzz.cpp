// The messages of online play, one a line: each is read as the relay reads a first message, and
// all of them, in turn, by a session as the other machine's. A request read must be one the relay
// can serve; a session stops with one printable line or takes the message, and never hands over
// more characters than the messages held, nor places a function key it was not asked for.
#include <deque>

#include "fuzz/fuzz_support.h"
#include "net/relay.h"
#include "net/session.h"

namespace {

class FuzzLink final : public net::Link {
 public:
  void Send(const std::string& m) override {
    if (m.size() > net::kMaxMessage + 300) fuzz::Finding("the session sent a message of " + std::to_string(m.size()) + " bytes");
  }
  std::optional<std::string> Receive(double) override {
    if (inbox.empty()) return std::nullopt;
    std::string m = std::move(inbox.front());
    inbox.pop_front();
    return m;
  }
  std::string Gone() override { return ""; }
  bool Pending() override { return !inbox.empty(); }
  std::deque<std::string> inbox;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzLink link;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const net::RelayRequest r = net::ReadRelayRequest(line);
    if (r.kind == net::RelayRequest::Kind::Create && line != "create") fuzz::Finding("\"" + line + "\" read as create");
    if (r.kind == net::RelayRequest::Kind::Join && !net::IsRoomCode(r.code)) fuzz::Finding("joins the room \"" + r.code + "\"");
    link.inbox.push_back(line);
  }
  const std::size_t most_chars = text.size() / 2;

  net::Session session(link, net::Side::Visitor, net::Side::Visitor);
  screen::Question q;
  q.kind = screen::Question::Kind::DefenceCall;
  q.side = 2;
  q.count = 2;
  q.next_calls = true;
  session.Asked(q, screen::RunPoint{1, 5}, 1);
  std::size_t chars = 0;
  auto nobody = [](bool) -> std::optional<char> { return std::nullopt; };
  for (int i = 0; i < 4 && session.Stopped().empty(); ++i) {
    session.Wait(0);
    while (session.Char(screen::RunPoint{1, 5}, nobody)) ++chars;
  }
  std::vector<screen::KeyFeed::Due> due;
  session.DueFunctions(screen::RunPoint{1000000, 0}, due);
  for (const auto& [n, pressed] : due) {
    if (!pressed && n != 9) fuzz::Finding("function key " + std::to_string(n) + " placed as the session's own");
    if (n < 1 || n > 10 || n == 7 || n == 1) fuzz::Finding("function key " + std::to_string(n) + " placed");
  }
  if (chars > most_chars) fuzz::Finding(std::to_string(chars) + " characters from " + std::to_string(size) + " bytes");
  if (!session.Stopped().empty()) fuzz::CheckRefusal(session.Stopped(), "session");
  return 0;
}
