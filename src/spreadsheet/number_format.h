#pragma once
// Tells from a cell's number format whether its number is a date-time or a duration.

#include <cstdint>
#include <string_view>

#include "spreadsheet/cell.h"

namespace tw::spreadsheet {

// The sort of a built-in format (ids 14–22, 27–36, 45–47, 50–58 are dates and times; 46,
// "[h]:mm:ss", is a duration). Other ids answer kNone.
DateSort builtin_format_sort(std::uint32_t id);

// The sort of a format code: a duration when it holds an elapsed-time field ([h], [mm],
// [ss]); a date-time when, outside quoted text, escapes, fills and bracketed sections, it
// holds one of the letters d, m, y, h or s; kNone otherwise ("General", "0.00", "@").
DateSort format_code_sort(std::string_view code);

}  // namespace tw::spreadsheet
