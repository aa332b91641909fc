// `game` driven by a key script: F4 while the teams line up for the opening kick-off makes it
// an onside kick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "match/driver/game.h"
#include "screen/testing.h"
#include "setup/game_file.h"
#include "testing/support.h"

namespace {

namespace fs = std::filesystem;

setup::GameDat League() {
  setup::GameDat g;
  g.name1 = "VIS";
  g.name2 = "HOM";
  g.code1 = 3;
  g.code2 = 7;
  const float team[18] = {0.06f, 0.16f, 0.02f, 0.02f, 0.5f,  4.0f, 4.0f,  0.03f, 20.0f,
                          10.0f, 8.5f,  0.5f,  4.5f,  0.07f, 40.0f, 0.77f, 0.55f, 12.5f};
  for (int k = 0; k < 18; ++k) g.rating[0][k] = g.rating[1][k] = team[k];
  return g;
}

// The number after "\"name\":" in a play-log line.
float Field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const auto at = line.find(key);
  if (at == std::string::npos) return -1;
  return std::stof(line.substr(at + key.size()));
}

TEST(KickingFlow, FourDuringTheLineUpMakesTheOpeningKickOffOnside) {
  testing_support::TempDir temp("kicking-flow");
  const fs::path& dir = temp.path();
  {
    screen::testing::Session writer;
    writer.Run([] { setup::WriteGameDat("GAME.DAT", League()); });
  }
  for (long long seed : {3, 4, 5}) {
    screen::testing::Options options;
    options.keys = "CNXH{wait 1}{F4}";
    options.seed = seed;
    options.playlog_path = (dir / "log.jsonl").string();
    {
      screen::testing::Session session(std::move(options));
      session.Run(match::RunGame);  // ends when the script runs out at the first key wait
    }
    std::ifstream log(dir / "log.jsonl");
    std::string first;
    ASSERT_TRUE(std::getline(log, first)) << seed;
    const std::string result = first.substr(first.find("\"result\""));
    EXPECT_NE(first.find("\"action\":\"kick-off\""), std::string::npos);
    const float yards = Field(result, "KickDistance");
    EXPECT_GE(yards, 8) << seed;
    EXPECT_LE(yards, 18) << seed;
    EXPECT_EQ(Field(result, "KickoffReturnYards"), 0) << seed;
    fs::remove(dir / "log.jsonl");
  }
}

}  // namespace
