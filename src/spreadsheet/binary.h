#pragma once
// Little-endian reading of binary records with bounds checks: a read past the end marks
// the cursor failed and answers zero, so a damaged record can't read outside its bytes.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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
inline void append_utf16le(std::string& out, std::string_view units) {
  for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
    char32_t c = static_cast<unsigned char>(units[i]) | static_cast<unsigned char>(units[i + 1]) << 8;
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < units.size()) {
      const char32_t lo = static_cast<unsigned char>(units[i + 2]) | static_cast<unsigned char>(units[i + 3]) << 8;
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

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

}  // namespace tw::spreadsheet
