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

fs::path SourceDir() { return FIELDCALL_SOURCE_DIR; }

std::string ReadFile(const fs::path& p) { return setup::ReadBytes(p.string()); }

std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t PictureHash(const screen::Surface& s, int y1, int y2) {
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

const char* GoldenPath() { return FIELDCALL_SOURCE_DIR "/tests/golden.txt"; }

std::string Hex(std::uint64_t v) {
  char text[19];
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
    if (space != std::string::npos) entries[line.substr(0, space)] = line.substr(space + 1);
  }
  return entries;
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

namespace {

// A line as the failure shows it: long ones (a play of the play log) cut.
std::string Shown(const std::string& line) {
  constexpr std::size_t kMost = 400;
  return line.size() <= kMost ? line : line.substr(0, kMost) + " ...";
}

}  // namespace

::testing::AssertionResult MatchesGoldenText(const std::string& name, const std::string& text) {
  const fs::path golden = SourceDir() / "tests" / "golden" / name;
  const char* update = std::getenv("FIELDCALL_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::error_code ec;
    fs::create_directories(golden.parent_path(), ec);
    const fs::path temp = golden.string() + ".new";
    std::ofstream(temp, std::ios::binary) << text;
    fs::rename(temp, golden, ec);
    if (ec) return ::testing::AssertionFailure() << "cannot write " << golden << ": " << ec.message();
    return ::testing::AssertionSuccess();
  }
  if (!fs::exists(golden)) {
    return ::testing::AssertionFailure() << "no " << golden << " (FIELDCALL_UPDATE_GOLDEN=1 records it)";
  }
  const std::string expected = ReadFile(golden);
  if (expected == text) return ::testing::AssertionSuccess();
  const fs::path actual = fs::current_path() / "golden-actual" / name;
  std::error_code ec;
  fs::create_directories(actual.parent_path(), ec);
  std::ofstream(actual, std::ios::binary) << text;
  const std::vector<std::string> want = SplitLines(expected), got = SplitLines(text);
  // The differing block: after the common first lines and before the common last ones.
  std::size_t first = 0, last = 0;
  while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
  while (last < want.size() - first && last < got.size() - first &&
         want[want.size() - 1 - last] == got[got.size() - 1 - last]) {
    ++last;
  }
  auto failure = ::testing::AssertionFailure();
  failure << name << " differs from " << golden << " from line " << first + 1 << " (" << want.size() << " lines kept, "
          << got.size() << " now; the whole text is in " << actual
          << "; FIELDCALL_UPDATE_GOLDEN=1 records a deliberate change):\n";
  constexpr std::size_t kShown = 6;
  for (std::size_t i = first; i < want.size() - last && i < first + kShown; ++i) failure << "-" << Shown(want[i]) << "\n";
  for (std::size_t i = first; i < got.size() - last && i < first + kShown; ++i) failure << "+" << Shown(got[i]) << "\n";
  return failure;
}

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
    std::map<std::string, std::string> entries = ParseGolden(ReadFile(GoldenPath()), &header);
    entries[key] = hex;
    std::string out = header;
    for (const auto& [k, v] : entries) out += k + " " + v + "\n";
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
