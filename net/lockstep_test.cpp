#include "net/lockstep.h"

#include <gtest/gtest.h>

namespace net {
namespace {

TEST(Lockstep, EveryQuestionHasItsOwner) {
  const Side V = Side::Visitor, H = Side::Home;
  struct Case {
    Question q;
    Side offence, decider, creator, owner;
  };
  const Case cases[] = {
      {Question::Clubs, V, V, H, H},           {Question::GoOn, H, H, V, V},
      {Question::CoinTossCall, H, H, H, V},    {Question::KickOffChoice, V, H, V, H},
      {Question::DefenceCall, V, V, V, H},     {Question::DefenceCall, H, V, V, V},
      {Question::OffenceCall, H, V, V, H},     {Question::FourthDown, V, H, H, V},
      {Question::PenaltyDecision, V, H, V, H}, {Question::TimeOutMenu, H, V, H, V},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Owner(Asked{c.q, c.offence, c.decider, c.creator}), c.owner) << static_cast<int>(c.q);
  }
}

TEST(Lockstep, FunctionKeysThatChangeTheMatchGoToBothAndEachClubSwitchesOnlyItsOwn) {
  for (int f = 1; f <= 10; ++f) EXPECT_EQ(ReachOf(f), f == 6 || f == 7 ? Reach::Local : Reach::Both) << f;
  EXPECT_TRUE(MayPress(1, Side::Visitor));
  EXPECT_FALSE(MayPress(1, Side::Home));
  EXPECT_TRUE(MayPress(2, Side::Home));
  EXPECT_FALSE(MayPress(2, Side::Visitor));
  EXPECT_TRUE(MayPress(9, Side::Home));
  EXPECT_FALSE(MayPress(11, Side::Home));
}

// Neither side's call can be read before both seals are in, and an opening that does not match
// its seal (a changed call, a changed secret) is refused.
TEST(Lockstep, CallsAreOpenedOnlyWhenBothAreSealed) {
  CallExchange defence, offence;
  const std::string defence_seal = defence.SealMine("14");
  EXPECT_EQ(defence_seal.size(), 64u);
  EXPECT_EQ(defence.SealMine("15"), "");  // one call a down
  EXPECT_FALSE(defence.Opening());        // the offence has not called yet
  ASSERT_TRUE(offence.PeerSealed(defence_seal));
  EXPECT_FALSE(offence.PeerSealed(defence_seal));
  EXPECT_FALSE(offence.Opening());
  const std::string offence_seal = offence.SealMine("42");
  ASSERT_TRUE(defence.PeerSealed(offence_seal));
  auto d = defence.Opening();
  auto o = offence.Opening();
  ASSERT_TRUE(d && o);
  EXPECT_EQ(d->first, "14");
  EXPECT_EQ(offence.PeerOpened(d->first, d->second), "14");
  EXPECT_EQ(defence.PeerOpened(o->first, o->second), "42");
  EXPECT_FALSE(defence.PeerOpened("43", o->second));
  EXPECT_FALSE(defence.PeerOpened(o->first, o->second + "0"));
  // The same call under two secrets gives two seals: a seal tells nothing of the call.
  EXPECT_NE(Seal("14", FreshSecret()), Seal("14", FreshSecret()));
  EXPECT_FALSE(CallExchange().PeerSealed("not a seal"));
}

TEST(Lockstep, SnapHashesCatchADesyncAndStayBounded) {
  SnapHashes h;
  EXPECT_FALSE(h.Mine(1, "a"));
  EXPECT_FALSE(h.Peer(1, "a"));
  EXPECT_FALSE(h.Peer(2, "b"));
  auto line = h.Mine(2, "c");
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("desync"), std::string::npos);
  EXPECT_TRUE(h.Mine(3, "d") == std::nullopt);
  EXPECT_TRUE(h.Mine(3, "d"));  // twice
  SnapHashes ahead;
  std::optional<std::string> stop;
  for (std::uint32_t s = 1; s <= SnapHashes::kAhead + 1 && !stop; ++s) stop = ahead.Mine(s, "x");
  EXPECT_TRUE(stop);
  EXPECT_EQ(StateHash("GAM17"), StateHash("GAM17"));
  EXPECT_NE(StateHash("GAM17"), StateHash("GAM18"));
}

}  // namespace
}  // namespace net
