/*
 * Builds GAME.DAT for two clubs from a rating callback, called team by team in rising k, so a
 * callback drawing from a seeded generator repeats its file.
 */
#include "tools/batch/random_league.h"

#include "setup/game_file.h"

namespace batch {

std::string MadeUpGameDat(const std::string& name1, float code1, const std::string& name2, float code2,
                          const std::function<float(int team, int k)>& rating) {
  setup::GameDat g;
  g.name1 = name1;
  g.name2 = name2;
  g.code1 = code1;
  g.code2 = code2;
  for (int t = 1; t <= 2; ++t) {
    for (int k = 1; k <= setup::kRatings; ++k) g.rating[t - 1][k - 1] = rating(t, k);
  }
  return setup::GameDatBytes(g);
}

}  // namespace batch
