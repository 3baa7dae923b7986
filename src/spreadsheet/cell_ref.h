#pragma once
// "B7", "$B$7" → (row 6, column 1).

#include <cstdint>
#include <optional>
#include <string_view>

namespace tw::spreadsheet {

struct CellRef {
  std::uint32_t row = 0, col = 0;
};

// A1-style reference, letters in either case and "$" marks allowed; nothing for anything
// else, or when a part passes the sheet limits of 16,384 columns and 1,048,576 rows.
std::optional<CellRef> parse_a1(std::string_view ref);

// "A1:C2" (or one reference) as an ordered region.
struct RefRegion {
  CellRef first, last;
};
std::optional<RefRegion> parse_a1_range(std::string_view ref);

}  // namespace tw::spreadsheet
