// The README's pictures of a first match, made from seeded runs of the programs on the headless
// host and drawn as the window composes them (picture, coach, card) without a display, so they
// show what the build plays and cannot go stale (a test compares them with the README's).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pictures {

struct Picture {
  std::string name;  // file name, "call.png"
  std::vector<std::uint32_t> rgb;
  int width = 0, height = 0;
};

// Plays the runs in a scratch directory holding the league files of bin and returns the
// pictures; error says what failed (and the list is then empty).
std::vector<Picture> MakeReadmePictures(const std::filesystem::path& bin, std::string* error);

}  // namespace pictures
