#include "match/driver/game.h"
#include "match/driver/play_card.h"
#include "screen/aside.h"
#include "screen/program.h"

int main() {
  // F11 in the window shows the play card, as it does under the launcher.
  screen::SetPlayCard(match::PlayCardLines());
  return screen::RunProgram("game", match::RunGame);
}
