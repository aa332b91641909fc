/*
 * Turns a command line into a run of the game: Main reads the options, settles and locks the data
 * directory, moves into it and hands over to PlayOnline or RunAll. RunAll plays title, teamsetup
 * and game in turn and goes round from teamsetup for each further match. The programs get settings
 * through the environment and find their files through the current directory, both shared by the
 * whole process, so Main changes them before it starts one. Relative paths from the player are
 * resolved against the directory saved at the start, before the move.
 */
#include "launcher/launcher.h"

#include <unistd.h>

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <functional>
#include <string>

#include "launcher/front_door.h"
#include "launcher/online.h"
#include "match/driver/game.h"
#include "match/driver/play_card.h"
#include "screen/aside.h"
#include "screen/host/record.h"
#include "screen/program.h"
#include "screen/settings.h"
#include "setup/game_file.h"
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

// Tells unset (nullopt) from set but empty, and copies the value, since a later setenv may change
// what getenv pointed to.
std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// The settings that name files are taken relative to where the player started the launcher,
// not to the data directory the programs run in.
void AnchorPathSettings(const fs::path& start) {
  for (const screen::SettingInfo& s : screen::kSettings) {
    if (s.kind != screen::SettingKind::kFilePath) continue;
    const char* name = s.name.data();
    const char* v = std::getenv(name);
    // Started in /home/p, shot.png becomes /home/p/shot.png; a setting that is unset, empty or
    // already absolute stays as it is.
    if (!v || !*v || fs::path(v).is_absolute()) continue;
    setenv(name, (start / v).string().c_str(), 1);
  }
}

// The fallback is made absolute against the current directory, so this has to be called before
// Main changes it.
fs::path ExePath(const char* fallback) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(fallback, ec);
  return exe;
}

// A directory of the replay's own under the temporary directory, removed when done.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "fieldcall-replay-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in pattern itself. On failure path stays empty, which Main takes
    // as the error and the destructor as nothing to remove.
    if (!ec && mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

// The files the recorded run started from, in the directory the replay plays in (a file the
// recording had none of is removed). Returns the error line, empty on success.
std::string PrepareReplay(const fs::path& dir, const screen::Recording& recording) {
  for (auto [name, bytes] : {std::pair{"GAME.DAT", &recording.game_dat}, std::pair{"GAM17.STS", &recording.saved_game}}) {
    fs::path target = dir / name;
    std::error_code ec;
    if (!*bytes) {
      // Removing a file that is not there sets no error, so a fresh directory passes.
      fs::remove(target, ec);
      if (ec) return "fieldcall: cannot remove " + target.string() + " for the replay: " + ec.message();
      continue;
    }
    std::string error;
    if (!setup::WriteFileAtomically(target.string(), **bytes, &error)) return "fieldcall: for the replay: " + error;
  }
  return "";
}

}  // namespace

int RunAll(bool headless, const std::string& first) {
  int result = screen::kStatusOk;
  if (first == "title" && Stop(screen::RunProgram("title", title::RunTitle), result)) return result;
  // Only the first round can skip the set-up: with first "game" set_up starts false, and it is
  // true from the second round on.
  for (bool set_up = first != "game";; set_up = true) {
    if (set_up && Stop(screen::RunProgram("teamsetup", setup::RunTeamSetup), result)) return result;
    screen::ShowHint("F11: play card");
    // The play-again question comes over the farewell at once.
    if (Stop(screen::RunProgram("game", match::RunGame, false), result)) return result;
    if (headless && !match::LastFinalScore().empty()) {
      std::printf("final score: %s\n", match::LastFinalScore().c_str());
      // Puts the score out before the question below waits for its answer, even when stdout is a
      // file or a pipe.
      std::fflush(stdout);
    }
    std::optional<char> again = screen::AskAside("fieldcall", "Play another match? (Y/N)", "YN");
    // No answer counts as N.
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
  screen::Recording recording;
  // Lives until Main returns, so the directory outlasts the programs that play in it.
  std::optional<ScratchDir> scratch;
  if (options.replay) {
    std::string why;
    if (!screen::ReadRecording((start / *options.replay).string(), recording, why)) {
      std::fprintf(stderr, "fieldcall: %s\n", why.c_str());
      return 1;
    }
    // RunAll knows only title and game by name and would begin with teamsetup for any other, so a
    // foreign recording has to be stopped here.
    if (recording.first != "title" && recording.first != "teamsetup" && recording.first != "game") {
      std::fprintf(stderr, "fieldcall: %s: a recording of %s, not of FIELDCALL's programs\n", options.replay->c_str(),
                   recording.first.c_str());
      return 1;
    }
    for (const char* name : {"FIELDCALL_KEYS", "FIELDCALL_KEYS_FILE", "FIELDCALL_SEED"}) {
      if (Env(name) && !Env(name)->empty()) {
        std::fprintf(stderr, "fieldcall: --replay plays the recording's seed and keys: unset %s\n", name);
        return 1;
      }
    }
    if (!options.data_dir) {
      scratch.emplace();
      if (scratch->path.empty()) {
        std::fprintf(stderr, "fieldcall: cannot make a directory for the replay: %s\n", std::strerror(errno));
        return 1;
      }
      // Handed on as if --data had named it, so it wins over a current directory with a league in
      // it.
      options.data_dir = scratch->path.string();
    }
  }
  DataDir dir = ChooseDataDir({start, options.data_dir, Env("XDG_DATA_HOME"), Env("HOME")});
  std::string error = PrepareDataDir(dir, InstalledLeagueDir(ExePath("fieldcall")));
  // Held to the end of the process.
  int lock = -1;
  // The directory must exist to be locked, so this follows PrepareDataDir. PrepareReplay comes
  // after the lock, as it replaces files another launcher might be using.
  if (error.empty()) error = LockDataDir(dir.path, &lock);
  if (error.empty() && options.replay) error = PrepareReplay(dir.path, recording);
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
  if (options.replay) {
    setenv("FIELDCALL_SEED", std::to_string(recording.seed).c_str(), 1);
    setenv("FIELDCALL_KEYS", recording.keys.c_str(), 1);
    screen::PaceReplay();
    screen::ShowHint("replay: space pauses, F6 faster");
  }
  screen::SetPlayCard(match::PlayCardLines());
  // Read after the setenv above. FIELDCALL_VIDEO=headless in the player's environment counts here
  // just as the flag does.
  const std::optional<std::string> video = Env("FIELDCALL_VIDEO");
  const bool headless = options.headless || video == "headless";
  if (options.online) return PlayOnline(options, headless);
  return RunAll(headless, options.replay ? recording.first : "title");
}

}  // namespace launcher
