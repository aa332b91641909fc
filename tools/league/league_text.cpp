/*
 * Turns the text form of a league into a League and back, and packs one section's records into
 * bytes. ParseLeague walks the text line by line: Split cuts a line into tokens, and a state
 * variable decides whether those tokens must be a section title, a header or a club row. Row
 * stores a club by its record number, so rows may come in any order within a section. The offence
 * section has to come first and be complete, because defence names are checked against it. The
 * first fault ends the parse with its place in the error string.
 */
#include "tools/league/league_text.h"

#include <vector>

#include "screen/shown_text.h"
#include "setup/game_file.h"

namespace league {

namespace {

// Record, league number and name come first, so rating k, counted from 1, sits in field k + 2.
constexpr int kFields = 3 + setup::kRatings;

// quoted is kept apart from the text because a quoted field is refused as a number and is not
// taken for a section title.
struct Token {
  std::string text;
  int column = 0;  // 1-based
  bool quoted = false;
};

std::string ColumnName(int field) {
  if (field == 0) return "record";
  if (field == 1) return "league";
  if (field == 2) return "name";
  return setup::RatingName(field - 2);
}

// Holds the caller's error string by pointer, so that string must outlive the parser.
class Parser {
 public:
  Parser(const std::string& source, std::string* error) : source_(source), error_(error) {}

  // Returns false in every case, so a caller can report and give up in one return statement.
  // Column 0 means the fault belongs to the whole line, and the column is then left out of the
  // message.
  bool Fail(int line, int column, const std::string& what) {
    std::string where = source_ + " line " + std::to_string(line);
    if (column > 0) where += ", column " + std::to_string(column);
    *error_ = where + ": " + what;
    return false;
  }
  bool FailAt(int line, const Token& t, int field, const std::string& what) {
    return Fail(line, t.column, "(" + ColumnName(field) + ") " + what);
  }

  // Splits a line into blank-separated fields; "#" outside quotes ends it.
  bool Split(int line, std::string_view text, std::vector<Token>* out) {
    // The caller reuses one vector for all lines, so the fields of the line before must go first.
    out->clear();
    std::size_t i = 0;
    while (i < text.size()) {
      char c = text[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
        continue;
      }
      if (c == '#') break;
      Token t;
      t.column = static_cast<int>(i) + 1;
      if (c == '"') {
        // Quotes have no escape: the next quote closes the field, and blanks or "#" before it are
        // kept. For "A B" at i = 0, close is 4, the text is the 3 characters from 1, and i moves
        // to 5.
        std::size_t close = text.find('"', i + 1);
        if (close == std::string_view::npos) return Fail(line, t.column, "no closing quote");
        t.text = std::string(text.substr(i + 1, close - i - 1));
        t.quoted = true;
        i = close + 1;
        if (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
          return Fail(line, static_cast<int>(i) + 1, "text after a closing quote");
        }
      } else {
        // Stopping at "#" as well lets a comment touch a field: 12#x gives the field 12, and the
        // next turn of the loop ends the line. An unquoted field has at least one character, since
        // blanks and "#" were handled above.
        std::size_t end = text.find_first_of(" \t\r#", i);
        if (end == std::string_view::npos) end = text.size();
        t.text = std::string(text.substr(i, end - i));
        i = end;
      }
      out->push_back(std::move(t));
    }
    return true;
  }

  // Compares names column by column from the left, so a missing, misspelt or swapped column is
  // reported at the first place that differs. Surplus columns are looked at only once all the
  // expected ones match.
  bool Header(int line, const std::vector<Token>& tokens) {
    for (int f = 0; f < kFields; ++f) {
      if (f >= static_cast<int>(tokens.size())) {
        return Fail(line, 0, "header ends before column \"" + ColumnName(f) + "\"");
      }
      if (tokens[static_cast<std::size_t>(f)].text != ColumnName(f)) {
        return Fail(line, tokens[static_cast<std::size_t>(f)].column,
                    "header has \"" + tokens[static_cast<std::size_t>(f)].text + "\" where \"" + ColumnName(f) +
                        "\" belongs");
      }
    }
    if (static_cast<int>(tokens.size()) > kFields) {
      return Fail(line, tokens[kFields].column, "header has an extra column \"" + tokens[kFields].text + "\"");
    }
    return true;
  }

  bool Row(int line, const std::vector<Token>& tokens, bool defence, League* league, int* seen_line) {
    // Must come first: everything below indexes tokens by field without a further check.
    if (static_cast<int>(tokens.size()) != kFields) {
      return Fail(line, 0, "row has " + std::to_string(tokens.size()) + " fields, expected " + std::to_string(kFields));
    }
    float number[kFields] = {};
    for (int f = 0; f < kFields; ++f) {
      // The name is the one field that is not a number; number[2] stays 0 and is not read.
      if (f == 2) continue;
      const Token& t = tokens[static_cast<std::size_t>(f)];
      if (t.quoted || !setup::ParseNumber(t.text, &number[f])) return FailAt(line, t, f, "\"" + t.text + "\" is not a number");
    }
    const Token& rec_token = tokens[0];
    float rec = number[0];
    // Written as a negated range so that a NaN is refused too, and tested before the cast so that
    // the cast stays within int. The cast back then catches fractions: 12.5 becomes 12, which
    // differs.
    if (!(rec >= 1.0f && rec <= 30.0f) || static_cast<float>(static_cast<int>(rec)) != rec) {
      return FailAt(line, rec_token, 0, "\"" + rec_token.text + "\" is not a record number 1 to 30");
    }
    int record = static_cast<int>(rec);
    // Line numbers start at 1, so 0 can stand for a record not yet seen.
    if (seen_line[record - 1] != 0) {
      return FailAt(line, rec_token, 0,
                    "record " + std::to_string(record) + " is given twice (also on line " +
                        std::to_string(seen_line[record - 1]) + ")");
    }
    seen_line[record - 1] = line;
    const setup::LeagueClub& club = setup::ClubOfRecord(record);
    // The league number adds nothing to the data; it is a cross-check that the row was written for
    // the club its record number selects.
    if (number[1] != static_cast<float>(club.league_number)) {
      return FailAt(line, tokens[1], 1,
                    "league number " + tokens[1].text + " does not belong to record " + std::to_string(record) +
                        " (" + club.text + ")");
    }
    const Token& name_token = tokens[2];
    if (!setup::ValidTeamName(name_token.text)) {
      return FailAt(line, name_token, 2,
                    "\"" + screen::Escaped(name_token.text) +
                        "\" is not 3 printable characters without a quote or comma");
    }
    auto& slot = (defence ? league->defence : league->offence)[static_cast<std::size_t>(record - 1)];
    // Relies on the offence section being complete by now, which ParseLeague ensures before it
    // accepts the defence title.
    if (defence && name_token.text != league->offence[static_cast<std::size_t>(record - 1)].name) {
      return FailAt(line, name_token, 2,
                    "\"" + name_token.text + "\" differs from the offence section's \"" +
                        league->offence[static_cast<std::size_t>(record - 1)].name + "\"");
    }
    slot.name = name_token.text;
    setup::TeamFile file = defence ? setup::TeamFile::kDefence : setup::TeamFile::kOffence;
    for (int k = 1; k <= setup::kRatings; ++k) {
      float v = number[k + 2];
      // An item that ItemUsed rules out for this file need only be a number; it is stored without
      // a scale check.
      if (setup::ItemUsed(file, k) && !setup::RatingOnScale(k, v)) {
        return FailAt(line, tokens[static_cast<std::size_t>(k + 2)], k + 2,
                      "value " + tokens[static_cast<std::size_t>(k + 2)].text + " is off its scale " +
                          setup::RatingScaleText(k));
      }
      slot.value[static_cast<std::size_t>(k - 1)] = v;
    }
    return true;
  }

 private:
  std::string source_;
  std::string* error_;
};

}  // namespace

// Rows are written into *league as they are read, so after a false return it may hold part of the
// new text. Callers should use it only on true.
bool ParseLeague(std::string_view text, const std::string& source, League* league, std::string* error) {
  Parser p(source, error);
  enum class Want { kOffenceSection, kOffenceHeader, kOffenceRows, kDefenceHeader, kDefenceRows };
  Want want = Want::kOffenceSection;
  int seen[2][setup::kClubs] = {};
  std::vector<Token> tokens;
  int line = 0;
  // Reports the lowest record without a row. It runs once per section: for offence at the defence
  // title, for defence at the end of the text.
  auto complete = [&](int section, int at_line) {
    for (int r = 1; r <= setup::kClubs; ++r) {
      if (seen[section][r - 1] == 0) {
        return p.Fail(at_line, 0,
                      std::string(section == 0 ? "offence" : "defence") + " section has no row for record " +
                          std::to_string(r) + " (" + setup::ClubOfRecord(r).text + ")");
      }
    }
    return true;
  };
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its newline. A carriage return left by CRLF endings stays in the row,
    // where Split treats it as a blank.
    std::string_view row = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    ++line;
    if (!p.Split(line, row, &tokens)) return false;
    if (tokens.empty()) continue;
    // The quoted test has to precede front(), because a quoted field can be empty.
    bool is_section = tokens.size() == 1 && !tokens[0].quoted && tokens[0].text.front() == '[';
    switch (want) {
      case Want::kOffenceSection:
        if (!is_section || tokens[0].text != "[offence]") {
          return p.Fail(line, tokens[0].column, "expected \"[offence]\", found \"" + tokens[0].text + "\"");
        }
        want = Want::kOffenceHeader;
        break;
      case Want::kOffenceHeader:
      case Want::kDefenceHeader:
        if (!p.Header(line, tokens)) return false;
        want = want == Want::kOffenceHeader ? Want::kOffenceRows : Want::kDefenceRows;
        break;
      case Want::kOffenceRows:
        if (is_section) {
          if (tokens[0].text != "[defence]") {
            return p.Fail(line, tokens[0].column, "expected \"[defence]\", found \"" + tokens[0].text + "\"");
          }
          if (!complete(0, line)) return false;
          want = Want::kDefenceHeader;
        } else if (!p.Row(line, tokens, false, league, seen[0])) {
          return false;
        }
        break;
      case Want::kDefenceRows:
        if (is_section) return p.Fail(line, tokens[0].column, "unexpected section \"" + tokens[0].text + "\"");
        if (!p.Row(line, tokens, true, league, seen[1])) return false;
        break;
    }
  }
  // Only the defence rows are a valid place to stop. A defence header with no rows passes here and
  // is then refused by complete, which names record 1.
  if (want != Want::kDefenceRows) {
    const char* missing = want == Want::kOffenceSection ? "\"[offence]\""
                          : want == Want::kOffenceHeader ? "the offence header"
                          : want == Want::kOffenceRows  ? "\"[defence]\""
                                                        : "the defence header";
    return p.Fail(line, 0, std::string("the text ends before ") + missing);
  }
  return complete(1, line);
}

std::string FormatLeague(const League& league, std::string_view comments) {
  std::string out;
  std::size_t start = 0;
  while (start < comments.size()) {
    std::size_t end = comments.find('\n', start);
    // Setting end to the size makes start pass it and ends the loop. A final newline in the
    // comments adds no extra "#" line.
    if (end == std::string_view::npos) end = comments.size();
    std::string_view c = comments.substr(start, end - start);
    out += c.empty() ? "#\n" : "# " + std::string(c) + "\n";
    start = end + 1;
  }
  // Aligns to the right and never cuts: a field wider than its column is written whole and shifts
  // the rest of its row.
  auto pad = [](const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
  };
  for (int section = 0; section < 2; ++section) {
    const auto& records = section == 0 ? league.offence : league.defence;
    out += section == 0 ? "\n[offence]\n" : "\n[defence]\n";
    std::vector<std::size_t> width(kFields);
    std::string header;
    for (int f = 0; f < kFields; ++f) {
      std::size_t w = ColumnName(f).size();
      // Header and rows share these widths. Rating columns get at least 7 characters so that short
      // headings still leave room for the numbers.
      width[static_cast<std::size_t>(f)] = f < 3 ? w : std::max<std::size_t>(w, 7);
      header += (f ? " " : "") + pad(ColumnName(f), width[static_cast<std::size_t>(f)]);
    }
    out += header + "\n";
    for (const setup::LeagueClub& club : setup::LeagueClubs()) {
      const setup::TeamRecordData& r = records[static_cast<std::size_t>(club.record - 1)];
      // Without the quotes, Split would read a name with a blank in it as two fields and Row would
      // refuse the count.
      std::string name = r.name.find(' ') == std::string::npos ? r.name : "\"" + r.name + "\"";
      std::string row = pad(std::to_string(club.record), width[0]) + " " + pad(std::to_string(club.league_number), width[1]) +
                        " " + pad(name, width[2]);
      for (int k = 1; k <= setup::kRatings; ++k) {
        row += " " + pad(setup::ShortestNumber(r.value[static_cast<std::size_t>(k - 1)]), width[static_cast<std::size_t>(k + 2)]);
      }
      out += row + "\n";
    }
  }
  return out;
}

// The array is already in record order, index 0 being record 1, so the encoded records are simply
// joined with nothing between them.
std::string FileBytes(const std::array<setup::TeamRecordData, setup::kClubs>& records) {
  std::string out;
  for (const setup::TeamRecordData& r : records) {
    setup::RecordBytes b = setup::EncodeRecord(r);
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

}  // namespace league
