// readme_pictures DIR: writes the README's pictures into DIR (make readme-pictures).
#include <cstdio>
#include <string>

#include "screen/surface/surface.h"
#include "setup/game_file.h"
#include "tools/pictures/readme_pictures.h"

// Exit status 2 means wrong usage, 1 that making or writing a picture failed, and 0 that all were
// written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: readme_pictures DIR\n");
    return 2;
  }
  std::string error;
  const std::vector<pictures::Picture> made = pictures::MakeReadmePictures(setup::ProgramsDir(), &error);
  // An empty list is how a failure is signalled; error then holds the reason.
  if (made.empty()) {
    std::fprintf(stderr, "readme_pictures: %s\n", error.c_str());
    return 1;
  }
  for (const pictures::Picture& p : made) {
    const std::string path = std::string(argv[1]) + "/" + p.name;
    // The first failed write ends the run; pictures already written stay in DIR.
    if (!screen::WriteRgbPng(p.rgb, p.width, p.height, path.c_str(), &error)) {
      std::fprintf(stderr, "readme_pictures: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
