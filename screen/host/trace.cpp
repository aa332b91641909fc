#include "screen/host/trace.h"

#include <cerrno>
#include <cstring>

#include "screen/surface/surface.h"

namespace screen {

Trace::~Trace() { Close(); }

bool Trace::Open(const std::string& path, bool append, std::string& error) {
  Close();
  failure_.clear();
  file_ = std::fopen(path.c_str(), append ? "a" : "w");
  if (file_ == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

// Fix: every write, flush and close is checked; the first failure stops the writing and is
// kept for the program's end (a full disk no longer cuts the trace off unseen).
void Trace::Fail(int err) {
  if (failure_.empty()) failure_ = "cannot write " + path_ + ": " + std::strerror(err != 0 ? err : EIO);
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void Trace::Close() {
  if (file_ != nullptr) {
    errno = 0;
    const bool flushed = std::fflush(file_) == 0;
    const int err = errno;
    if (std::fclose(file_) != 0 || !flushed) {
      file_ = nullptr;
      Fail(flushed ? errno : err);
    }
  }
  file_ = nullptr;
  path_.clear();
}

void Trace::Flush() {
  if (file_ != nullptr && std::fflush(file_) != 0) Fail(errno);
}

std::string Trace::Utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    unsigned char b = static_cast<unsigned char>(ch);
    char32_t u = (b >= 32 && b < 127) ? b : Cp437ToUnicode(b);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

void Trace::Write(double time_s, std::string_view event, std::initializer_list<std::string_view> fields) {
  if (file_ == nullptr && !capture_) return;
  char stamp[32];
  if (!(time_s >= 0.0) || time_s > 1e12) time_s = 0.0;
  std::snprintf(stamp, sizeof stamp, "%.3f", time_s);
  std::string line = stamp;
  line += '\t';
  line += event;
  for (std::string_view f : fields) {
    line += '\t';
    for (char c : f) line += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  }
  if (file_ != nullptr) {
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) Fail(errno);
    line.pop_back();
  }
  if (capture_) lines_.push_back(std::move(line));
}

}  // namespace screen
