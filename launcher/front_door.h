// The launcher's front door: its command line and where the files of a match live.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace launcher {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<std::string> data_dir;  // --data DIR
  std::optional<std::string> replay;    // --replay FILE
  std::optional<std::string> online;    // --online ws[s]://HOST[:PORT][/PATH]: a match on two machines
  std::optional<std::string> room;      // --room CODE: join that room (else make one)
  std::optional<std::string> side;      // --side visitor|home: the creator's club
  std::string error;                    // not empty: a bad command line (exit 2)
};

// Reads the arguments after the program name.
Options ParseOptions(const std::vector<std::string>& args);
// The usage text (--help prints it to stdout, a bad command line to stderr).
std::string Usage();

// What the choice of the data directory looks at.
struct Place {
  std::filesystem::path current;            // the current directory
  std::optional<std::string> data_option;   // --data DIR
  std::optional<std::string> xdg_data_home; // $XDG_DATA_HOME
  std::optional<std::string> home;          // $HOME
};

struct DataDir {
  std::filesystem::path path;
  bool seed = false;    // put the installed league files in when they are missing
  std::string error;    // not empty: no directory can be chosen
};

// --data DIR when given; else the current directory when it holds TMDO.DAT (the classic way);
// else $XDG_DATA_HOME/fieldcall, or ~/.local/share/fieldcall when that is unset or not an
// absolute path.
DataDir ChooseDataDir(const Place& place);

// Makes the directory, checks that files can be written in it, and copies in the league files
// from installed that it lacks (a league file already there is never replaced). Returns the
// error line, empty on success.
std::string PrepareDataDir(const DataDir& dir, const std::filesystem::path& installed);

// Takes an advisory lock (flock) on the directory for as long as *fd stays open (the process's
// life): a second launcher on the same directory would meet this one's clubs through GAME.DAT.
// Returns the error line, empty unless another process holds the lock.
std::string LockDataDir(const std::filesystem::path& dir, int* fd);

// Where the installed league files are for a program at exe: <prefix>/share/fieldcall beside
// <prefix>/bin, or the program's own directory (the build tree).
std::filesystem::path InstalledLeagueDir(const std::filesystem::path& exe);

}  // namespace launcher
