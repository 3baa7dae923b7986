/*
 * Turns a Range header and a file size into the bytes to send. The header is cut at the unit and
 * the dash, both sides are read as numbers, and the result is clipped to the file. Syntax that is
 * not understood yields the whole file; only a well-formed range with nothing to send is
 * unsatisfiable.
 */
#include "platform/media_server_range.h"

#include <charconv>
#include <optional>

namespace tw::platform {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Accepts digits only and must use up the whole text, so "5x", "-5" and a value too large for 64
// bits all give nothing.
std::optional<std::uint64_t> number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

ByteRange parse_byte_range(std::string_view header, std::uint64_t size) {
  ByteRange whole;
  header = trim(header);
  constexpr std::string_view kUnit = "bytes=";
  if (header.substr(0, kUnit.size()) != kUnit) return whole;
  std::string_view ranges = trim(header.substr(kUnit.size()));
  if (ranges.find(',') != std::string_view::npos) return whole;
  auto dash = ranges.find('-');
  if (dash == std::string_view::npos) return whole;
  std::string_view a = trim(ranges.substr(0, dash)), b = trim(ranges.substr(dash + 1));

  ByteRange r;
  r.kind = ByteRange::Kind::kPart;
  if (a.empty()) {  // the last n bytes
    auto n = number(b);
    if (!n) return whole;
    if (*n == 0 || size == 0) return ByteRange{ByteRange::Kind::kUnsatisfiable};
    // With size 1000, "-50" gives 950 to 999; "-5000" asks for more than there is and gives 0 to
    // 999.
    r.first = *n >= size ? 0 : size - *n;
    r.last = size - 1;
    return r;
  }
  auto first = number(a);
  if (!first) return whole;
  std::optional<std::uint64_t> last;
  if (!b.empty()) {
    last = number(b);
    // Checked before the size, so a reversed range such as "5-2" is ignored wherever it lies.
    if (!last || *last < *first) return whole;
  }
  // Also catches every start in an empty file, so size - 1 below cannot wrap around.
  if (*first >= size) return ByteRange{ByteRange::Kind::kUnsatisfiable};
  r.first = *first;
  // The end is clipped: "900-5000" of 1000 bytes gives 900 to 999, as does "900-".
  r.last = last && *last < size ? *last : size - 1;
  return r;
}

}  // namespace tw::platform
