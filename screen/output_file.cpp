#include "screen/output_file.h"

#include <cerrno>
#include <cstring>

namespace screen {

bool OutputFile::Open(const std::string& path, bool append, std::string* error) {
  Close();
  failure_.clear();
  file_ = std::fopen(path.c_str(), append ? "a" : "w");
  if (file_ == nullptr) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

// Fix: every write, flush and close is checked; the first failure stops the writing and is
// kept until it is reported (a full disk no longer cuts a file off unseen).
void OutputFile::Fail(int err) {
  if (failure_.empty()) failure_ = "cannot write " + path_ + ": " + std::strerror(err != 0 ? err : EIO);
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void OutputFile::Close() {
  if (file_ != nullptr) {
    errno = 0;
    const bool flushed = std::fflush(file_) == 0;
    const int err = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) Fail(flushed ? errno : err);
  }
  path_.clear();
}

void OutputFile::Write(std::string_view bytes) {
  if (file_ == nullptr) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail(errno);
}

void OutputFile::Flush() {
  if (file_ == nullptr) return;
  errno = 0;
  if (std::fflush(file_) != 0) Fail(errno);
}

}  // namespace screen
