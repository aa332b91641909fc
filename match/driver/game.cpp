// RunGame: the whole run of `game`, from the screen set-up to the farewell of the last period
// end (which ends the program).
#include "match/driver/game.h"

#include <memory>

#include "match/driver/coach.h"
#include "match/driver/play_log.h"
#include "match/driver/play_loop.h"
#include "match/driver/startup.h"
#include "match/field/field.h"
#include "match/field/make_images.h"
#include "match/state/state.h"
#include "screen/program.h"
#include "screen/services.h"

namespace match {
namespace {

// The score of the last match that ended on this thread: the batch plays matches on many
// threads at once, each of which writes its own.
thread_local std::string final_score;

}  // namespace

std::string LastFinalScore() { return final_score; }

void RunGame() {
  auto owned = std::make_unique<MatchState>();
  MatchState& m = *owned;
  // The match ends inside the loop (the last period end ends the program): its score is taken
  // on the way out.
  final_score.clear();
  struct Finish {
    const MatchState& m;
    ~Finish() {
      if (m.Quarter > 4 && m.TeamScore(1, 7) != m.TeamScore(2, 7)) {
        final_score = m.TeamName(1) + " " + std::to_string(static_cast<int>(m.TeamScore(1, 7))) + ", " + m.TeamName(2) +
                      " " + std::to_string(static_cast<int>(m.TeamScore(2, 7)));
      }
    }
  } finish{m};
  // The play log watches the loop beside the state; it never changes the match.
  PlayLog log;
  log.Open(screen::CurrentSettings().playlog_path);
  // So does the coach, when someone reads it; it also watches the dialogue.
  std::unique_ptr<Coach> coach = MakeCoach(m);
  if (coach) log.AlsoWatch(coach.get());

  StartProgram(m);
  ChooseMethodOfPlay(m, m.RestartAnswer);
  if (m.RestartAnswer != "Y" && m.RestartAnswer != "y") {
    NewGameValues(m);
    CoinToss(m);
  }
  m.AnimSpeed = 1;
  LoadMatch(m, m.RestartAnswer);
  TeamFigures(m, m.Team1Code, 1);
  screen::ClearScreen();
  TeamFigures(m, m.Team2Code, 2);
  screen::ClearScreen();
  MakeImages(m);

  RunPlayLoop(m, OpenMatchScreen(m), &log);
}

}  // namespace match
