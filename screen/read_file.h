// Every file a program reads whole (the key script of FIELDCALL_KEYS_FILE, a recording,
// GAME.DAT, GAM17.STS, the league files and the league text) goes through ReadRegularFile. It
// opens without blocking, so a FIFO with no writer cannot hold the program in open() for ever;
// it takes only a regular file, so a FIFO, a device or a directory is refused before any read;
// and it reads to a bound of the caller's, so an endless or huge file cannot fill the memory.
// Inline: the build-time league converter links no library of screen/.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace screen {

enum class FileRead { kOk, kMissing, kNotRegular, kTooLarge, kFailed };

// Opens the regular file at path for reading: the descriptor, or -1 with *read saying why
// (kMissing, kNotRegular or kFailed) and *error the errno of kMissing and kFailed.
inline int OpenRegularFile(const std::string& path, FileRead* read, int* error) {
  *error = 0;
  // Fix: O_NONBLOCK, so that open() returns at once on a FIFO with no writer instead of
  // waiting for one for ever; fstat then refuses anything but a regular file before a read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    *read = *error == ENOENT ? FileRead::kMissing : FileRead::kFailed;
    return -1;
  }
  struct stat st {};
  *read = FileRead::kOk;
  if (::fstat(fd, &st) != 0) {
    *error = errno;
    *read = FileRead::kFailed;
  } else if (!S_ISREG(st.st_mode)) {
    *read = FileRead::kNotRegular;
  }
  if (*read == FileRead::kOk) return fd;
  ::close(fd);
  return -1;
}

// Reads the regular file at path into *bytes, at most limit bytes of it. kTooLarge: the file
// holds more, and *bytes its first limit bytes. *error holds errno for kMissing and kFailed.
inline FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string* bytes, int* error) {
  bytes->clear();
  FileRead result = FileRead::kOk;
  const int fd = OpenRegularFile(path, &result, error);
  if (fd < 0) return result;
  // One byte past the bound tells a file of exactly limit bytes from a larger one.
  char buf[65536];
  while (bytes->size() <= limit) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit + 1 - bytes->size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      result = FileRead::kFailed;
      break;
    }
    if (n == 0) break;
    bytes->append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (result == FileRead::kOk && bytes->size() > limit) {
    bytes->resize(limit);
    result = FileRead::kTooLarge;
  }
  return result;
}

// What a read that did not succeed found, to follow the file's name: "no such file", "not a
// regular file", "larger than 64 MiB", "cannot be read (Permission denied)".
inline std::string FileReadFault(FileRead read, int error, std::size_t limit) {
  switch (read) {
    case FileRead::kOk: return "";
    case FileRead::kMissing: return "no such file";
    case FileRead::kNotRegular: return "not a regular file";
    case FileRead::kTooLarge:
      return "larger than " + (limit % (std::size_t{1} << 20) == 0 ? std::to_string(limit >> 20) + " MiB"
                                                                   : std::to_string(limit) + " bytes");
    case FileRead::kFailed: break;
  }
  return std::string("cannot be read (") + std::strerror(error != 0 ? error : EIO) + ")";
}

// The whole file at path, at most limit bytes; false with *refusal a line naming the file and
// what is wrong ("keys.txt: not a regular file").
inline bool ReadWholeFile(const std::string& path, std::size_t limit, std::string* bytes, std::string* refusal) {
  int error = 0;
  const FileRead read = ReadRegularFile(path, limit, bytes, &error);
  if (read == FileRead::kOk) return true;
  *refusal = path + ": " + FileReadFault(read, error, limit);
  return false;
}

}  // namespace screen
