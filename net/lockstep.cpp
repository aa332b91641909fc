#include "net/lockstep.h"

#include <openssl/evp.h>

#include <random>

namespace net {
namespace {

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return "";
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

bool IsHex(const std::string& s, std::size_t size) {
  return s.size() == size && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

Side Other(Side s) { return s == Side::Visitor ? Side::Home : Side::Visitor; }
const char* SideName(Side s) { return s == Side::Visitor ? "visitor" : "home"; }

Side Owner(const Asked& a) {
  switch (a.question) {
    case Question::Clubs:
    case Question::GoOn: return a.creator;
    case Question::CoinTossCall: return Side::Visitor;
    case Question::KickOffChoice:
    case Question::PenaltyDecision:
    case Question::TimeOutMenu: return a.decider;
    case Question::DefenceCall: return Other(a.offence);
    case Question::OffenceCall:
    case Question::FourthDown: return a.offence;
  }
  return a.creator;
}

Reach ReachOf(int function_key) { return function_key == 6 || function_key == 7 ? Reach::Local : Reach::Both; }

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

std::string CallExchange::SealMine(const std::string& call) {
  if (!mine_seal_.empty()) return "";
  mine_call_ = call;
  mine_secret_ = FreshSecret();
  mine_seal_ = Seal(call, mine_secret_);
  return mine_seal_;
}

bool CallExchange::PeerSealed(const std::string& seal) {
  if (!peer_seal_.empty() || !IsHex(seal, 64)) return false;
  peer_seal_ = seal;
  return true;
}

std::optional<std::pair<std::string, std::string>> CallExchange::Opening() const {
  if (!BothIn()) return std::nullopt;
  return std::pair{mine_call_, mine_secret_};
}

std::optional<std::string> CallExchange::PeerOpened(const std::string& call, const std::string& secret) {
  if (peer_seal_.empty() || Seal(call, secret) != peer_seal_) return std::nullopt;
  return call;
}

std::optional<std::string> SnapHashes::Add(std::uint32_t snap, const std::string& hash,
                                           std::map<std::uint32_t, std::string>& own,
                                           std::map<std::uint32_t, std::string>& other) {
  auto there = other.find(snap);
  if (there != other.end()) {
    bool same = there->second == hash;
    other.erase(there);
    if (!same) return "the two machines' matches differ at snap " + std::to_string(snap) + " (desync): both stop";
    return std::nullopt;
  }
  if (!own.emplace(snap, hash).second) return "snap " + std::to_string(snap) + " was hashed twice";
  if (own.size() > kAhead) return "the other machine sent no state for " + std::to_string(kAhead) + " snaps";
  return std::nullopt;
}

std::string StateHash(const std::string& saved_game_bytes) { return Sha256Hex(saved_game_bytes); }

}  // namespace net
