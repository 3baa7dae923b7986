/*
 * Checks the UTF-8 helpers against raw byte strings: one test measures the character at an offset,
 * the other appends code points and UTF-16 units to a string and compares the bytes.
 */
#include "lib/utf8.h"

#include <gtest/gtest.h>

namespace tw::text {
namespace {

TEST(Utf8, LengthOfTheCharacterAtAPlace) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t at;
    std::size_t length;
  };
  // A length of 0 means that no well-formed character starts at `at`. The zero byte needs an
  // explicit length, since a plain literal would give an empty string.
  const Case cases[] = {
      {"ASCII", "a", 0, 1},
      {"control byte", std::string("\0", 1), 0, 1},
      {"two bytes", "\xC3\xA9", 0, 2},
      {"three bytes", "\xE2\x82\xAC", 0, 3},
      {"four bytes", "\xF0\x9F\x8E\xB5", 0, 4},
      {"after a character", "a\xC3\xA9", 1, 2},
      {"stray continuation byte", "\x80", 0, 0},
      {"overlong two-byte lead", "\xC0\x80", 0, 0},
      {"overlong three bytes", "\xE0\x80\x80", 0, 0},
      {"surrogate", "\xED\xA0\x80", 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"lead byte past F4", "\xF5\x80\x80\x80", 0, 0},
      {"cut at the end", "\xE2\x82", 0, 0},
      {"continuation missing", "\xE2\x41\xAC", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_char_length(c.bytes, c.at), c.length) << c.name;
}

TEST(Utf8, AppendsCodePointsAndUtf16) {
  std::string out;
  for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F3B5'}) append_utf8(out, c);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5");

  struct Case {
    const char* name;
    std::string units;
    bool little_endian;
    std::string text;
  };
  // Row three reads as units D83C and DFB5, so 0x10000 + (0x3C << 10) + 0x3B5 gives U+1F3B5. EF BF
  // BD is U+FFFD, which replaces an unpaired surrogate without swallowing the letter after it.
  // That row's literal is split because "\xD8A" would be read as one longer hex escape.
  const Case cases[] = {
      {"little-endian", std::string("A\0\xAC\x20", 4), true, "A\xE2\x82\xAC"},
      {"big-endian", std::string("\0A\x20\xAC", 4), false, "A\xE2\x82\xAC"},
      {"surrogate pair", "\x3C\xD8\xB5\xDF", true, "\xF0\x9F\x8E\xB5"},
      {"high surrogate then a letter", std::string("\x3C\xD8" "A\0", 4), true, "\xEF\xBF\xBD" "A"},
      {"lone low surrogate", "\xB5\xDF", true, "\xEF\xBF\xBD"},
      {"high surrogate at the end", "\x3C\xD8", true, "\xEF\xBF\xBD"},
      {"odd last byte is left out", std::string("A\0B", 3), true, "A"},
  };
  for (const auto& c : cases) {
    std::string got;
    append_utf16(got, c.units, c.little_endian);
    EXPECT_EQ(got, c.text) << c.name;
  }
}

}  // namespace
}  // namespace tw::text
