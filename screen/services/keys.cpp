// Reading keys, reading a number, and the function-key traps.
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "screen/services.h"
#include "screen/services/runtime.h"

namespace screen {

std::string InputKeys(int n) {
  detail::CheckPoint();
  if (n < 0) Fatal("InputKeys: count " + std::to_string(n) + " is negative");
  detail::QuestionStarts(n);
  detail::Tell([n](DialogueWatcher& w) { w.KeysAwaited(n); });
  detail::QuestionTold();
  std::string out;
  while (static_cast<int>(out.size()) < n) out += detail::NextChar();
  return out;
}

namespace {

// Sign, digits and one point from the start of the line (after blanks), up to the first other
// character. Too many digits for a float give the largest float, never an infinity.
float ParseLeadingNumber(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string number;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) number += line[i++];
  bool point = false, digits = false;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  if (!digits) return 0.0f;
  float v = std::strtof(number.c_str(), nullptr);
  // Fix: a number too large for a float reads as the largest float (which no menu accepts)
  // instead of an overflow that would stop the program.
  if (std::isinf(v)) v = std::copysign(FLT_MAX, v);
  return v;
}

}  // namespace

float InputNumber() {
  detail::CheckPoint();
  detail::Runtime& r = detail::R();
  detail::QuestionStarts(0);
  detail::Tell([](DialogueWatcher& w) { w.KeysAwaited(0); });
  detail::QuestionTold();
  detail::Put("? ", false);
  std::string line;
  for (;;) {
    char c = detail::NextChar();
    if (c == '\r') break;
    if (c == '\b') {
      if (line.empty()) continue;
      line.pop_back();
      // Back over the last character and blank it.
      if (r.column > 1) --r.column;
      detail::Put(" ", false);
      --r.column;
      continue;
    }
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) continue;
    if (r.column > kColumns) continue;  // the line never runs past the row's end
    line += c;
    detail::Put(std::string(1, c), false);
  }
  detail::Put("", true);
  return ParseLeadingNumber(line);
}

namespace {

detail::Trap& TrapOf(int n, const char* routine) {
  if (n < 1 || n > 10) Fatal(std::string(routine) + ": key " + std::to_string(n) + " out of range 1..10");
  return detail::R().traps[static_cast<std::size_t>(n)];
}

}  // namespace

void OnKey(int n, std::function<void()> handler) {
  detail::CheckPoint();
  TrapOf(n, "OnKey").handler = std::move(handler);
}

void KeyOn(int n) {
  detail::CheckPoint();
  TrapOf(n, "KeyOn").armed = true;
}

void KeyOff(int n) {
  detail::CheckPoint();
  detail::Trap& t = TrapOf(n, "KeyOff");
  t.armed = false;
  t.pending = false;
}

void Asking(Question::Kind kind, int side, bool next_calls, const std::string& visitor, const std::string& home) {
  Question& q = detail::R().question;
  q.kind = kind;
  q.side = side;
  q.next_calls = next_calls;
  q.clubs[0] = visitor;
  q.clubs[1] = home;
}

void SetLockKeys() {
  detail::CheckPoint();
  detail::R().lock_keys = true;
  detail::R().host->SetLockKeys(true);
}

}  // namespace screen
