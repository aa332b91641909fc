#include "screen/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "testing/support.h"

namespace screen {
namespace {

namespace fs = std::filesystem;

// Every kind of path the reader meets, at and around its bound: what it returns, the bytes it
// leaves, and the reason a refusal gives.
TEST(ReadRegularFile, TakesARegularFileUpToItsBoundAndRefusesTheRest) {
  testing_support::TempDir dir("read-file", false);
  std::ofstream(dir / "four") << "abcd";
  std::ofstream(dir / "five") << "abcde";
  std::ofstream(dir / "empty");
  fs::create_directory(dir / "dir");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);  // no writer: open() must not wait
  struct Case {
    const char* name;
    FileRead read;
    const char* bytes;
    const char* why;
  };
  const Case cases[] = {
      {"four", FileRead::kOk, "abcd", ""},                           // exactly the bound
      {"five", FileRead::kTooLarge, "abcd", "larger than 4 bytes"},  // one past it: the first 4
      {"empty", FileRead::kOk, "", ""},
      {"missing", FileRead::kMissing, "", "no such file"},
      {"dir", FileRead::kNotRegular, "", "not a regular file"},
      {"fifo", FileRead::kNotRegular, "", "not a regular file"},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    std::string bytes = "left over";
    int error = -1;
    EXPECT_EQ(ReadRegularFile(path, 4, &bytes, &error), c.read) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
    std::string refusal;
    EXPECT_EQ(ReadWholeFile(path, 4, &bytes, &refusal), c.read == FileRead::kOk) << c.name;
    EXPECT_EQ(refusal, *c.why ? path + ": " + c.why : "") << c.name;
  }
  EXPECT_EQ(FileReadFault(FileRead::kTooLarge, 0, std::size_t{64} << 20), "larger than 64 MiB");
  EXPECT_EQ(FileReadFault(FileRead::kFailed, EACCES, 1), "cannot be read (Permission denied)");
}

}  // namespace
}  // namespace screen
