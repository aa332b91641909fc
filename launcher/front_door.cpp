#include "launcher/front_door.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "screen/read_file.h"
#include "setup/game_file.h"

namespace launcher {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLeagueFiles[] = {"TMDO.DAT", "TMDD.DAT"};
// Far above a league file's size (30 records of 128 bytes).
constexpr std::size_t kLeagueFileLimit = 1 << 20;

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// The value of an option written "--name VALUE" or "--name=VALUE" at args[i] (i moves past a
// value of its own); nothing when args[i] is another option, or with error set when it has no value.
std::optional<std::string> Valued(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                                  const char* what, std::string& error) {
  const std::string& a = args[i];
  std::string value;
  if (a == name) {
    if (i + 1 == args.size()) {
      error = name + " needs " + what;
      return std::nullopt;
    }
    value = args[++i];
  } else if (a.rfind(name + "=", 0) == 0) {
    value = a.substr(name.size() + 1);
  } else {
    return std::nullopt;
  }
  if (value.empty()) error = name + " needs " + what;
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (auto value = Valued(args, i, "--data", "a directory", o.error)) {
      o.data_dir = value;
    } else if (auto file = Valued(args, i, "--replay", "a recording", o.error)) {
      o.replay = file;
    } else if (auto url = Valued(args, i, "--online", "a relay's address (ws:// or wss://HOST[:PORT][/PATH])", o.error)) {
      o.online = url;
    } else if (auto code = Valued(args, i, "--room", "a room code", o.error)) {
      o.room = code;
    } else if (auto side = Valued(args, i, "--side", "visitor or home", o.error)) {
      if (*side != "visitor" && *side != "home") {
        o.error = "--side takes visitor or home";
        return o;
      }
      o.side = side;
    } else if (!o.error.empty()) {
      return o;
    } else if (!a.empty() && a[0] == '-') {
      o.error = "unknown option " + a;
      return o;
    } else {
      o.error = "unexpected argument " + a;
      return o;
    }
  }
  if ((o.room || o.side) && !o.online) o.error = "--room and --side go with --online";
  if (o.room && o.side) o.error = "--side is for the one who makes the room: who joins plays the other club";
  if (o.online && o.replay) o.error = "--replay plays alone: not with --online";
  return o;
}

std::string Usage() {
  return "Usage: fieldcall [--data DIR] [--headless] [--replay FILE]\n"
         "       fieldcall [--data DIR] [--headless] --online URL [--side visitor|home | --room CODE]\n"
         "       fieldcall --help | --version\n"
         "Plays FIELDCALL: the title, the choice of clubs, then the match, in one window.\n"
         "\n"
         "  --data DIR   keep the league files (TMDO.DAT, TMDD.DAT), GAME.DAT and the saved\n"
         "               game GAM17.STS in DIR (made, and given the league, on first use)\n"
         "  --headless   play without a window (with a key script in FIELDCALL_KEYS)\n"
         "  --replay FILE  watch a recorded match again (FIELDCALL_RECORD=FILE records one):\n"
         "               in the window at its own pace (space pauses, F6 faster); it plays\n"
         "               in a directory of its own, or in --data DIR, whose GAME.DAT and\n"
         "               GAM17.STS it replaces with the recording's\n"
         "  --online URL  play a friend on his own machine through fieldcall-relay at URL,\n"
         "               ws://HOST[:PORT][/PATH], or wss://... through a TLS proxy (its\n"
         "               certificate trusted by the system, or by SSL_CERT_FILE): makes a\n"
         "               room and prints \"room CODE\" (--side: the club you play, visitor by\n"
         "               default), or with --room CODE joins his; the match is recorded in\n"
         "               ONLINE.REC (unless FIELDCALL_RECORD names a file)\n"
         "  --help       show this and end\n"
         "  --version    show the version and end\n"
         "\n"
         "Without --data the game plays in the current directory when it holds TMDO.DAT,\n"
         "otherwise in $XDG_DATA_HOME/fieldcall (by default ~/.local/share/fieldcall).\n"
         "In the window: F11 play card, F12 screenshot, Alt+Enter full screen.\n";
}

DataDir ChooseDataDir(const Place& place) {
  DataDir d;
  if (place.data_option) {
    d.path = fs::absolute(place.current / *place.data_option).lexically_normal();
    d.seed = true;
    return d;
  }
  if (Exists(place.current / "TMDO.DAT")) {
    d.path = place.current;
    return d;
  }
  d.seed = true;
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
  if (place.xdg_data_home && !place.xdg_data_home->empty() && fs::path(*place.xdg_data_home).is_absolute()) {
    d.path = fs::path(*place.xdg_data_home) / "fieldcall";
  } else if (place.home && !place.home->empty()) {
    d.path = fs::path(*place.home) / ".local" / "share" / "fieldcall";
  } else {
    d.error = "fieldcall: no data directory: neither XDG_DATA_HOME nor HOME is set (use --data DIR)";
  }
  return d;
}

std::string PrepareDataDir(const DataDir& dir, const fs::path& installed) {
  if (!dir.error.empty()) return dir.error;
  const std::string where = "fieldcall: cannot use the data directory " + dir.path.string() + ": ";
  std::error_code ec;
  // A link to nowhere would make create_directories say "File exists", which it is not.
  if (fs::is_symlink(fs::symlink_status(dir.path, ec)) && !Exists(dir.path)) {
    const fs::path target = fs::read_symlink(dir.path, ec);
    return where + "it is a symbolic link to " + target.string() + ", which does not exist";
  }
  fs::create_directories(dir.path, ec);
  if (ec) return where + ec.message();
  if (!fs::is_directory(dir.path, ec)) return where + std::strerror(ENOTDIR);
  // The match writes GAME.DAT and GAM17.STS here: try a file rather than trust the mode bits.
  fs::path probe = dir.path / (".fieldcall-probe-" + std::to_string(getpid()));
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return where + std::strerror(errno);
  close(fd);
  fs::remove(probe, ec);
  if (!dir.seed) return "";
  for (const char* name : kLeagueFiles) {
    fs::path target = dir.path / name;
    if (Exists(target)) continue;
    fs::path source = installed / name;
    if (!Exists(source)) return "fieldcall: no league file " + source.string() + " to put in " + dir.path.string();
    // Through a temporary renamed into place: a copy that fails (a full disk) leaves no empty or
    // cut league file, which, never replaced, would spoil every later start.
    std::string bytes, refusal;
    if (!screen::ReadWholeFile(source.string(), kLeagueFileLimit, &bytes, &refusal)) {
      return "fieldcall: cannot read the league file " + refusal;
    }
    std::string error;
    if (!setup::WriteFileAtomically(target.string(), bytes, &error)) return "fieldcall: cannot put in the league: " + error;
    // The copy has the installed file's permissions, as a plain copy would (the browser's file
    // system gives a new file none of its own).
    fs::permissions(target, fs::status(source, ec).permissions(), ec);
  }
  return "";
}

std::string LockDataDir(const fs::path& dir, int* fd) {
  // A directory that cannot be opened or locked (a file system without locks) is played in
  // unlocked, as before; only a lock held by another launcher refuses it.
  *fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (*fd < 0 || flock(*fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return "";
  close(*fd);
  *fd = -1;
  return "fieldcall: the data directory " + dir.string() +
         " is in use by another fieldcall; end that one, or play in another directory with --data DIR";
}

fs::path InstalledLeagueDir(const fs::path& exe) {
  fs::path bin = exe.parent_path();
  fs::path share = bin.parent_path() / "share" / "fieldcall";
  if (Exists(share / "TMDO.DAT")) return share;
  return bin;
}

}  // namespace launcher
