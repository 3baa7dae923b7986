/*
 * Turns JSON values into SQLite bindings and result rows into JSON text appended straight to the
 * caller's string, with no JSON tree built in between. check_bindable comes before bind_values,
 * which reports no error and would bind a boolean or an array as NULL. For output, a RowWriter
 * escapes the column names once, then writes each row the statement stands on by picking a writer
 * from the value's storage class. Column names and text values share one escaper.
 */
#include "lib/sql_values.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tw::sql {
namespace {

std::string_view kind_of(const Json& v) {
  switch (v.type()) {
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::binary: return "binary data";
    default: return "an unknown value";
  }
}

// Length of the well-formed UTF-8 sequence starting at `p`, or 0 when it is malformed
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8_length(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = *p;
  const std::size_t left = static_cast<std::size_t>(end - p);
  auto cont = [&](std::size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
  // Leads C0 and C1 fall through to 0, since they could only start overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (left < 3 || !cont(1) || !cont(2)) return 0;
    // The second byte alone decides here: E0 80..9F would be overlong, and ED A0..BF would be a
    // surrogate.
    if (c == 0xE0 && p[1] < 0xA0) return 0;
    if (c == 0xED && p[1] > 0x9F) return 0;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xF0 && p[1] < 0x90) return 0;
    if (c == 0xF4 && p[1] > 0x8F) return 0;
    return 4;
  }
  return 0;
}

void append_integer(std::string& out, std::int64_t v) {
  // Room enough: the longest 64-bit value has 19 digits and a sign.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

void append_real(std::string& out, double v) {
  // JSON has no infinities or NaN; SQLite can hold them (1e999), so they cross as null.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  // Without a precision, to_chars gives the shortest digits that read back as the same double, so
  // 0.1 stays 0.1 and 1.0 comes out as 1.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

// Writes the bytes as decimal numbers without leading zeros: 205 gives 2, then 20 % 10 = 0, then
// 5. With size 0 the pointer is never read, so it may be null.
void append_blob(std::string& out, const unsigned char* bytes, int size) {
  out.push_back('[');
  for (int i = 0; i < size; ++i) {
    if (i) out.push_back(',');
    const unsigned b = bytes[i];
    if (b >= 100) out.push_back(static_cast<char>('0' + b / 100));
    if (b >= 10) out.push_back(static_cast<char>('0' + b / 10 % 10));
    out.push_back(static_cast<char>('0' + b % 10));
  }
  out.push_back(']');
}

}  // namespace

// Both code and message are read from the connection's latest call, so ask before another call on
// `db` replaces them.
Error database_error(sqlite3* db) {
  return fail("error returned from database: (code: " + std::to_string(sqlite3_extended_errcode(db)) +
              ") " + sqlite3_errmsg(db));
}

Status check_bindable(const Json& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Json& v = values[i];
    if (v.is_null() || v.is_string() || v.is_number()) continue;
    return fail("cannot bind value " + std::to_string(i + 1) + " of the query: " +
                std::string(kind_of(v)) + " is not null, a string or a number");
  }
  return {};
}

std::size_t bind_values(sqlite3_stmt* stmt, const Json& values, std::size_t offset) {
  // This is the largest parameter index, not a tally of placeholders: a statement holding only ?3
  // counts 3 and so takes up three values.
  const int count = sqlite3_bind_parameter_count(stmt);
  for (int i = 1; i <= count; ++i) {
    const std::size_t at = offset + static_cast<std::size_t>(i) - 1;
    if (at >= values.size()) break;
    const Json& v = values[at];
    switch (v.type()) {
      case Json::value_t::string: {
        const auto& s = v.get_ref<const std::string&>();
        // SQLITE_STATIC makes SQLite keep this pointer instead of copying, which is why `values`
        // has to stay unchanged as well as alive.
        sqlite3_bind_text64(stmt, i, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
      }
      case Json::value_t::number_integer: sqlite3_bind_int64(stmt, i, v.get<std::int64_t>()); break;
      case Json::value_t::number_unsigned: {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          sqlite3_bind_int64(stmt, i, static_cast<std::int64_t>(u));
        } else {
          // Above 2^63 - 1 a cast to int64 would turn negative; a double keeps the size but rounds
          // the low digits.
          sqlite3_bind_double(stmt, i, static_cast<double>(u));
        }
        break;
      }
      case Json::value_t::number_float: sqlite3_bind_double(stmt, i, v.get<double>()); break;
      default: sqlite3_bind_null(stmt, i); break;
    }
  }
  // The full count is returned even when the values ran out, so a caller can add it to `offset`
  // for the next statement.
  return static_cast<std::size_t>(count);
}

// Copies unescaped stretches in one go: `run` marks where the pending stretch starts, and flush
// must come before any replacement is written, or the output would be out of order.
void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  const auto* run = p;  // start of the bytes not yet copied
  auto flush = [&] { out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run)); };
  while (p < end) {
    const unsigned char c = *p;
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++p;
      continue;
    }
    if (c >= 0x80) {
      if (std::size_t n = utf8_length(p, end)) {
        p += n;
        continue;
      }
      flush();
      // Only one byte is skipped per replacement, so a cut sequence such as E2 82 before a quote
      // gives two U+FFFD.
      out += "\xEF\xBF\xBD";
      run = ++p;
      continue;
    }
    flush();
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
    run = ++p;
  }
  flush();
  out.push_back('"');
}

// Columns a, b, a give two keys: a reading column 2 and b reading column 1.
RowWriter::RowWriter(sqlite3_stmt* stmt) : stmt_(stmt) {
  const int columns = sqlite3_column_count(stmt);
  std::vector<std::string> names;
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    std::string n = name ? name : "";
    bool seen = false;
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (names[k] == n) {
        keys_[k].column = i;  // the later column's value, at the first column's place
        seen = true;
        break;
      }
    }
    if (seen) continue;
    std::string literal;
    append_json_string(literal, n);
    literal.push_back(':');
    keys_.push_back({std::move(literal), i});
    names.push_back(std::move(n));
  }
}

// On an error `out` keeps the part of the object already written, so the caller has to discard it.
Status RowWriter::append_row(std::string& out) const {
  out.push_back('{');
  bool first = true;
  for (const auto& key : keys_) {
    if (!first) out.push_back(',');
    first = false;
    out += key.literal;
    if (auto st = append_value(out, key.column); !st) return st;
  }
  out.push_back('}');
  return {};
}

Status RowWriter::append_values(std::string& out) const {
  out.push_back('[');
  const int columns = sqlite3_column_count(stmt_);
  for (int i = 0; i < columns; ++i) {
    if (i) out.push_back(',');
    if (auto st = append_value(out, i); !st) return st;
  }
  out.push_back(']');
  return {};
}

Status RowWriter::append_value(std::string& out, int i) const {
  switch (const int type = sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: out += "null"; break;
    case SQLITE_INTEGER: append_integer(out, sqlite3_column_int64(stmt_, i)); break;
    case SQLITE_FLOAT: append_real(out, sqlite3_column_double(stmt_, i)); break;
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
      // The size is asked for after the text, because sqlite3_column_text may convert the value to
      // UTF-8 and change its length. Using it also keeps text that contains NUL bytes whole.
      const int size = sqlite3_column_bytes(stmt_, i);
      append_json_string(out, std::string_view(text ? text : "", static_cast<std::size_t>(size)));
      break;
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, i));
      append_blob(out, bytes, sqlite3_column_bytes(stmt_, i));
      break;
    }
    default: return fail("unsupported datatype: " + std::to_string(type));
  }
  return {};
}

}  // namespace tw::sql
