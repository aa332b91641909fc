#include "match/driver/game.h"
#include "screen/program.h"

int main() { return screen::RunProgram("game", match::RunGame); }
