#include "tools/pictures/readme_pictures.h"

#include <cstdint>
#include <system_error>

#include "match/driver/game.h"
#include "match/driver/play_card.h"
#include "screen/host/window_layout.h"
#include "screen/program.h"
#include "setup/team_setup.h"
#include "title/title.h"

namespace pictures {
namespace {

namespace fs = std::filesystem;

// The default window on a 1920x1080 desktop (the coach's panel beside the picture), and a
// 640x480 one (the coach under it).
constexpr int kWideW = 1365, kWideH = 786;

struct Run {
  screen::RunResult result;
  bool ok = false;
};

Run Play(const char* name, const std::function<void()>& entry, const std::string& keys) {
  screen::Settings s;
  s.seed = 1;
  s.keys = keys;
  s.keep_picture = true;
  Run r;
  r.result = screen::RunProgramHere(name, s, entry);
  r.ok = r.result.picture != nullptr &&
         (r.result.status == screen::kStatusOk || r.result.status == screen::kStatusExhausted);
  return r;
}

Picture Compose(const std::string& name, const Run& run, const std::vector<screen::AsideLine>* card, int w, int h) {
  Picture p;
  p.name = name;
  p.width = w;
  p.height = h;
  p.rgb = screen::ComposeWindow(*run.result.picture, run.result.coach, card, w, h);
  return p;
}

// Back to the directory the caller was in, however the runs end.
struct Scratch {
  fs::path previous, dir;
  ~Scratch() {
    std::error_code ec;
    if (!previous.empty()) fs::current_path(previous, ec);
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

}  // namespace

std::vector<Picture> MakeReadmePictures(const fs::path& bin, std::string* error) {
  Scratch scratch;
  std::error_code ec;
  scratch.previous = fs::current_path(ec);
  scratch.dir = fs::temp_directory_path(ec) / ("fieldcall-pictures-" + std::to_string(::getpid()));
  fs::create_directories(scratch.dir, ec);
  for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) fs::copy_file(bin / f, scratch.dir / f, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = "cannot copy the league files of " + bin.string() + " to " + scratch.dir.string() + ": " + ec.message();
    return {};
  }
  fs::current_path(scratch.dir, ec);

  std::vector<Picture> out;
  // The title waits for a key, as the window's coach says.
  Run title = Play("title", title::RunTitle, "");
  title.result.coach.any_key = true;
  title.result.coach.asked = "Press any key to go on.";
  // The league screen: Buffalo chosen as the visitor, the home club asked for.
  Run league = Play("teamsetup", setup::RunTeamSetup, "11{Enter}");
  Run setup = Play("teamsetup", setup::RunTeamSetup, "11{Enter}31{Enter}YN");
  // A person (the visitor) against the computer; the visitor kicks off, then defends: two calls
  // left to the computer (20), and the first digit of the third typed.
  Run call = Play("game", match::RunGame, "VNHV20203");
  if (!title.ok || !league.ok || !setup.ok || !call.ok || !fs::exists("GAME.DAT")) {
    *error = "a run stopped before its picture (title, teamsetup or game failed)";
    return {};
  }
  const std::vector<screen::AsideLine> card = match::PlayCardLines();
  out.push_back(Compose("title.png", title, nullptr, kWideW, kWideH));
  out.push_back(Compose("league.png", league, nullptr, kWideW, kWideH));
  out.push_back(Compose("call.png", call, nullptr, kWideW, kWideH));
  out.push_back(Compose("card.png", call, &card, kWideW, kWideH));
  out.push_back(Compose("call-640x480.png", call, nullptr, 640, 480));
  return out;
}

}  // namespace pictures
