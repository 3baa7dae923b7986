#pragma once
// The links-and-colours pass of an Open XML sheet: a second, independent read of the
// sheet's XML that counts the cells carrying a link (a hyperlink range or a HYPERLINK
// formula) and the coloured cells, which the grid of texts loses. It never fails a read:
// whatever goes wrong answers nothing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tw::spreadsheet {
class Package;
}

namespace tw::sheet_extras {

struct SheetExtras {
  std::uint64_t links = 0;
  std::uint64_t colored = 0;
};

// Hyperlink ranges above this many cells are counted by arithmetic, never expanded.
inline constexpr std::uint64_t kMaxExpandedRange = 100'000;
// Nor does the pass expand more than this many cells over all ranges of a sheet: past it,
// ranges are counted by arithmetic too, so a sheet of many mid-sized ranges stays cheap.
inline constexpr std::uint64_t kMaxExpandedTotal = 2'000'000;
// Linked cells kept for merging; further ones are counted without it.
inline constexpr std::uint64_t kMaxLinkedCells = 5'000'000;

// Zero-based (row, column).
struct CellPosition {
  std::uint32_t row = 0, col = 0;
  bool operator==(const CellPosition&) const = default;
};

std::optional<SheetExtras> read_sheet_extras(const std::string& path, const std::string& sheet);

std::string resolve_part_path(std::string_view base_folder, std::string_view target);

std::optional<CellPosition> parse_cell_ref(std::string_view bytes);
bool mentions_hyperlink(std::string_view bytes);
using FormulaMemo = std::unordered_map<std::string, bool>;
bool formula_has_link(std::string_view formula, const std::optional<std::string>& shared_group, FormulaMemo& memo);

// Counts coloured cells row by row, keeping only a count per column for rows without values.
struct ColorTally {
  std::vector<std::uint32_t> pending;
  std::map<std::uint32_t, std::uint64_t> inside_counts;
  std::map<std::uint32_t, std::uint64_t> tail_counts;
  std::uint64_t colored_values = 0;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> value_span;
  bool seen_value_row = false;
  bool row_has_value = false;

  std::uint64_t colored() const;
};
void close_row(ColorTally& tally);

}  // namespace tw::sheet_extras
