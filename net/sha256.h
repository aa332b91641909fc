// SHA-256 (FIPS 180-4), for the seals of the calls. The same code runs natively and in the
// browser build, so both machines of a match seal alike whatever they run on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace net {

std::array<std::uint8_t, 32> Sha256(const std::string& bytes);
// The digest as 64 lower-case hex digits.
std::string Sha256Hex(const std::string& bytes);

}  // namespace net
