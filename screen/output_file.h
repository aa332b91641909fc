// A file written a piece at a time: the trace, the coach's lines, a recording, the play log.
// Every write, flush and close is checked; the first failure closes the file, nothing more is
// written, and failure() names the file and why ("cannot write trace.txt: No space left on
// device") until it is reported (ClearFailure) or the file is opened again.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace screen {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Close(); }

  // Opens path, replacing the file or appending to it; false with *error naming the file and
  // why. An earlier failure is forgotten.
  bool Open(const std::string& path, bool append, std::string* error);
  // Flushes and closes (a failure is kept as any other) and forgets the path.
  void Close();
  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  // Buffered; Flush hands what is buffered to the system.
  void Write(std::string_view bytes);
  void Flush();

  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // The failure has been reported: forget it (the file stays closed).
  void ClearFailure() { failure_.clear(); }

 private:
  void Fail(int err);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string failure_;
};

}  // namespace screen
