// The README's pictures are the ones the build makes from its seeded runs: a change of the
// programs, the coach or the window's composition shows here until `make readme-pictures`
// remakes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "screen/surface/surface.h"
#include "testing/support.h"
#include "tools/pictures/readme_pictures.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadmePictures, AreTheOnesTheBuildMakes) {
  std::string error;
  const std::vector<pictures::Picture> made = pictures::MakeReadmePictures(testing_support::BinDir(), &error);
  ASSERT_FALSE(made.empty()) << error;
  testing_support::TempDir dir("pictures");
  const fs::path kept = fs::path(FIELDCALL_SOURCE_DIR) / "doc" / "pictures";
  for (const pictures::Picture& p : made) {
    SCOPED_TRACE(p.name);
    ASSERT_TRUE(screen::WriteRgbPng(p.rgb, p.width, p.height, (dir / p.name).c_str(), &error)) << error;
    EXPECT_EQ(testing_support::Hash(testing_support::ReadFile(dir / p.name)), testing_support::Hash(testing_support::ReadFile(kept / p.name)))
        << (kept / p.name) << " is not what the build makes now: run make readme-pictures";
  }
}

}  // namespace
