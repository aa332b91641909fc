// The trace: one event a line, tab-separated, the first field the program time in seconds
// with three decimals:
//   PRINT row col colour text   each printed text where it was printed (a text that wraps gives
//                               one line per row); colour: text screen the foreground as set
//                               (0..31, 16..31 blinking), graphics the colour drawn (0..15)
//   KEY text                    each key the program read: the character, or {Enter} {Esc}
//                               {Backspace} {Tab} {F1}..{F10} (a trapped function key)
//   TONE frequency ticks        each tone queued (ticks of 1/18.2 s, at least one)
//   MODE n                      a screen mode set
//   CLS                         the screen cleared
//   WARN text                   something the program survived that a test should see
//   END status                  the program's end and exit status
// Characters above 127 are written as their Unicode equivalents of code page 437, in UTF-8.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "screen/output_file.h"

namespace screen {

class Trace {
 public:
  // Opens the file (truncating it, or appending when append); false with error on failure.
  bool Open(const std::string& path, bool append, std::string& error) { return file_.Open(path, append, &error); }
  void Close() { file_.Close(); }
  bool is_open() const { return file_.is_open(); }
  // Lines go somewhere (a file or memory); callers may skip building them otherwise.
  bool active() const { return file_.is_open() || capture_; }
  const std::string& path() const { return file_.path(); }
  // Also keeps every line in memory (tests read them with lines()).
  void set_capture(bool on) { capture_ = on; }
  const std::vector<std::string>& lines() const { return lines_; }
  void clear_lines() { lines_.clear(); }

  // One event line; fields are joined by tabs (tabs and line ends inside a field become blanks).
  void Write(double time_s, std::string_view event, std::initializer_list<std::string_view> fields);
  void Flush() { file_.Flush(); }
  // A write, flush or close of the file failed: the file is no longer written, and failure()
  // says which file and why ("cannot write trace.txt: No space left on device"). Open clears it.
  bool failed() const { return file_.failed(); }
  // The failure has been reported: forget it (the file stays closed).
  void ClearFailure() { file_.ClearFailure(); }
  const std::string& failure() const { return file_.failure(); }

  // Code page 437 text as UTF-8.
  static std::string Utf8(std::string_view cp437);

 private:
  OutputFile file_;
  bool capture_ = false;
  std::vector<std::string> lines_;
};

}  // namespace screen
