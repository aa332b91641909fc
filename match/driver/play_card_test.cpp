// The play card holds every code the match accepts with the name the match shows for it, marks
// the refused ones, and fits the smallest window it must be read in.
#include "match/driver/play_card.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "match/driver/play_calls.h"
#include "match/driver/startup.h"
#include "match/state/state.h"
#include "screen/host/window_layout.h"
#include "testing/support.h"

namespace match {
namespace {

// The text after the "Refused" label.
std::string RefusedLine(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    if (l.find("Refused") != std::string::npos) return l;
  }
  return "";
}

TEST(PlayCard, EveryAcceptedCodeWithTheMatchsName) {
  auto m = std::make_unique<match::MatchState>();
  match::LoadNameTables(*m);
  const std::string card = PlainText(PlayCardLines());
  for (int code = 0; code <= 99; ++code) {
    float c = static_cast<float>(code);
    if (match::AcceptedDefenseCode(c) && code != 20) {
      EXPECT_NE(card.find(std::to_string(code) + " " + m->DefensePlayName(code) + " "), std::string::npos)
          << "defence " << code;
    }
    if (match::AcceptedOffenseCode(c) && code != 20) {
      const std::string& name = m->OffensePlayName(static_cast<int>(match::OffenseNameIndexOf(c)));
      EXPECT_NE(card.find(std::to_string(code) + " " + name + " "), std::string::npos) << "offence " << code;
    }
  }
  // 20 lets the computer call, for either side.
  std::size_t first = card.find("20: the computer calls");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(card.find("20: the computer calls", first + 1), std::string::npos);
  // Deep passes and the Hail Mary show the name of another index.
  EXPECT_NE(card.find("60 HMary"), std::string::npos);
  EXPECT_NE(card.find("52 Post"), std::string::npos);
}

TEST(PlayCard, RefusedCodesMarkedAndNeverListedAsPlays) {
  const std::vector<std::string> lines = testing_support::SplitLines(PlainText(PlayCardLines()));
  const std::string refused = RefusedLine(lines);
  ASSERT_FALSE(refused.empty());
  EXPECT_NE(refused.find("39 40 41 46-51 56-59"), std::string::npos) << refused;
  for (int code = 21; code <= 60; ++code) {
    if (match::AcceptedOffenseCode(static_cast<float>(code))) continue;
    for (const std::string& l : lines) {
      if (l == refused) continue;
      // A play entry is the code, one blank and a name.
      std::string entry = " " + std::to_string(code) + " ";
      std::size_t at = l.find(entry);
      EXPECT_TRUE(at == std::string::npos || at + entry.size() >= l.size() || l[at + entry.size()] == ' ')
          << code << " listed as a play: " << l;
    }
  }
}

// The F5 limit is named once: the card's words come from it, and the README's must agree (its
// opponent's yard line, or the player's own line beyond which F5 is a quick kick).
TEST(PlayCard, TheF5LimitIsTheOneTheKeyUses) {
  const std::string card = PlainText(PlayCardLines());
  EXPECT_NE(card.find("field goal beyond your own " + std::to_string(100 - kF5FieldGoalYards)), std::string::npos) << card;
  const std::string readme = testing_support::ReadFile(testing_support::SourceDir() / "README.md");
  std::smatch said;
  const std::regex opponents(R"(\*\*F5\*\*[^|]*?opponent's (\d+))"), own(R"(\*\*F5\*\*[^|]*?own (\d+))");
  const bool found_opponents = std::regex_search(readme, said, opponents);
  if (found_opponents) {
    EXPECT_EQ(std::stoi(said[1]), kF5FieldGoalYards) << said[0];
  }
  const bool found_own = std::regex_search(readme, said, own);
  if (found_own) {
    EXPECT_EQ(std::stoi(said[1]), 100 - kF5FieldGoalYards) << said[0];
  }
  EXPECT_TRUE(found_opponents || found_own) << "README.md says nowhere where F5 turns from a field goal to a quick kick";
}

// The card is shown 1:1 in the VGA font at 640x480, so it must fit a 640x480 window.
TEST(PlayCard, FitsASixFortyByFourEightyWindow) {
  screen::AsidePicture p = screen::PaintAside(PlayCardLines(), 1, 255, 11);
  EXPECT_LE(p.width, 640);
  EXPECT_LE(p.height, 480);
  screen::AsideRect at = screen::PlaceAside({0, 0, 640, 480}, p.width, p.height, 4);
  EXPECT_EQ(at.width, p.width);
  EXPECT_EQ(at.height, p.height);
}

TEST(PlayCard, FunctionKeysAllListed) {
  const std::string card = PlainText(PlayCardLines());
  for (const char* key : {"F1 ", "F2 ", "F3 ", "F4 ", "F5 ", "F6 ", "F7 ", "F8 ", "F9 ", "F10 ", "F11 ", "F12 ",
                          "Alt+Enter"}) {
    EXPECT_NE(card.find(key), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace match
