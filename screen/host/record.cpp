/*
 * Writes a recording while the keys arrive and parses one back. Recorder::Open puts down the head
 * and leaves the file open for Key, which appends a line per call; ReadRecording loads the bytes
 * for ParseRecording, which walks them once, front to back, in the order Open wrote them. The
 * result is filled on the way, so after a false return it may hold part of a recording.
 */
#include "screen/host/record.h"

#include <cerrno>
#include <cstdlib>

#include "screen/host/key_script.h"
#include "screen/read_file.h"

namespace screen {
namespace {

constexpr const char* kHead = "FIELDCALL RECORDING 1";
constexpr std::size_t kMaxRecording = 64u << 20;  // a match has a few thousand keys

// An empty file is written as length 0 and a blank line, so it reads back as empty and not as
// absent. The two bytes "ab" give "GAME.DAT 2", then "ab" on its own line.
void PutFile(std::string& out, const char* name, const std::optional<std::string>& bytes) {
  out += name;
  if (!bytes) {
    out += " none\n";
    return;
  }
  out += " " + std::to_string(bytes->size()) + "\n" + *bytes + "\n";
}

}  // namespace

bool Recorder::Open(const std::string& path, const Recording& start, std::string& error) {
  if (!file_.Open(path, false, &error)) return false;
  std::string head = std::string(kHead) + "\nfrom " + start.first + "\nseed " + std::to_string(start.seed) + "\n";
  PutFile(head, "GAME.DAT", start.game_dat);
  PutFile(head, "GAM17.STS", start.saved_game);
  head += "keys\n";
  file_.Write(head);
  // Flushed before failed() is asked, so a buffered write that fails late is still reported here.
  file_.Flush();
  if (file_.failed()) {
    error = file_.failure();
    file_.Close();  // a later program tries the path again
    return false;
  }
  return true;
}

void Recorder::Key(double at, long program, unsigned long long call, bool in_wait, const std::string& name) {
  if (!file_.is_open()) return;
  file_.Write(PlacementText(at, program, call, in_wait) + name + "\n");
  file_.Flush();
}

bool ReadRecording(const std::string& path, Recording& out, std::string& error) {
  std::string bytes;
  return ReadWholeFile(path, kMaxRecording, &bytes, &error) && ParseRecording(bytes, path, out, error);
}

bool ParseRecording(const std::string& bytes, const std::string& name, Recording& out, std::string& error) {
  std::size_t pos = 0;
  auto fail = [&](const std::string& what) {
    error = name + ": not a recording: " + what;
    return false;
  };
  // Takes the text up to the next line end and steps past it. Without one it returns false and
  // leaves pos alone, so an unfinished last line is refused.
  auto line = [&](std::string& text) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) return false;
    text = bytes.substr(pos, end - pos);
    pos = end + 1;
    return true;
  };
  std::string text;
  if (!line(text) || text != kHead) return fail("the first line is not \"" + std::string(kHead) + "\"");
  if (!line(text) || text.rfind("from ", 0) != 0) return fail("no from line");
  out.first = text.substr(5);
  if (out.first.empty() || out.first.size() > 32 || out.first.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") != std::string::npos) {
    return fail("a bad program name");
  }
  if (!line(text) || text.rfind("seed ", 0) != 0) return fail("no seed line");
  {
    std::string number = text.substr(5);
    char* end = nullptr;
    // strtoll tells of overflow only through errno and does not clear it, so an old value would
    // fail a good seed.
    errno = 0;
    long long seed = std::strtoll(number.c_str(), &end, 10);
    if (number.empty() || errno != 0 || *end != '\0' || number[0] == ' ') return fail("a bad seed");
    out.seed = seed;
  }
  for (auto [file, slot] : {std::pair{"GAME.DAT", &out.game_dat}, std::pair{"GAM17.STS", &out.saved_game}}) {
    std::string prefix = std::string(file) + " ";
    if (!line(text) || text.rfind(prefix, 0) != 0) return fail("no " + std::string(file) + " line");
    std::string size = text.substr(prefix.size());
    if (size == "none") {
      slot->reset();
      continue;
    }
    // At most seven digits reach stoul, so it cannot throw; the limit, 1048576, has seven itself.
    if (size.empty() || size.size() > 7 || size.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(size) > kMaxRecordedFile) {
      return fail("a bad length of " + std::string(file));
    }
    std::size_t n = std::stoul(size);
    // The bytes are taken by count, since they may contain line ends; n + 1 includes the closing
    // one.
    if (bytes.size() - pos < n + 1 || bytes[pos + n] != '\n') return fail(std::string(file) + " is cut short");
    *slot = bytes.substr(pos, n);
    pos += n + 1;
  }
  if (!line(text) || text != "keys") return fail("no keys line");
  // One key a line; a line that is only a placement held the key "\n" itself, so the line
  // after it is that key's end.
  out.keys.clear();
  while (pos < bytes.size()) {
    if (!line(text)) return fail("the last key has no line end");
    out.keys += text;
    // The first } must also be the last character: "{at 1 2 3}" matches, "{at 1 2 3}{Enter}" does
    // not.
    if (!text.empty() && text.back() == '}' && text.rfind("{at ", 0) == 0 && text.find('}') == text.size() - 1) {
      out.keys += '\n';
      if (!line(text) || !text.empty()) return fail("a key line is broken");
    }
  }
  // Parsed only as a check: the script is dropped and out.keys keeps the text.
  KeyScript script;
  std::string why;
  if (!ParseKeyScript(out.keys, script, why)) return fail("its keys: " + why);
  return true;
}

}  // namespace screen
