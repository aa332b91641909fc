// The replay's paced host over a scripted inner host: space stops program time, F6 doubles its
// pace, neither reaches the program, and a change of pace never moves the time already passed.
#include <gtest/gtest.h>

#include "screen/host/host.h"
#include "screen/testing.h"

namespace screen {
namespace {


TEST(PacedHost, SpacePausesF6DoublesOtherKeysPass) {
  auto owned = std::make_unique<testing::FakeWindow>();
  owned->now = 10.0;
  testing::FakeWindow& inner = *owned;
  std::unique_ptr<Host> host = MakePacedHost(std::move(owned));
  EXPECT_EQ(host->Now(), 0.0);
  host->WaitUntil(4.0, false);
  EXPECT_EQ(inner.now, 14.0);
  EXPECT_EQ(host->Now(), 4.0);

  inner.keys.push_back(KeyEvent{KeyEvent::Kind::Function, 0, 6});
  inner.keys.push_back(KeyEvent{KeyEvent::Kind::Char, 'a', 0});
  std::optional<KeyEvent> passed = host->PollKey();
  ASSERT_TRUE(passed);
  EXPECT_EQ(passed->ch, 'a');
  EXPECT_EQ(host->Now(), 4.0);
  host->WaitUntil(8.0, false);  // four program seconds in two real ones
  EXPECT_EQ(inner.now, 16.0);
  EXPECT_EQ(host->Now(), 8.0);

  inner.keys.push_back(KeyEvent{KeyEvent::Kind::Char, ' ', 0});
  EXPECT_FALSE(host->PollKey());
  inner.now = 100.0;  // real time passes while paused
  EXPECT_EQ(host->Now(), 8.0);
  host->WaitUntil(9.0, false);  // a paused wait sleeps on the keys and returns short
  EXPECT_EQ(host->Now(), 8.0);
  inner.keys.push_back(KeyEvent{KeyEvent::Kind::Char, ' ', 0});
  inner.keys.push_back(KeyEvent{KeyEvent::Kind::Quit, 0, 0});
  passed = host->PollKey();
  ASSERT_TRUE(passed);
  EXPECT_EQ(passed->kind, KeyEvent::Kind::Quit);
  inner.now += 1.0;
  EXPECT_EQ(host->Now(), 10.0);  // going on at the doubled pace from where it stopped
}

}  // namespace
}  // namespace screen
