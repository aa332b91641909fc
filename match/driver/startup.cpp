#include "match/driver/startup.h"

namespace match {

// Stand-in bodies: replaced by the start-up code.
void ChooseMethodOfPlay(MatchState&, std::string& answer) { answer = "C"; }
void LoadMatch(MatchState&, const std::string&) {}
void CoinToss(MatchState&) {}
Step PeriodStart(MatchState&) { return Step::SnapCheck; }

}  // namespace match
