#include "match/special/computer_calls.h"

namespace match {

// Stand-in bodies: replaced by the computer's play calling.
void ChooseOffensePlay(MatchState&, float, float, float, float, float& offense_play) { offense_play = 20; }
void ChooseDefensePlay(MatchState&, float, float, float, float, float& defense_play) { defense_play = 10; }

}  // namespace match
