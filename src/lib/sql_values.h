#pragma once
// How values cross the database bridge: bound values from the interface's JSON onto a
// statement's placeholders, and result rows from a statement into JSON text.

#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"
#include "lib/result.h"

namespace tw::sql {

// The bridge's error for a failed call on `db`: "error returned from database: (code: {}) {}"
// with SQLite's extended result code and message.
Error database_error(sqlite3* db);

// Only null, strings and numbers can be bound; anything else is refused with a sentence
// naming the value's position (from 1) before any statement runs.
Status check_bindable(const Json& values);

// Binds values[offset], values[offset + 1], ... to the statement's parameters 1, 2, ...
// A parameter without a value stays NULL, as SQLite leaves it. Answers the number of
// parameters the statement has. `values` must outlive the statement's run.
std::size_t bind_values(sqlite3_stmt* stmt, const Json& values, std::size_t offset);

// Appends `s` as a JSON string literal. Bytes that are not valid UTF-8 become U+FFFD, so the
// answer is always valid JSON text.
void append_json_string(std::string& out, std::string_view s);

// Writes a statement's rows as JSON objects. Keys are the result's column names in column
// order; when two columns share a name the object has one key, at the first column's place,
// holding the later column's value.
class RowWriter {
 public:
  explicit RowWriter(sqlite3_stmt* stmt);
  // Appends the current row (the statement has just answered SQLITE_ROW).
  Status append_row(std::string& out) const;
  // Appends the current row as an array of every column's value in column order (no names,
  // so columns that share a name are all kept).
  Status append_values(std::string& out) const;

 private:
  Status append_value(std::string& out, int column) const;

  struct Key {
    std::string literal;  // the escaped name with its colon: "name":
    int column;
  };
  sqlite3_stmt* stmt_;
  std::vector<Key> keys_;
};

}  // namespace tw::sql
