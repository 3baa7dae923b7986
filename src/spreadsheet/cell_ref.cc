/*
 * Reads A1-style text into zero-based row and column numbers, taking the letters as base 26 digits
 * worth 1 to 26 and the rest as a decimal row. A range is split at its first colon and its corners
 * are sorted, so "C2:A1" gives the same region as "A1:C2".
 */
#include "spreadsheet/cell_ref.h"

#include <algorithm>

namespace tw::spreadsheet {

std::optional<CellRef> parse_a1(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '$') ++i;
  std::uint64_t col = 0;
  const std::size_t letters = i;
  while (i < s.size()) {
    const char c = s[i];
    if (c >= 'A' && c <= 'Z') col = col * 26 + static_cast<std::uint64_t>(c - 'A' + 1);
    else if (c >= 'a' && c <= 'z') col = col * 26 + static_cast<std::uint64_t>(c - 'a' + 1);
    else break;
    // Tested after each letter, so a long run of letters stops before col can overflow. "XFD"
    // gives (24 * 26 + 6) * 26 + 4 = 16384 and still passes.
    if (col > 16384) return std::nullopt;
    ++i;
  }
  if (i == letters) return std::nullopt;
  if (i < s.size() && s[i] == '$') ++i;
  std::uint64_t row = 0;
  const std::size_t digits = i;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + static_cast<std::uint64_t>(c - '0');
    if (row > 1048576) return std::nullopt;
  }
  if (i == digits || row == 0) return std::nullopt;
  return CellRef{static_cast<std::uint32_t>(row - 1), static_cast<std::uint32_t>(col - 1)};
}

std::optional<RefRegion> parse_a1_range(std::string_view ref) {
  const auto colon = ref.find(':');
  const auto a = parse_a1(ref.substr(0, colon));
  const auto b = colon == std::string_view::npos ? a : parse_a1(ref.substr(colon + 1));
  if (!a || !b) return std::nullopt;
  RefRegion r;
  r.first = {std::min(a->row, b->row), std::min(a->col, b->col)};
  r.last = {std::max(a->row, b->row), std::max(a->col, b->col)};
  return r;
}

}  // namespace tw::spreadsheet
