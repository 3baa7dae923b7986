/*
 * Turns raw XML bytes into text in two steps: invalid UTF-8 is repaired first, then references are
 * resolved, all of them or none. Attribute values can also be fetched untouched, for comparison as
 * written.
 */
#include "sheet_extras/xml_access.h"

#include <charconv>

#include "lib/utf8.h"

namespace tw::sheet_extras {
namespace {

// Valid UTF-8, each bad byte replaced by U+FFFD.
std::string decode_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = text::utf8_char_length(s, i);
    // Skipping a single byte keeps a valid character that follows directly.
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

// Answers nothing at the first reference it can't resolve, such as a bare "&" with no semicolon
// after it.
std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      out.push_back(s[i++]);
      continue;
    }
    const auto semi = s.find(';', i);
    if (semi == std::string_view::npos) return std::nullopt;
    const std::string_view name = s.substr(i + 1, semi - i - 1);
    if (name == "amp") out.push_back('&');
    else if (name == "lt") out.push_back('<');
    else if (name == "gt") out.push_back('>');
    else if (name == "quot") out.push_back('"');
    else if (name == "apos") out.push_back('\'');
    else if (name.size() >= 2 && name[0] == '#') {
      // Only a small x marks hexadecimal: "&#x41;" gives "A", while "&#X41;" fails as a decimal
      // number.
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t code = 0;
      const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // from_chars stops quietly at a foreign character, so the end is checked too; "&#65a;" is
      // refused.
      if (digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size()) return std::nullopt;
      // Zero, surrogates and values beyond Unicode are refused.
      if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
      text::append_utf8(out, code);
    } else {
      return std::nullopt;
    }
    i = semi + 1;
  }
  return out;
}

}  // namespace

std::optional<std::string> xml_attr(const XmlTag& tag, std::string_view name) {
  const auto v = tag.raw_attr(name);
  if (!v) return std::nullopt;
  return std::string(*v);
}

std::string xml_unescape_text(std::string_view bytes) {
  std::string decoded = decode_lossy(bytes);
  auto unescaped = unescape(decoded);
  // One bad reference leaves the others unresolved as well: "&amp; &x;" comes back unchanged.
  return unescaped ? std::move(*unescaped) : decoded;
}

std::string xml_attr_text(std::string_view raw_value) { return xml_unescape_text(raw_value); }

}  // namespace tw::sheet_extras
