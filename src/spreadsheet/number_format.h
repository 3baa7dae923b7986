#pragma once
// Tells from a cell's number format whether its number is a date-time or a duration.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "spreadsheet/cell.h"

namespace tw::spreadsheet {

// The sort of a built-in format (ids 14–22, 27–36, 45–47, 50–58 are dates and times; 46,
// "[h]:mm:ss", is a duration). Other ids answer kNone.
DateSort builtin_format_sort(std::uint32_t id);

// The sort of a format code: a duration when it holds an elapsed-time field ([h], [mm],
// [ss]); a date-time when, outside quoted text, escapes, fills and bracketed sections, it
// holds one of the letters d, m, y, h or s; kNone otherwise ("General", "0.00", "@").
DateSort format_code_sort(std::string_view code);

// The sort of each cell format (xf) of a workbook, from the number format id it uses: the
// workbook's own code for that id when it defines one, else the built-in format.
template <class Id>
std::vector<DateSort> cell_format_sorts(const std::unordered_map<std::uint32_t, std::string>& codes,
                                        const std::vector<Id>& xf_formats) {
  std::vector<DateSort> sorts;
  sorts.reserve(xf_formats.size());
  for (const Id id : xf_formats) {
    const auto it = codes.find(id);
    sorts.push_back(it != codes.end() ? format_code_sort(it->second) : builtin_format_sort(id));
  }
  return sorts;
}

// The sort of cell format `xf`; kNone for a format the workbook doesn't define.
inline DateSort sort_of_cell_format(const std::vector<DateSort>& sorts, std::size_t xf) {
  return xf < sorts.size() ? sorts[xf] : DateSort::kNone;
}

}  // namespace tw::spreadsheet
