// A small JSON reader for the play log: one object a line, numbers, strings, null, true,
// false, arrays and objects. Header-only so the batch tool and the whole-game tests share it.
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// Turns one text into a tree of values and lets checks read it without testing for presence first.
// JsonParser walks the text by recursive descent: Value looks at one character and hands over to
// the reader for that kind, and arrays and objects call Value again for their contents. The
// readers share one cursor and one error text, and a false return passes straight up to Parse. On
// the reading side a missing field, an index out of range or a wrong kind gives a null value,
// which F turns into NaN, so lookups can be chained.
struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // String: the value; Number: the text as written
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  bool IsNull() const { return kind == Kind::Null; }
  // A field written as null counts as absent here, just like a missing key.
  bool Has(const std::string& key) const {
    auto it = fields.find(key);
    return it != fields.end() && !it->second.IsNull();
  }
  // The field, or a null value when it is absent.
  const Json& operator[](const std::string& key) const {
    // Static, so the returned reference stays valid after the call.
    static const Json null;
    auto it = fields.find(key);
    return it == fields.end() ? null : it->second;
  }
  const Json& operator[](std::size_t i) const {
    static const Json null;
    return i < items.size() ? items[i] : null;
  }
  // A number field as a float (NaN when absent or not a number).
  float F() const { return kind == Kind::Number ? std::strtof(text.c_str(), nullptr) : std::nanf(""); }
  float F(const std::string& key) const { return (*this)[key].F(); }
  // TeamScore / TeamStats style [[team 1 ...],[team 2 ...]], 1-based (team, k).
  float Cell(const std::string& key, int team, int k) const {
    // Cell("TeamScore", 2, 7) reads items[1][6] of that field. A team or k of 0 wraps to a huge
    // index and so ends as NaN.
    return (*this)[key][static_cast<std::size_t>(team - 1)][static_cast<std::size_t>(k - 1)].F();
  }
};

class JsonParser {
 public:
  // The text is viewed, not copied, so it must outlive the parser. The cursor is not rewound, so
  // each parser serves for one Parse.
  explicit JsonParser(std::string_view text) : s_(text) {}

  // Parses one value filling the whole text (blanks around it allowed); nullopt with an error.
  std::optional<Json> Parse(std::string* error) {
    Json v;
    SkipBlanks();
    if (!Value(v, 0)) {
      if (error) *error = error_ + " at byte " + std::to_string(pos_);
      return std::nullopt;
    }
    SkipBlanks();
    // Value stops right after what it read, so leftovers show up only here: "{} x" fails at byte
    // 3.
    if (pos_ != s_.size()) {
      if (error) *error = "text after the value at byte " + std::to_string(pos_);
      return std::nullopt;
    }
    return v;
  }

 private:
  // Returns false so that a reader can record the reason and give up in one statement; Parse adds
  // the cursor position.
  bool Fail(const char* what) {
    error_ = what;
    return false;
  }
  void SkipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n')) {
      ++pos_;
    }
  }
  bool Literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return Fail("unknown word");
    pos_ += word.size();
    return true;
  }
  bool Value(Json& v, int depth) {
    // Bounds the recursion, and so the stack, on deeply nested input; the outermost value has
    // depth 0.
    if (depth > 64) return Fail("nested too deeply");
    if (pos_ >= s_.size()) return Fail("value missing");
    char c = s_[pos_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v.kind = Json::Kind::String;
      return String(v.text);
    }
    // Kind is left alone, as callers pass a fresh Json whose kind is already Null.
    if (c == 'n') return Literal("null");
    if (c == 't') {
      v.kind = Json::Kind::Bool;
      v.boolean = true;
      return Literal("true");
    }
    if (c == 'f') {
      v.kind = Json::Kind::Bool;
      return Literal("false");
    }
    return Number(v);
  }
  bool Number(Json& v) {
    std::size_t start = pos_;
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    std::size_t digits = pos_;
    // Takes a loose run of number characters and leaves the judging to strtod: "1-2" is collected
    // whole, strtod stops after the 1, and the end check below rejects it.
    while (pos_ < s_.size() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.' || s_[pos_] == 'e' ||
                                s_[pos_] == 'E' || s_[pos_] == '+' || s_[pos_] == '-')) {
      ++pos_;
    }
    if (pos_ == digits) return Fail("not a value");
    v.kind = Json::Kind::Number;
    v.text = std::string(s_.substr(start, pos_ - start));
    char* end = nullptr;
    v.number = std::strtod(v.text.c_str(), &end);
    if (end != v.text.c_str() + v.text.size()) return Fail("bad number");
    return true;
  }
  bool String(std::string& out) {
    ++pos_;  // opening quote
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) break;
      char e = s_[pos_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (pos_ + 4 > s_.size()) return Fail("short \\u escape");
          unsigned code = static_cast<unsigned>(std::strtoul(std::string(s_.substr(pos_, 4)).c_str(), nullptr, 16));
          pos_ += 4;
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        // Covers the escaped quote, backslash and slash; an unknown escape keeps its letter.
        default: out += e; break;
      }
    }
    return Fail("string not closed");
  }
  bool Array(Json& v, int depth) {
    v.kind = Json::Kind::Array;
    ++pos_;
    SkipBlanks();
    // The empty array is settled before the loop because the loop demands a value each time round,
    // which also makes "[1,]" fail.
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipBlanks();
      v.items.emplace_back();
      if (!Value(v.items.back(), depth + 1)) return false;
      SkipBlanks();
      if (pos_ >= s_.size()) return Fail("array not closed");
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return Fail("expected , or ]");
    }
  }
  bool Object(Json& v, int depth) {
    v.kind = Json::Kind::Object;
    ++pos_;
    SkipBlanks();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipBlanks();
      if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("expected a field name");
      std::string key;
      if (!String(key)) return false;
      SkipBlanks();
      if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("expected :");
      ++pos_;
      SkipBlanks();
      Json value;
      if (!Value(value, depth + 1)) return false;
      // A repeated key overwrites the earlier value, so the last one wins.
      v.fields[key] = std::move(value);
      SkipBlanks();
      if (pos_ >= s_.size()) return Fail("object not closed");
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return Fail("expected , or }");
    }
  }

  std::string_view s_;
  // Next unread byte; readers test it against the size before looking at a character.
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace batch
