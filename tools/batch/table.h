// A row of figures written as CSV and as JSON lines and read back from either, driven by one
// list of fields: each field has its CSV column name, its place in the JSON object (a dotted
// path, "visitor.stats.rushes", "field_goals.u30[0]") and how its value is written and read.
// Adding a column is adding one field; the header, both writers and both readers follow.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace batch {

// What a field's reader throws for a value that is not whole as its kind ("abc" or "1.5" for
// a count, "nan" for a figure): the row is refused, never read as 0.
struct FieldRefused {
  std::string why;
};

template <typename Row>
class Table {
 public:
  // How the JSON form writes a value: a number as the CSV writes it, a quoted text, or a
  // flag written 0/1 in CSV and false/true in JSON.
  enum class Kind { kNumber, kText, kFlag };
  struct Field {
    std::string name, path;
    Kind kind;
    std::function<std::string(const Row&)> get;
    std::function<void(Row&, const std::string&)> set;
  };

  void Add(std::string name, std::string path, Kind kind, std::function<std::string(const Row&)> get,
           std::function<void(Row&, const std::string&)> set) {
    fields_.push_back({std::move(name), std::move(path), kind, std::move(get), std::move(set)});
    tree_.clear();
  }
  const std::vector<Field>& fields() const { return fields_; }

  std::string CsvHeader() const;
  std::string CsvLine(const Row& row) const;
  std::string JsonLine(const Row& row) const;

  // Where each column of a CSV header goes: the field index, -1 for a column this table does
  // not know (it is skipped).
  std::vector<int> Columns(const std::vector<std::string>& header) const;
  // The first field a CSV header lacks or holds twice ("" when each is there once): a row read
  // without one of its columns would count that field as 0.
  std::string Lacks(const std::vector<int>& columns) const;
  // A CSV line (after its header) or a JSON line into *row; false with *error, which names
  // the column or the JSON path of a value its field refuses.
  bool ReadCsv(const std::string& line, const std::vector<int>& columns, Row* row, std::string* error) const;
  bool ReadJson(const std::string& line, Row* row, std::string* error) const;

 private:
  // The JSON object's shape, made once from the paths in field order: an object member or
  // array element, holding a field's value (field >= 0) or more members.
  struct Node {
    std::string key;  // empty for an array element
    bool array = false;
    int field = -1;
    std::vector<Node> kids;
  };
  const Node& Tree() const;
  void WriteNode(const Node& node, const Row& row, std::string& out) const;

  std::vector<Field> fields_;
  mutable std::vector<Node> tree_;  // one root
};

// Splits a CSV line at its commas (the rows hold no quoted items).
std::vector<std::string> SplitCsv(const std::string& line);

// A field's value read whole as its kind, or FieldRefused: a whole number in T's range (0 or
// 1 for a flag), a finite number. The readers of the match rows and the drive rows alike.
template <typename T>
T ReadWhole(const std::string& text);
template <typename T>
T ReadFinite(const std::string& text);

}  // namespace batch

#include "tools/batch/table_impl.h"
