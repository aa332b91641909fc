#include "launcher/front_door.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace launcher {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLeagueFiles[] = {"TMDO.DAT", "TMDD.DAT"};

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
    } else if (auto url = Valued(args, i, "--online", "a relay's address (ws://HOST:PORT)", o.error)) {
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
         "       fieldcall [--data DIR] [--headless] --online ws://HOST:PORT [--side visitor|home | --room CODE]\n"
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
         "  --online URL  play a friend on his own machine through fieldcall-relay: makes a\n"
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
    fs::copy_file(source, target, fs::copy_options::skip_existing, ec);
    if (ec) return "fieldcall: cannot copy " + source.string() + " to " + dir.path.string() + ": " + ec.message();
  }
  return "";
}

fs::path InstalledLeagueDir(const fs::path& exe) {
  fs::path bin = exe.parent_path();
  fs::path share = bin.parent_path() / "share" / "fieldcall";
  if (Exists(share / "TMDO.DAT")) return share;
  return bin;
}

}  // namespace launcher
