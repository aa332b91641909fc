#include "launcher/launcher.h"

#include <unistd.h>

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "launcher/front_door.h"
#include "match/driver/game.h"
#include "match/driver/play_card.h"
#include "screen/aside.h"
#include "screen/program.h"
#include "setup/team_setup.h"
#include "title/title.h"

#ifndef FIELDCALL_VERSION
#define FIELDCALL_VERSION "unknown"
#endif

namespace launcher {
namespace {

namespace fs = std::filesystem;

// A program's status as the launcher's: closing the window is how a player quits, not a failure.
bool Stop(int status, int& result) {
  if (status == screen::kStatusOk) return false;
  result = status == screen::kStatusClosed ? screen::kStatusOk : status;
  return true;
}

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// The settings that name files are taken relative to where the player started the launcher,
// not to the data directory the programs run in.
void AnchorPathSettings(const fs::path& start) {
  for (const char* name : {"FIELDCALL_TRACE", "FIELDCALL_SCREENSHOT", "FIELDCALL_PLAYLOG", "FIELDCALL_KEYS_FILE", "FIELDCALL_COACH"}) {
    const char* v = std::getenv(name);
    if (!v || !*v || fs::path(v).is_absolute()) continue;
    setenv(name, (start / v).string().c_str(), 1);
  }
}

fs::path ExePath(const char* fallback) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(fallback, ec);
  return exe;
}

}  // namespace

int RunAll(bool headless) {
  int result = screen::kStatusOk;
  if (Stop(screen::RunProgram("title", title::RunTitle), result)) return result;
  for (;;) {
    if (Stop(screen::RunProgram("teamsetup", setup::RunTeamSetup), result)) return result;
    screen::ShowHint("F11: play card");
    // The play-again question comes over the farewell at once.
    if (Stop(screen::RunProgram("game", match::RunGame, false), result)) return result;
    if (headless && !match::LastFinalScore().empty()) {
      std::printf("final score: %s\n", match::LastFinalScore().c_str());
      std::fflush(stdout);
    }
    std::optional<char> again = screen::AskAside("fieldcall", "Play another match? (Y/N)", "YN");
    if (!again || (*again != 'Y' && *again != 'y')) return screen::kStatusOk;
  }
}

int Main(const std::vector<std::string>& args) {
  Options options = ParseOptions(args);
  if (!options.error.empty()) {
    std::fprintf(stderr, "fieldcall: %s\n%s", options.error.c_str(), Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("fieldcall %s\n", FIELDCALL_VERSION);
    return 0;
  }
  std::error_code ec;
  fs::path start = fs::current_path(ec);
  if (ec) {
    std::fprintf(stderr, "fieldcall: cannot read the current directory: %s\n", ec.message().c_str());
    return 1;
  }
  DataDir dir = ChooseDataDir({start, options.data_dir, Env("XDG_DATA_HOME"), Env("HOME")});
  std::string error = PrepareDataDir(dir, InstalledLeagueDir(ExePath("fieldcall")));
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  AnchorPathSettings(start);
  if (chdir(dir.path.c_str()) != 0) {
    std::fprintf(stderr, "fieldcall: cannot use the data directory %s: %s\n", dir.path.c_str(), std::strerror(errno));
    return 1;
  }
  if (options.headless) setenv("FIELDCALL_VIDEO", "headless", 1);
  screen::SetPlayCard(match::PlayCardLines());
  const std::optional<std::string> video = Env("FIELDCALL_VIDEO");
  return RunAll(options.headless || video == "headless");
}

}  // namespace launcher
