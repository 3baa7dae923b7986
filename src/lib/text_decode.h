#pragma once
// Turning the bytes of a text file into UTF-8 text, the way the program reads the text files
// a user hands it (CSV exports of spreadsheet programs among them).

#include <string>
#include <string_view>

namespace tw::text {

// Decodes a whole file's bytes:
// - A byte-order mark chooses the encoding and is dropped: EF BB BF gives UTF-8, FF FE
//   UTF-16LE, FE FF UTF-16BE. A second mark right after the first is dropped as well and
//   decides the encoding instead.
// - With a mark, malformed sequences (and an odd last byte of UTF-16) become U+FFFD.
// - Without a mark, valid UTF-8 is taken as it is; anything else is read as windows-1252,
//   where every byte gives a character.
// The answer is always valid UTF-8.
std::string decode_text_file(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The first `max_chars` characters (Unicode code points) of UTF-8 `text`; the whole text when
// it is shorter. Never cuts a character in two.
std::string_view first_chars(std::string_view text, std::size_t max_chars);

}  // namespace tw::text
