#pragma once
// One cell value as the workbook readers deliver it, and its text for the import.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw::spreadsheet {

enum class CellKind : std::uint8_t {
  kEmpty,
  kInteger,
  kNumber,
  kText,
  kBoolean,
  kDateTimeSerial,  // a day count whose number format shows a date, a time or a duration
  kIsoDateTime,     // ISO 8601 text as stored (OpenDocument dates, Open XML "d" cells)
  kIsoDuration,     // ISO 8601 duration text as stored (OpenDocument times)
  kError,
};

// What a date-time serial's number format makes of it.
enum class DateSort : std::uint8_t { kNone, kDateTime, kDuration };

// The workbook's day zero: 1900 (with its phantom 29 February) or 1904.
enum class DateSystem : std::uint8_t { k1900, k1904 };

enum class CellError : std::uint8_t {
  kNull,         // #NULL!
  kDiv0,         // #DIV/0!
  kValue,        // #VALUE!
  kRef,          // #REF!
  kName,         // #NAME?
  kNum,          // #NUM!
  kNA,           // #N/A
  kGettingData,  // #GETTING_DATA
};

// A view of one value: `text` points into the range that produced it.
struct CellValue {
  CellKind kind = CellKind::kEmpty;
  std::int64_t integer = 0;
  double number = 0;  // kNumber, and the day count of kDateTimeSerial
  bool boolean = false;
  std::string_view text;  // kText, kIsoDateTime, kIsoDuration
  DateSort sort = DateSort::kNone;
  DateSystem system = DateSystem::k1900;
  CellError error = CellError::kValue;

  static CellValue of_integer(std::int64_t v) { CellValue c; c.kind = CellKind::kInteger; c.integer = v; return c; }
  static CellValue of_number(double v) { CellValue c; c.kind = CellKind::kNumber; c.number = v; return c; }
  static CellValue of_text(std::string_view v) { CellValue c; c.kind = CellKind::kText; c.text = v; return c; }
  static CellValue of_boolean(bool v) { CellValue c; c.kind = CellKind::kBoolean; c.boolean = v; return c; }
  static CellValue of_serial(double v, DateSort sort, DateSystem system) {
    CellValue c; c.kind = CellKind::kDateTimeSerial; c.number = v; c.sort = sort; c.system = system; return c;
  }
  static CellValue of_error(CellError e) { CellValue c; c.kind = CellKind::kError; c.error = e; return c; }
};

// The calendar date and time of day a serial stands for.
struct DateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  std::int64_t nanosecond = 0;
};

// Converts a day count of `system` to its date and time, rounded to the millisecond (the
// precision the spreadsheet programs keep). The 1900 system counts 1 as 1900-01-01 and
// keeps its phantom 1900-02-29, so serials from 60 on count from 1899-12-30 (60 itself reads
// 1900-02-28). Answers nothing for serials that are negative, not finite or past 9999-12-31.
std::optional<DateTime> serial_to_datetime(double serial, DateSystem system);

// The text the import sees for a value. Pure; never fails.
std::string cell_to_text(const CellValue& value);

// `s` without the Unicode white space at either end: the text of a kText value.
std::string_view trim_unicode(std::string_view s);

// The number rule on its own: rounded to ten decimal places, written without exponent.
std::string number_text(double v);

// "#DIV/0!" and so on; nothing for other texts.
std::optional<CellError> parse_cell_error(std::string_view text);
// The error code byte of the binary formats (0x07 is #DIV/0!, ...); nothing for others.
std::optional<CellError> cell_error_from_code(std::uint8_t code);

}  // namespace tw::spreadsheet
