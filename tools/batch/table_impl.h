// The template bodies of table.h.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace batch {

namespace table_detail {

// One step of a JSON path: a member name, and the array index that follows it (-1: none).
struct Step {
  std::string key;
  int index = -1;
};

// Splits at dots and takes an optional bracketed number from each part: "a.b[2]" becomes {"a", -1}
// and {"b", 2}. Tree and ReadJson both walk these steps, so the written and the read layout follow
// one rule.
inline std::vector<Step> Steps(const std::string& path) {
  std::vector<Step> out;
  std::size_t from = 0;
  // The test is <= because the last part sets from to size + 1. For "a.b" from goes 0, 2, 4, and 4
  // > 3 ends the loop.
  while (from <= path.size()) {
    std::size_t dot = path.find('.', from);
    if (dot == std::string::npos) dot = path.size();
    std::string part = path.substr(from, dot - from);
    Step s;
    const std::size_t bracket = part.find('[');
    if (bracket != std::string::npos) {
      // atoi stops at the closing bracket. It must run before the resize, which cuts the digits
      // off the part.
      s.index = std::atoi(part.c_str() + bracket + 1);
      part.resize(bracket);
    }
    s.key = part;
    out.push_back(s);
    from = dot + 1;
  }
  return out;
}

}  // namespace table_detail

// Gives one item more than there are commas: "a,,b" has three items, a trailing comma adds an
// empty last one, and an empty line is one empty item. Quotes have no special meaning.
inline std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = line.find(',', from);
    out.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return out;
    from = comma + 1;
  }
}

// Fix: a value is read whole as its kind or the row is refused ("abc" counted as 0, "nan" was
// summed, a seed past 2^63 was clamped, and a JSON 1e300 in a count was undefined behaviour).
template <typename T>
T ReadWhole(const std::string& text) {
  long long v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  constexpr bool flag = std::is_same_v<T, bool>;
  constexpr long long lo = flag ? 0 : static_cast<long long>(std::numeric_limits<T>::min());
  constexpr long long hi = flag ? 1 : static_cast<long long>(std::numeric_limits<T>::max());
  // The end pointer test refuses trailing characters, as in "12x". The range is compared in long
  // long before the cast: for an 8-bit signed T, "300" parses well but exceeds 127 and is refused
  // instead of wrapping.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi) {
    throw FieldRefused{"\"" + text.substr(0, 40) + "\" is not a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi)};
  }
  return static_cast<T>(v);
}

template <typename T>
T ReadFinite(const std::string& text) {
  T v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars accepts "inf" and "nan" as numbers, so they need the isfinite test. Text too large
  // for T comes back as an error code.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) {
    throw FieldRefused{"\"" + text.substr(0, 40) + "\" is not a finite number"};
  }
  return v;
}

template <typename Row>
std::string Table<Row>::CsvHeader() const {
  std::string out;
  for (const Field& f : fields_) out += (out.empty() ? "" : ",") + f.name;
  return out + "\n";
}

template <typename Row>
std::string Table<Row>::CsvLine(const Row& row) const {
  std::string out;
  for (const Field& f : fields_) {
    if (!out.empty()) out += ',';
    out += f.get(row);
  }
  return out + "\n";
}

// Merges the field paths into one tree on the first call and keeps it in tree_; later calls return
// that copy, so the fields must be complete before the first JSON line is written. Paths with a
// common start share nodes: "a.x" and "a.y" become one node "a" with two kids.
template <typename Row>
const typename Table<Row>::Node& Table<Row>::Tree() const {
  if (!tree_.empty()) return tree_.front();
  tree_.emplace_back();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    Node* at = &tree_.front();
    for (const table_detail::Step& s : table_detail::Steps(fields_[i].path)) {
      auto member = std::find_if(at->kids.begin(), at->kids.end(), [&](const Node& n) { return n.key == s.key; });
      if (member == at->kids.end()) {
        at->kids.push_back(Node{s.key, false, -1, {}});
        // push_back may move the kids and leave the old iterator dangling, so it is taken again.
        member = at->kids.end() - 1;
      }
      at = &*member;
      if (s.index >= 0) {
        at->array = true;
        // Array elements come in index order.
        if (static_cast<std::size_t>(s.index) >= at->kids.size()) at->kids.resize(static_cast<std::size_t>(s.index) + 1);
        at = &at->kids[static_cast<std::size_t>(s.index)];
      }
    }
    // The node where the path ends carries the field's index, which makes WriteNode print a value
    // there instead of descending.
    at->field = static_cast<int>(i);
  }
  return tree_.front();
}

template <typename Row>
void Table<Row>::WriteNode(const Node& node, const Row& row, std::string& out) const {
  if (node.field >= 0) {
    const Field& f = fields_[static_cast<std::size_t>(node.field)];
    const std::string v = f.get(row);
    // Text goes through the JSON library for its quotes and escapes. Numbers are pasted in just as
    // the getter wrote them.
    if (f.kind == Kind::kText) out += nlohmann::json(v).dump();
    else if (f.kind == Kind::kFlag) out += v == "0" ? "false" : "true";
    else out += v;
    return;
  }
  out += node.array ? '[' : '{';
  for (std::size_t i = 0; i < node.kids.size(); ++i) {
    if (i) out += ',';
    if (!node.array) out += "\"" + node.kids[i].key + "\":";
    WriteNode(node.kids[i], row, out);
  }
  out += node.array ? ']' : '}';
}

template <typename Row>
std::string Table<Row>::JsonLine(const Row& row) const {
  std::string out;
  WriteNode(Tree(), row, out);
  return out + "\n";
}

// Maps each header position to a field index, with -1 for an unknown name. With fields x, y the
// header "y,z,x" gives {1, -1, 0}.
template <typename Row>
std::vector<int> Table<Row>::Columns(const std::vector<std::string>& header) const {
  std::vector<int> out;
  for (const std::string& name : header) {
    auto f = std::find_if(fields_.begin(), fields_.end(), [&](const Field& x) { return x.name == name; });
    out.push_back(f == fields_.end() ? -1 : static_cast<int>(f - fields_.begin()));
  }
  return out;
}

template <typename Row>
bool Table<Row>::ReadCsv(const std::string& line, const std::vector<int>& columns, Row* row, std::string* error) const {
  const std::vector<std::string> items = SplitCsv(line);
  if (items.size() != columns.size()) {
    *error = std::to_string(items.size()) + " items, the header has " + std::to_string(columns.size());
    return false;
  }
  *row = Row{};
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Columns with unknown names are skipped, so a file may carry extra ones.
    if (columns[i] < 0) continue;
    const Field& f = fields_[static_cast<std::size_t>(columns[i])];
    try {
      f.set(*row, items[i]);
    } catch (const FieldRefused& refused) {
      *error = "column " + f.name + ": " + refused.why;
      return false;
    }
  }
  return true;
}

// Names the first field that has no column or more than one. ReadCsv doesn't notice either case:
// an absent field keeps its Row{} value and a doubled one takes the later item.
template <typename Row>
std::string Table<Row>::Lacks(const std::vector<int>& columns) const {
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    if (std::count(columns.begin(), columns.end(), static_cast<int>(f)) != 1) return fields_[f].name;
  }
  return "";
}

template <typename Row>
bool Table<Row>::ReadJson(const std::string& line, Row* row, std::string* error) const {
  // The last argument turns parse exceptions off; bad text yields a discarded value instead.
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *error = "not a JSON object";
    return false;
  }
  // Filled apart from *row, which is replaced once all fields are accepted. A refused line leaves
  // the caller's row as it was.
  Row r{};
  for (const Field& f : fields_) {
    const nlohmann::json* at = &j;
    for (const table_detail::Step& s : table_detail::Steps(f.path)) {
      // Once a step finds nothing, at stays null through the remaining steps and the field is
      // reported as missing.
      if (at != nullptr && at->is_object() && at->contains(s.key)) at = &(*at)[s.key];
      else at = nullptr;
      if (at != nullptr && s.index >= 0) {
        at = at->is_array() && static_cast<std::size_t>(s.index) < at->size() ? &(*at)[static_cast<std::size_t>(s.index)]
                                                                             : nullptr;
      }
    }
    const bool fits = at != nullptr && (f.kind == Kind::kText   ? at->is_string()
                                        : f.kind == Kind::kFlag ? at->is_boolean()
                                                                : at->is_number());
    if (!fits) {
      *error = (at == nullptr ? "no " : "the wrong kind of value at ") + f.path;
      return false;
    }
    try {
      // Each value is turned back into text, flags as "1" or "0", so JSON goes through the same
      // setters as CSV.
      f.set(r, f.kind == Kind::kText ? at->get<std::string>() : f.kind == Kind::kFlag ? (at->get<bool>() ? "1" : "0") : at->dump());
    } catch (const FieldRefused& refused) {
      *error = "item " + f.path + ": " + refused.why;
      return false;
    }
  }
  *row = std::move(r);
  return true;
}

}  // namespace batch
