#include "net/sha256.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <random>

namespace net {
namespace {

// The published examples, then every length across the one- and two-block tails and a few
// blocks, with random bytes, against OpenSSL's digest.
TEST(Sha256, MatchesTheStandardsExamplesAndOpenSsl) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  std::mt19937 random(7);
  for (std::size_t length = 0; length <= 300; ++length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    ASSERT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr), 1);
    ASSERT_EQ(size, 32u);
    const auto mine = Sha256(bytes);
    EXPECT_TRUE(std::equal(mine.begin(), mine.end(), digest)) << "length " << length;
  }
}

}  // namespace
}  // namespace net
