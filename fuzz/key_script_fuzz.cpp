// The key-script parser: any text is parsed or refused with one line; a parsed script written
// out again parses to the same keys (with their placements), and a session built from it hands
// every key over (the function keys to their handlers, a placed one at its point or, once the
// run has gone another way, at the next read) until the script runs out.
#include <charconv>

#include "fuzz/fuzz_support.h"
#include "screen/host/key_script.h"
#include "screen/program.h"
#include "screen/services.h"
#include "screen/testing.h"

namespace {

// The script text of parsed keys.
std::string Write(const screen::KeyScript& keys) {
  std::string out;
  for (const screen::ScriptKey& k : keys) {
    if (k.program != 0) out += screen::PlacementText(k.at, k.program, k.call, k.in_wait);
    switch (k.kind) {
      case screen::ScriptKey::Kind::Char: out += screen::KeyName(k.ch); break;
      case screen::ScriptKey::Kind::Function: out += screen::FunctionKeyName(k.function); break;
      case screen::ScriptKey::Kind::Wait: {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, k.seconds, std::chars_format::fixed);
        std::string s = ec == std::errc() ? std::string(buf, end) : "?";
        if (s.rfind("0.", 0) == 0) s.erase(0, 1);  // ".5": the shortest form the parser takes
        out += "{wait " + s + "}";
        break;
      }
    }
  }
  return out;
}

bool Same(const screen::KeyScript& a, const screen::KeyScript& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].ch != b[i].ch || a[i].function != b[i].function || a[i].seconds != b[i].seconds ||
        a[i].program != b[i].program || a[i].call != b[i].call || a[i].at != b[i].at || a[i].in_wait != b[i].in_wait) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  screen::KeyScript keys;
  std::string error;
  if (!screen::ParseKeyScript(text, keys, error)) {
    fuzz::CheckRefusal("key script: " + error, "key-script parser");
    return 0;
  }
  const std::string written = Write(keys);
  screen::KeyScript again;
  if (!screen::ParseKeyScript(written, again, error)) fuzz::Finding("a written script is refused: " + error);
  if (!Same(keys, again)) fuzz::Finding("a written script parses to other keys");

  // The session hands the keys over one by one: characters to the reader, function keys to
  // their handlers, waits as program time.
  std::size_t chars = 0, functions = 0;
  double waited = 0;
  for (const screen::ScriptKey& k : keys) {
    chars += k.kind == screen::ScriptKey::Kind::Char;
    functions += k.kind == screen::ScriptKey::Kind::Function;
    if (k.kind == screen::ScriptKey::Kind::Wait) waited += k.seconds;
  }
  // A first character holds the script back until the handlers are armed (arming is itself a
  // point where a function key at the head of the script would be served, and dropped).
  screen::testing::Options o;
  o.keys = "#" + text;
  ++chars;
  screen::testing::Session session(std::move(o));
  std::size_t read = 0, handled = 0;
  int status = session.Run([&] {
    for (int n = 1; n <= 10; ++n) {
      screen::OnKey(n, [&handled] { ++handled; });
      screen::KeyOn(n);
    }
    for (;;) {
      screen::InputKeys(1);
      ++read;
    }
  });
  if (status != screen::kStatusExhausted) {
    fuzz::Finding("the session ended with status " + std::to_string(status) + " " + session.fatal_message());
  }
  if (read != chars) fuzz::Finding("the session handed over " + std::to_string(read) + " of " + std::to_string(chars) + " characters");
  if (handled != functions) fuzz::Finding("function keys handled: " + std::to_string(handled) + " of " + std::to_string(functions));
  if (session.Now() + 1e-6 * (1 + waited) < waited) fuzz::Finding("the waits did not pass");
  return 0;
}
