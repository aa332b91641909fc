/*
 * Hands RunTitle to RunProgram, whose result becomes the exit status.
 */
#include "screen/program.h"
#include "title/title.h"

int main() { return screen::RunProgram("title", title::RunTitle); }
