/*
 * Builds the help card of play codes and keys as lines of coloured text spans, and can flatten
 * such lines to plain text. PlayCardLines fills a match state of its own with the name tables,
 * then adds headings, code groups and key rows from top to bottom. The groups and the refused list
 * run each code through the accepting tests that the typed prompts use, so card and prompts agree
 * on what may be typed. Every row is put together by Line, which tracks its width to align the
 * columns.
 */
#include "match/driver/play_card.h"

#include <memory>

#include "match/driver/play_calls.h"
#include "match/driver/startup.h"
#include "match/state/state.h"

namespace match {
namespace {

constexpr int kHeading = 14;  // yellow
constexpr int kCode = 15;     // white
constexpr int kName = 11;     // light cyan
constexpr int kText = 7;      // light grey
constexpr int kRefused = 12;  // light red

// Builds one line span by span.
class Line {
 public:
  // Returns the line itself so that calls chain; width_ grows with each span, and To relies on it
  // to work out its blanks. After "  Runs" the width is 6, so To(17) adds 11.
  Line& Add(int colour, const std::string& text) {
    line_.push_back({colour, text});
    width_ += text.size();
    return *this;
  }
  // Blanks up to the column (0-based); at least one.
  Line& To(std::size_t column) { return Add(kText, std::string(column > width_ ? column - width_ : 1, ' ')); }
  // Moves the spans out but leaves width_ as it was, so a Line must not be filled again after this
  // call.
  screen::AsideLine Done() { return std::move(line_); }

 private:
  screen::AsideLine line_;
  std::size_t width_ = 0;
};

// "21 Trap>     ": a code and its name in a 12-character column.
void Entry(Line& line, int code, const std::string& name) {
  std::string n = name;
  // Short names are padded to 9, which with two digits and a blank makes 12. A longer name is not
  // cut and pushes the rest of its row to the right.
  if (n.size() < 9) n.resize(9, ' ');
  line.Add(kCode, std::to_string(code) + " ").Add(kName, n);
}

// The codes of a group that the match accepts, five to a line after the label.
void Group(std::vector<screen::AsideLine>& out, const char* label, const std::vector<int>& codes,
           const match::MatchState& m, bool defence) {
  Line line;
  line.Add(kText, "  ").Add(kHeading, label).To(17);
  int in_line = 0;
  for (int code : codes) {
    float c = static_cast<float>(code);
    // Refused codes take no place in the row, because in_line counts only the entries written.
    if (defence ? !match::AcceptedDefenseCode(c) : !match::AcceptedOffenseCode(c)) continue;
    if (in_line == 5) {
      out.push_back(line.Done());
      // A fresh Line brings the width back to 0, so To(17) indents the row under the first entry.
      // For the runs 21 to 29 this gives a row of five and a row of four.
      line = Line();
      line.To(17);
      in_line = 0;
    }
    // Offensive names go through the index mapping, so 60 looks up name 41; defensive codes are
    // used as they are.
    const std::string& name = defence ? m.DefensePlayName(code) : m.OffensePlayName(static_cast<int>(match::OffenseNameIndexOf(c)));
    Entry(line, code, name);
    ++in_line;
  }
  out.push_back(line.Done());
}

// Both ends are included, and a from above to gives an empty list.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int c = from; c <= to; ++c) v.push_back(c);
  return v;
}

// "39 40 41 46-51 56-59": the codes between from and to the test refuses, runs joined.
std::string RefusedCodes(int from, int to, bool (*accepted)(float)) {
  std::string out;
  for (int c = from; c <= to; ++c) {
    if (accepted(static_cast<float>(c))) continue;
    int end = c;
    while (end + 1 <= to && !accepted(static_cast<float>(end + 1))) ++end;
    if (!out.empty()) out += ' ';
    out += std::to_string(c);
    // Four or more codes in a row are joined, shorter runs are written out: 39 to 41 differ by 2
    // and stay single, while 56 to 59 differ by 3 and become "56-59".
    if (end - c >= 3) {
      out += "-" + std::to_string(end);
    } else {
      for (int k = c + 1; k <= end; ++k) out += " " + std::to_string(k);
    }
    // Skips the run just written; the loop then steps to the code after it, which is accepted or
    // past the end.
    c = end;
  }
  return out;
}

screen::AsideLine Key(const char* key, const char* what, const char* key2, const char* what2) {
  Line line;
  line.Add(kText, "  ").Add(kCode, key).To(6).Add(kText, what);
  // A null key2 leaves the right half of the row out.
  if (key2) line.To(39).Add(kCode, key2).To(43).Add(kText, what2);
  return line.Done();
}

}  // namespace

std::vector<screen::AsideLine> PlayCardLines() {
  // The tables as the match loads them at start-up.
  auto m = std::make_unique<match::MatchState>();
  // Must come before the first Group call, which reads the names from this state.
  match::LoadNameTables(*m);

  std::vector<screen::AsideLine> out;
  out.push_back(Line().Add(kHeading, "FIELDCALL PLAY CARD").To(58).Add(kText, "F11 hides this card").Done());
  out.push_back(Line().Add(kText, "Each down the defence types its two digits first, then the offence.").Done());
  out.push_back(Line().Add(kHeading, "DEFENCE").Add(kText, " at DEF:10-20").To(53).Add(kCode, "20").Add(kText, ": the computer calls").Done());
  Group(out, "Formations", Range(10, 19), *m, true);
  out.push_back(Line().Add(kHeading, "OFFENCE").Add(kText, " at OFF:20-60").To(53).Add(kCode, "20").Add(kText, ": the computer calls").Done());
  Group(out, "Runs", Range(21, 29), *m, false);
  Group(out, "Short passes", Range(30, 31), *m, false);
  Group(out, "Medium passes", Range(32, 35), *m, false);
  // 38 is accepted too but left out of this group, as the spike has a row of its own further down.
  Group(out, "Screen passes", Range(36, 37), *m, false);
  Group(out, "Long passes", Range(42, 45), *m, false);
  Group(out, "Deep passes", Range(52, 55), *m, false);
  Group(out, "Hail Mary", {60}, *m, false);
  out.push_back(Line().Add(kText, "  ").Add(kHeading, "Refused").To(17)
                    .Add(kRefused, RefusedCodes(20, 60, match::AcceptedOffenseCode))
                    .Add(kText, " and anything else: asked again").Done());
  out.push_back(Line().Add(kText, "  < and > in a name: the side the play goes to, seen from the offence.").Done());
  out.push_back(Line().Add(kHeading, "KICKS AND THE SPIKE").Done());
  out.push_back(Line().Add(kText, "  ").Add(kHeading, "Spike").To(17).Add(kCode, "38 ").Add(kName, m->OffensePlayName(38))
                   .Add(kText, " grounds the ball: the clock stops").Done());
  out.push_back(Line().Add(kText, "  ").Add(kHeading, "4th down").To(17)
                    .Add(kCode, "P").Add(kText, " punt  ").Add(kCode, "C").Add(kText, " corner punt  ")
                    .Add(kCode, "F").Add(kText, " field goal  ").Add(kCode, "G").Add(kText, " go for it").Done());
  out.push_back(Line().Add(kText, "  ").Add(kHeading, "Before a call").To(17).Add(kCode, "F5").Add(kText, " field goal beyond your own 45, else quick kick").Done());
  out.push_back(Line().Add(kText, "  ").Add(kHeading, "Kick-off").To(17).Add(kCode, "F4").Add(kText, " onside kick").Done());
  out.push_back(Line().Add(kHeading, "KEYS").Done());
  out.push_back(Key("F1", "visitor: computer / person", "F6", "animation speed x1 / x2"));
  out.push_back(Key("F2", "home: computer / person", "F7", "sound on / off"));
  out.push_back(Key("F3", "time-out menu before the call", "F8", "fouls decided at the keys"));
  out.push_back(Key("F4", "onside kick", "F9", "save before the next snap"));
  out.push_back(Key("F5", "field goal / quick kick", "F10", "quick clock on / off"));
  out.push_back(Line().Add(kText, "  ").Add(kCode, "F11").Add(kText, " this card     ").Add(kCode, "F12")
                    .Add(kText, " screenshot     ").Add(kCode, "Alt+Enter").Add(kText, " full screen").Done());
  return out;
}

std::string PlainText(const std::vector<screen::AsideLine>& lines) {
  std::string out;
  for (const screen::AsideLine& line : lines) {
    // Colours are dropped and every line, the last included, ends with a newline; no lines give an
    // empty string.
    for (const screen::AsideSpan& span : line) out += span.text;
    out += '\n';
  }
  return out;
}

}  // namespace match
