#pragma once
// Little-endian reading of binary records with bounds checks: a read past the end marks
// the cursor failed and answers zero, so a damaged record can't read outside its bytes.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lib/utf8.h"
#include "spreadsheet/workbook.h"

namespace tw::spreadsheet {

class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : b_(bytes) {}
  bool ok() const { return ok_; }
  std::size_t left() const { return ok_ ? b_.size() - at_ : 0; }
  std::size_t at() const { return at_; }
  void skip(std::size_t n) {
    if (n > left()) { ok_ = false; return; }
    at_ += n;
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
  double f64() {
    const std::uint64_t bits = take(8);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  std::string_view bytes(std::size_t n) {
    if (n > left()) { ok_ = false; return {}; }
    const auto out = b_.substr(at_, n);
    at_ += n;
    return out;
  }

 private:
  std::uint64_t take(std::size_t n) {
    if (n > left()) { ok_ = false; return 0; }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
    at_ += n;
    return v;
  }
  std::string_view b_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// UTF-16LE code units to UTF-8; lone surrogates become U+FFFD.
inline void append_utf16le(std::string& out, std::string_view units) { text::append_utf16(out, units, true); }

// The double an RK number stands for (a 30-bit integer or the top of a double, either
// possibly hundredths). Sets `integer` when it is a whole 30-bit integer.
inline double rk_value(std::uint32_t rk, bool& integer) {
  double v;
  integer = false;
  if (rk & 2) {
    const std::int32_t i = static_cast<std::int32_t>(rk) >> 2;
    v = static_cast<double>(i);
    integer = (rk & 1) == 0;
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, 8);
  }
  if (rk & 1) v /= 100.0;
  return v;
}

// Adds the cell of an RK number: a whole number without a date format as an integer,
// anything else as a number of its format's sort.
inline Status add_rk_cell(Range::Builder& builder, std::uint32_t row, std::uint32_t col, std::uint32_t rk, DateSort sort) {
  bool integer;
  const double v = rk_value(rk, integer);
  return integer && sort == DateSort::kNone ? builder.add_integer(row, col, static_cast<std::int64_t>(v))
                                            : builder.add_number(row, col, v, sort);
}

}  // namespace tw::spreadsheet
