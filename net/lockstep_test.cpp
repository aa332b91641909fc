#include "net/lockstep.h"

#include <gtest/gtest.h>

namespace net {
namespace {

TEST(Lockstep, FunctionKeysThatChangeTheMatchGoToBothAndEachClubSwitchesOnlyItsOwn) {
  for (int f = 1; f <= 10; ++f) EXPECT_EQ(ReachOf(f), f == 7 ? Reach::Local : Reach::Both) << f;
  EXPECT_TRUE(MayPress(1, Side::Visitor));
  EXPECT_FALSE(MayPress(1, Side::Home));
  EXPECT_TRUE(MayPress(2, Side::Home));
  EXPECT_FALSE(MayPress(2, Side::Visitor));
  EXPECT_TRUE(MayPress(9, Side::Home));
  EXPECT_FALSE(MayPress(11, Side::Home));
}

// A seal tells nothing of the call (two secrets, two seals) and binds it: another call or
// another secret does not give the same seal, nor does moving a character between them.
TEST(Lockstep, SealsHideAndBindTheCall) {
  const std::string secret = FreshSecret();
  EXPECT_EQ(secret.size(), 32u);
  EXPECT_NE(secret, FreshSecret());
  EXPECT_EQ(Seal("14", secret), Seal("14", secret));
  EXPECT_EQ(Seal("14", secret).size(), 64u);
  EXPECT_NE(Seal("14", FreshSecret()), Seal("14", FreshSecret()));
  EXPECT_NE(Seal("15", secret), Seal("14", secret));
  EXPECT_NE(Seal("1", "4" + secret), Seal("14", secret));
}

TEST(Lockstep, DigestsCatchADesyncAndStayBounded) {
  SnapHashes h;
  EXPECT_FALSE(h.Mine(1, "a"));
  EXPECT_FALSE(h.Peer(1, "a"));
  EXPECT_FALSE(h.Peer(2, "b"));
  auto line = h.Mine(2, "c");
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("desync"), std::string::npos);
  EXPECT_FALSE(h.Mine(3, "d"));
  EXPECT_TRUE(h.Mine(3, "d"));  // twice
  SnapHashes ahead;
  std::optional<std::string> stop;
  std::uint32_t q = 0;
  while (!stop && q < 10000) stop = ahead.Mine(++q, "x");
  EXPECT_EQ(q, SnapHashes::kAhead + 1);
}

}  // namespace
}  // namespace net
