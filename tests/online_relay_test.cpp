// Two fieldcall processes, headless, play through a fieldcall-relay on loopback: they end with the
// same play log and saved game, the same as one process replaying the recording; a client killed
// mid-match leaves the other ending at once with one line and its save, and the relay serves the
// next pair.
#include "tests/online_players.h"

namespace {

using namespace online_testing;

// Both players continue the same saved game; the joiner's coach says whose question he waits
// for, and when he may type his call ahead.
TEST_F(ThroughTheRelay, TwoPlayersEndWithTheSameLogAndSaveAsOneReplay) {
  PlayTheSavedGame();
  const std::string coach = Read("b.coach");
  EXPECT_NE(coach.find("waiting for BUF's call, sealed: type your own call now;"), std::string::npos) << coach;
  EXPECT_NE(coach.find("waiting for BUF to go on."), std::string::npos) << coach;
  EXPECT_EQ(Read("a/ONLINE.REC"), Read("b/ONLINE.REC"));

  // One process given the merged keys: the recording, replayed.
  Child replay(bin_ / "fieldcall", {"--replay", (dir_ / "b" / "ONLINE.REC").string(), "--data", (dir_ / "c").string()},
               {{"FIELDCALL_PLAYLOG", (dir_ / "c.log").string()}}, dir_ / "c.err");
  EXPECT_EQ(replay.Wait(30s), 0) << Read("c.err");
  EXPECT_EQ(Read("c.log"), Read("a.log"));
  EXPECT_EQ(Read("c/GAM17.STS"), Read("a/GAM17.STS"));
}

// A code that cannot be a room's is named as such, not answered with the relay's refusal of an
// unreadable request; a well-formed code of no room says there is none.
TEST_F(ThroughTheRelay, AMistypedRoomCodeIsToldApartFromAnUnknownOne) {
  auto mistyped = Player("a", "", "ZZZZ");
  EXPECT_EQ(mistyped->Wait(10s), 1);
  EXPECT_EQ(Read("a.err"), "fieldcall: \"ZZZZ\" is not a room code (16 letters and digits, as your friend was shown)\n");
  auto unknown = Player("b", "", "abcdefghijkmnpqr");
  EXPECT_EQ(unknown->Wait(10s), 1);
  EXPECT_EQ(Read("b.err"), "fieldcall: there is no room abcdefghijkmnpqr (or its players are in)\n");
}

// A player whose program stops with an error tells the other why: here the creator continues a
// saved game that only his machine holds.
TEST_F(ThroughTheRelay, AnErrorOnOneMachineIsToldToTheOther) {
  SavedGameForBoth();
  fs::remove(dir_ / "b" / "GAM17.STS");
  // The creator's first call is held back by the real clock: his match waits, not his script.
  auto a = Player("a", "11{Enter}31{Enter}YNPY{wait 60}20", "", {{"FIELDCALL_SEED", "1"}, {"FIELDCALL_CLOCK", "real"}});
  const std::string room = Room("a");
  ASSERT_FALSE(room.empty()) << Read("a.err");
  auto b = Player("b", "", room);
  EXPECT_EQ(b->Wait(30s), 1) << Read("b.err");
  EXPECT_EQ(a->Wait(10s), 1) << Read("a.err");
  const std::string why = "game: GAM17.STS not found: there is no saved game to restart (answer N for a new game)";
  EXPECT_EQ(Read("b.err"), why + "\n");
  EXPECT_EQ(Read("a.err"), "room " + room + "\ngame: the other player left: " + why.substr(0, 120) + "\n");
}

// The joiner is killed while the creator waits for his call: the creator ends within 10 s with
// one line and the game saved where it stood; a new pair is then served to the end.
TEST_F(ThroughTheRelay, AKilledPlayerEndsTheOtherWithOneLineAndTheRelayGoesOn) {
  // The creator (keys: his) makes a room; the joiner's first call is held a long while by the
  // real clock (he is in the match, not answering) and he is killed there. The room's code.
  auto left_at_first_call = [this](const std::string& creator, const std::string& keys, const std::string& joiner) {
    auto a = Player(creator, keys, "", {{"FIELDCALL_SEED", "1"}});
    const std::string room = Room(creator);
    EXPECT_FALSE(room.empty()) << Read(creator + ".err");
    auto b = Player(joiner, "{wait 600}20", room, {{"FIELDCALL_CLOCK", "real"}});
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(a->Wait(0ms), -1) << "the creator must be waiting for the joiner: " << Read(creator + ".err");
    b->Kill();
    EXPECT_EQ(a->Wait(10s), 1);
    return room;
  };
  SavedGameForBoth();
  const std::string saved = Read("a/GAM17.STS");
  const std::string room = left_at_first_call("a", "11{Enter}31{Enter}YNPY2020202020", "b");
  EXPECT_EQ(Read("a.err"), "room " + room + "\ngame: the other player left\n");
  // No snap could pass without the joiner's call: the save is still the one the match continued.
  EXPECT_EQ(Read("a/GAM17.STS"), saved);

  // A new match left at its first call is saved where it stood: one player continues it alone.
  left_at_first_call("e", "11{Enter}31{Enter}YNPNHV20", "f");
  ASSERT_FALSE(Read("e/GAM17.STS").empty()) << Read("e.err");
  Child alone(bin_ / "fieldcall", {"--data", (dir_ / "e").string()},
              {{"FIELDCALL_KEYS", "11{Enter}31{Enter}YNCYxxxxxxxxxx"}}, dir_ / "alone.err");
  EXPECT_EQ(alone.Wait(60s), 0) << Read("alone.err");

  auto c = Player("c", "11{Enter}31{Enter}YNPNxH202020{F1}xxxx", "", {{"FIELDCALL_SEED", "5"}});
  const std::string next = Room("c");
  ASSERT_FALSE(next.empty()) << Read("c.err");
  auto d = Player("d", "202020{F2}", next);
  EXPECT_EQ(d->Wait(60s), 0) << Read("d.err");
  EXPECT_EQ(c->Wait(10s), 0) << Read("c.err");
  EXPECT_EQ(Read("c/GAM17.STS"), Read("d/GAM17.STS"));
}

}  // namespace
