/*
 * Gives tests a scratch directory, file reading, hashes of bytes and pictures, and a comparison
 * with recorded hashes. A test passes a hash to MatchesGolden, which turns it into hex text and
 * either compares it with the entry for its key or records it. Both paths read the file through
 * ParseGolden. TempDir changes the working directory of the whole process, so nested ones must end
 * in reverse order.
 */
#include "testing/support.h"

#include "setup/game_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace testing_support {

TempDir::TempDir(std::string_view tag, bool enter) {
  std::string name = (fs::temp_directory_path() / ("fieldcall-" + std::string(tag) + "-XXXXXX")).string();
  // mkdtemp replaces the X's inside name itself, so afterwards name holds the real path.
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory " + name);
  }
  dir_ = name;
  if (enter) {
    previous_ = fs::current_path();
    fs::current_path(dir_);
    entered_ = true;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Leaves the directory before it is removed, and also when it is kept. The error_code forms
  // report failure without throwing from the destructor.
  if (entered_) fs::current_path(previous_, ec);
  if (keep_if_failed_ && ::testing::Test::HasFailure()) {
    std::printf("kept %s for a look at the failure\n", dir_.c_str());
    return;
  }
  fs::remove_all(dir_, ec);
}

fs::path BinDir() {
  const std::string dir = setup::ProgramsDir();
  return dir.empty() ? "bin" : dir;
}

std::string ReadFile(const fs::path& p) { return setup::ReadBytes(p.string()); }

std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  // The unsigned type keeps bytes above 127 from being sign-extended, and the product wraps modulo
  // 2^64. Changing either constant would invalidate the recorded hashes.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t PictureHash(const screen::Surface& s, int y1, int y2) {
  // Both end rows are included; y2 below y1 returns the starting value.
  std::uint64_t h = 1469598103934665603ull;
  for (int y = y1; y <= y2; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      h ^= s.Pixel(x, y);
      h *= 1099511628211ull;
    }
  }
  return h;
}

namespace {

// The macro must be a string literal, and an absolute path, because TempDir moves the working
// directory.
const char* GoldenPath() { return FIELDCALL_SOURCE_DIR "/tests/golden.txt"; }

std::string Hex(std::uint64_t v) {
  char text[19];
  // Padding to 16 digits gives each value one spelling, so hashes compare as text: 255 becomes
  // 00000000000000ff.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// The entries of the golden file; lines "key hash", '#' lines kept as the header.
std::map<std::string, std::string> ParseGolden(const std::string& bytes, std::string* header) {
  std::map<std::string, std::string> entries;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      if (header) *header += line + "\n";
      continue;
    }
    std::size_t space = line.find(' ');
    // The first space ends the key, so a key must not contain one. A repeated key keeps its last
    // value, and a line without a space is dropped, also from the file at the next update.
    if (space != std::string::npos) entries[line.substr(0, space)] = line.substr(space + 1);
  }
  return entries;
}

}  // namespace

::testing::AssertionResult MatchesGolden(const std::string& key, std::uint64_t value) {
  const std::string hex = Hex(value);
  const char* update = std::getenv("FIELDCALL_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    // Tests run in parallel processes: the read, change and write happen under a lock.
    int fd = ::open(GoldenPath(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
      return ::testing::AssertionFailure() << "cannot lock " << GoldenPath();
    }
    std::string header;
    // Read only once the lock is held; an earlier read could miss another process's entry and
    // erase it on writing.
    std::map<std::string, std::string> entries = ParseGolden(ReadFile(GoldenPath()), &header);
    entries[key] = hex;
    std::string out = header;
    for (const auto& [k, v] : entries) out += k + " " + v + "\n";
    // The read above used its own stream, so fd is still at offset 0. Truncating first leaves no
    // old tail behind a shorter text, and a partial write counts as failure.
    bool ok = ::ftruncate(fd, 0) == 0 && ::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size());
    ::close(fd);
    if (!ok) return ::testing::AssertionFailure() << "cannot write " << GoldenPath();
    return ::testing::AssertionSuccess();
  }
  std::map<std::string, std::string> entries = ParseGolden(ReadFile(GoldenPath()), nullptr);
  auto it = entries.find(key);
  if (it == entries.end()) {
    return ::testing::AssertionFailure() << "no entry " << key << " in " << GoldenPath() << " (computed " << hex
                                         << "; FIELDCALL_UPDATE_GOLDEN=1 records it)";
  }
  if (it->second != hex) {
    return ::testing::AssertionFailure() << key << ": computed " << hex << ", " << GoldenPath() << " holds "
                                         << it->second << " (FIELDCALL_UPDATE_GOLDEN=1 records a deliberate change)";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
