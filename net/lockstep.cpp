#include "net/lockstep.h"

#include <random>

#include "net/sha256.h"

namespace net {
Side Other(Side s) { return s == Side::Visitor ? Side::Home : Side::Visitor; }
const char* SideName(Side s) { return s == Side::Visitor ? "visitor" : "home"; }

// F6 changes no result, but the animations' frames it changes are service calls, and the two
// machines' points of the run count those: it goes to both, or their points would part.
Reach ReachOf(int function_key) { return function_key == 7 ? Reach::Local : Reach::Both; }

bool MayPress(int function_key, Side mine) {
  if (function_key == 1) return mine == Side::Visitor;
  if (function_key == 2) return mine == Side::Home;
  return function_key >= 1 && function_key <= 10;
}

std::string Seal(const std::string& call, const std::string& secret) {
  // Lengths first, so no call and secret run into another pair's bytes.
  return Sha256Hex("fieldcall call seal\n" + std::to_string(secret.size()) + ":" + secret + std::to_string(call.size()) +
                   ":" + call);
}

std::string FreshSecret() {
  std::random_device source;
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    unsigned int v = source();
    for (int j = 0; j < 8; ++j, v >>= 4) out += kHex[v & 15];
  }
  return out;
}

std::optional<std::string> SnapHashes::Add(std::uint32_t question, const std::string& hash,
                                           std::map<std::uint32_t, std::string>& own,
                                           std::map<std::uint32_t, std::string>& other) {
  auto there = other.find(question);
  if (there != other.end()) {
    bool same = there->second == hash;
    other.erase(there);
    if (!same) return "the two machines' matches differ at question " + std::to_string(question) + " (desync)";
    return std::nullopt;
  }
  if (!own.emplace(question, hash).second) return "question " + std::to_string(question) + " was told twice";
  if (own.size() > kAhead) return "the other machine sent no state for " + std::to_string(kAhead) + " questions";
  return std::nullopt;
}

}  // namespace net
