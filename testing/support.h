// The support every test of the repository shares: a temporary working directory, the
// directory of the built programs, a stable hash of bytes and pictures, and the golden hashes
// kept in tests/golden.txt.
//
//   testing_support::TempDir dir("save");          // unique, made current, removed at the end
//   fs::copy_file(testing_support::BinDir() / "TMDO.DAT", dir.path() / "TMDO.DAT");
//   EXPECT_TRUE(testing_support::MatchesGolden("field/empty", testing_support::Hash(bytes)));
//
// FIELDCALL_UPDATE_GOLDEN=1 rewrites the golden entries a run computes instead of comparing
// them, so a deliberate change of a picture or a match shows in review in one file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory (unique to this run), made the
// working directory unless enter is false; on every way out the previous working directory is
// restored and the directory removed.
class TempDir {
 public:
  explicit TempDir(std::string_view tag, bool enter = true);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return dir_; }
  fs::path operator/(const fs::path& p) const { return dir_ / p; }

 private:
  fs::path dir_, previous_;
  bool entered_ = false;
};

// Where the built programs and league files are: FIELDCALL_BIN, else ../bin beside the running
// test executable (build/tests/x -> build/bin).
fs::path BinDir();

// The bytes of a file ("" when it cannot be read).
std::string ReadFile(const fs::path& p);

// FNV-1a, 64 bits, over bytes.
std::uint64_t Hash(std::string_view bytes);

// Compares value with the entry `key` of tests/golden.txt; with FIELDCALL_UPDATE_GOLDEN=1
// writes it there instead (and succeeds).
::testing::AssertionResult MatchesGolden(const std::string& key, std::uint64_t value);

}  // namespace testing_support
