// league_convert <league.txt> <TMDO.DAT> <TMDD.DAT>
// Turns the readable league table into the two team-data files of 30 records of 128 bytes.
// A fault in the table is one line on stderr naming line, column and value, and exit status 1;
// no file is then written.
#include <cstdio>
#include <string>

#include "screen/read_file.h"
#include "setup/game_file.h"
#include "tools/league/league_text.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: league_convert <league.txt> <TMDO.DAT> <TMDD.DAT>\n");
    return 2;
  }
  std::string text, refusal;
  if (!screen::ReadWholeFile(argv[1], league::kMaxLeagueText, &text, &refusal)) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return 1;
  }
  league::League table;
  std::string error;
  if (!league::ParseLeague(text, argv[1], &table, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!setup::WriteFileAtomically(argv[2], league::FileBytes(table.offence), &error) ||
      !setup::WriteFileAtomically(argv[3], league::FileBytes(table.defence), &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
