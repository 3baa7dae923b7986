#include "lib/text_decode.h"

#include <cstdint>
#include <optional>

#include "lib/utf8.h"

namespace tw::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

enum class Encoding { kUtf8, kUtf16Le, kUtf16Be };

// Reads one UTF-8 character at `i`. On a malformed sequence answers nothing and moves `i`
// past its maximal valid prefix (at least one byte), so each such prefix stands for one
// U+FFFD, as browsers decode.
std::optional<char32_t> next_utf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i++);
  if (b < 0x80) return b;
  int needed;
  unsigned char lower = 0x80, upper = 0xBF;
  char32_t cp;
  if (b >= 0xC2 && b <= 0xDF) {
    needed = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    needed = 2;
    cp = b & 0x0F;
    if (b == 0xE0) lower = 0xA0;  // overlong
    if (b == 0xED) upper = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    needed = 3;
    cp = b & 0x07;
    if (b == 0xF0) lower = 0x90;  // overlong
    if (b == 0xF4) upper = 0x8F;  // past U+10FFFF
  } else {
    return std::nullopt;
  }
  for (int k = 0; k < needed; ++k) {
    if (i >= s.size() || byte(i) < lower || byte(i) > upper) return std::nullopt;
    cp = (cp << 6) | (byte(i) & 0x3F);
    lower = 0x80;
    upper = 0xBF;
    ++i;
  }
  return cp;
}

void decode_utf8(std::string_view s, std::string& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    append_utf8(out, next_utf8(s, i).value_or(kReplacement));
  }
}

void decode_utf16(std::string_view s, bool little_endian, std::string& out) {
  append_utf16(out, s, little_endian);
  if (s.size() % 2 != 0) append_utf8(out, kReplacement);  // odd last byte
}

// windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined (81, 8D, 8F,
// 90, 9D) give the control characters of the same value, as browsers decode them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void decode_windows_1252(std::string_view s, std::string& out) {
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    append_utf8(out, b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : b);
  }
}

// The encoding a byte-order mark at the start of `s` names, and the mark's length.
std::optional<std::pair<Encoding, std::size_t>> byte_order_mark(std::string_view s) {
  if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF") return std::pair{Encoding::kUtf8, 3};
  if (s.size() >= 2 && s.substr(0, 2) == "\xFF\xFE") return std::pair{Encoding::kUtf16Le, 2};
  if (s.size() >= 2 && s.substr(0, 2) == "\xFE\xFF") return std::pair{Encoding::kUtf16Be, 2};
  return std::nullopt;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (!next_utf8(bytes, i)) return false;
  }
  return true;
}

std::string decode_text_file(std::string_view bytes) {
  std::string out;
  auto mark = byte_order_mark(bytes);
  if (!mark) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    out.reserve(bytes.size() * 2);
    decode_windows_1252(bytes, out);
    return out;
  }
  bytes.remove_prefix(mark->second);
  if (auto second = byte_order_mark(bytes)) {
    mark = second;
    bytes.remove_prefix(mark->second);
  }
  out.reserve(bytes.size() * 2);
  switch (mark->first) {
    case Encoding::kUtf8: decode_utf8(bytes, out); break;
    case Encoding::kUtf16Le: decode_utf16(bytes, true, out); break;
    case Encoding::kUtf16Be: decode_utf16(bytes, false, out); break;
  }
  return out;
}

std::string_view first_chars(std::string_view text, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each character starts at a byte that is not a continuation byte (10xxxxxx).
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == max_chars) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

}  // namespace tw::text
