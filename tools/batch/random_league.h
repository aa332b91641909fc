// Made-up clubs for the tools that look for ratings that break a match (the batch's
// --random-ratings, the soak's edge teams): the tools' one small deterministic generator, and
// GAME.DAT from ratings placed on the scales of setup/game_file.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace batch {

// SplitMix64: a seed's stream of numbers, the same on every machine.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t state) : state_(state) {}
  std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  float Unit() { return static_cast<float>(Next() >> 40) / 16777216.0f; }  // [0, 1), 24 bits

 private:
  std::uint64_t state_;
};

// A generator for a seed of the tools: a fixed odd multiple of it plus a stream's own offset.
inline SplitMix64 StreamOf(long long seed, std::uint64_t offset) {
  return SplitMix64(static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + offset);
}

// The bytes of GAME.DAT for two made-up clubs; rating(team, k) gives rating k (1..18) of team
// 1 then team 2, each called once in that order.
std::string MadeUpGameDat(const std::string& name1, float code1, const std::string& name2, float code2,
                          const std::function<float(int team, int k)>& rating);

}  // namespace batch
