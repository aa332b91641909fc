// league_convert <league.txt> <TMDO.DAT> <TMDD.DAT>
// Turns the readable league table into the two team-data files of 30 records of 128 bytes.
// A fault in the table is one line on stderr naming line, column and value, and exit status 1;
// no file is then written.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "setup/game_file.h"
#include "tools/league/league_text.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: league_convert <league.txt> <TMDO.DAT> <TMDD.DAT>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
