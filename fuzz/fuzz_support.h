// Shared pieces of the fuzz targets: a private working directory, files written into it, the
// league files, and the checks every target makes on what the programs do with an input.
//
// A finding stops the process with abort(), so libFuzzer records the input as a crash and the
// replay runner of the ordinary build fails the test that runs it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Every run of a target happens in one private temporary directory, made once per process.
inline void EnterWorkDir() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string tmpl = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/fieldcall-fuzz-XXXXXX";
  if (!::mkdtemp(tmpl.data()) || ::chdir(tmpl.c_str()) != 0) Finding("cannot make a working directory");
  // The directory is removed when the process ends normally; a crash leaves it for a look.
  static const std::string dir = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
}

inline void WriteFile(const char* name, std::string_view bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) Finding(std::string("cannot write ") + name);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) Finding("short write");
  std::fclose(f);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool Exists(const char* name) { return ::access(name, F_OK) == 0; }

// TMDO.DAT or TMDD.DAT of the build (FIELDCALL_FUZZ_LEAGUE is the directory of the programs).
inline const std::string& LeagueFile(const char* name) {
  static std::string offence = ReadFile(std::string(FIELDCALL_FUZZ_LEAGUE) + "/TMDO.DAT");
  static std::string defence = ReadFile(std::string(FIELDCALL_FUZZ_LEAGUE) + "/TMDD.DAT");
  const std::string& bytes = std::string(name) == "TMDO.DAT" ? offence : defence;
  if (bytes.size() != 3840) Finding(std::string(name) + " of the build is missing in " FIELDCALL_FUZZ_LEAGUE);
  return bytes;
}

// The longest refusal line a program may print.
inline constexpr std::size_t kLongestRefusal = 300;

// A refusal is one printable line of at most kLongestRefusal characters.
inline void CheckRefusal(const std::string& message, const char* where) {
  if (message.empty()) Finding(std::string(where) + ": an empty refusal");
  if (message.size() > kLongestRefusal) {
    Finding(std::string(where) + ": a refusal of " + std::to_string(message.size()) + " characters: " +
            message.substr(0, 200));
  }
  for (char c : message) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) {
      Finding(std::string(where) + ": byte " + std::to_string(u) + " in the refusal: " + message.substr(0, 200));
    }
  }
}

}  // namespace fuzz
