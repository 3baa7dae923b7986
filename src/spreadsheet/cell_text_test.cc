/*
 * Checks the text written for each kind of cell value, the mapping of error names and codes, and
 * the sorting of number formats into plain, date-time and duration. The text cases sit in one
 * table that a parameterized test runs through cell_to_text, one test per row. The format checks
 * use a loop over codes and single calls for the built-in ids.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "spreadsheet/cell.h"
#include "spreadsheet/number_format.h"

namespace tw::spreadsheet {
namespace {

// `what` is printed when a case fails. The value and the expected text only point at their
// characters, so these must outlive the test run, as literals do.
struct TextCase {
  const char* what;
  CellValue value;
  const char* text;
};

CellValue date(double v, DateSystem system = DateSystem::k1900) { return CellValue::of_serial(v, DateSort::kDateTime, system); }
CellValue duration(double v) { return CellValue::of_serial(v, DateSort::kDuration, DateSystem::k1900); }
// CellValue has no maker function for the two ISO kinds, so the fields are set by hand.
CellValue iso(CellKind kind, std::string_view text) {
  CellValue v;
  v.kind = kind;
  v.text = text;
  return v;
}

class CellToText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CellToText, Writes) {
  const auto& c = GetParam();
  EXPECT_EQ(cell_to_text(c.value), c.text) << c.what;
}

const double kInf = std::numeric_limits<double>::infinity();
// 10^300 written out: a 1 and 300 zeros. It stands at namespace scope because its case keeps only
// the c_str() pointer.
const std::string kHuge = "1" + std::string(300, '0');

// Many rows sit on either side of a limit in the code. 999999999999999 takes the integer path and
// 2.5e15 the digit path; 59 and 61 surround the phantom leap day; 3599 s and 3600 s surround the
// point where hours appear. The 1904 row takes 1462 days off 45000 and must reach the same date as
// the 1900 row. A day less 1e-9 is short by under 0.0001 s, so it rounds to 86400 s and reads
// 24:00.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CellToText,
    ::testing::Values(
        TextCase{"integer", CellValue::of_integer(42), "42"},
        TextCase{"negative integer", CellValue::of_integer(-7), "-7"},
        TextCase{"smallest integer", CellValue::of_integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        TextCase{"whole number", CellValue::of_number(3.0), "3"},
        TextCase{"negative whole number", CellValue::of_number(-12.0), "-12"},
        TextCase{"minus zero", CellValue::of_number(-0.0), "0"},
        TextCase{"binary noise", CellValue::of_number(0.1 + 0.2), "0.3"},
        TextCase{"half", CellValue::of_number(-2.5), "-2.5"},
        TextCase{"pi", CellValue::of_number(M_PI), "3.1415926536"},
        TextCase{"ten places", CellValue::of_number(12345.678901234567), "12345.6789012346"},
        TextCase{"below ten places", CellValue::of_number(1.0000000000049), "1"},
        TextCase{"rounds up at ten places", CellValue::of_number(1.00000000006), "1.0000000001"},
        TextCase{"tiny", CellValue::of_number(0.00000000004), "0"},
        TextCase{"largest integer form", CellValue::of_number(999999999999999.0), "999999999999999"},
        TextCase{"positional form at 10^15", CellValue::of_number(2.5e15), "2500000000000000"},
        TextCase{"10^20 written out", CellValue::of_number(1e20), "100000000000000000000"},
        TextCase{"huge stays a number", CellValue::of_number(1e300), kHuge.c_str()},
        TextCase{"infinity", CellValue::of_number(kInf), ""},
        TextCase{"not a number", CellValue::of_number(std::nan("")), ""},
        TextCase{"text trimmed", CellValue::of_text("  Rock \n"), "Rock"},
        TextCase{"inner breaks stay", CellValue::of_text("a\nb  c"), "a\nb  c"},
        TextCase{"unicode spaces", CellValue::of_text("\xC2\xA0\xE3\x80\x80Jazz\xE2\x80\x83"), "Jazz"},
        TextCase{"only spaces", CellValue::of_text("   "), ""},
        TextCase{"true", CellValue::of_boolean(true), "TRUE"},
        TextCase{"false", CellValue::of_boolean(false), "FALSE"},
        TextCase{"error", CellValue::of_error(CellError::kDiv0), ""},
        TextCase{"empty", CellValue{}, ""},
        TextCase{"iso date untouched", iso(CellKind::kIsoDateTime, " 2024-01-02T03:04:05 "), " 2024-01-02T03:04:05 "},
        TextCase{"iso duration untouched", iso(CellKind::kIsoDuration, "PT01H30M00S"), "PT01H30M00S"},
        TextCase{"date 1900", date(45000.0), "2023-03-15"},
        TextCase{"date and time 1900", date(45000.5), "2023-03-15 12:00:00"},
        TextCase{"date 1904", date(45000.0 - 1462, DateSystem::k1904), "2023-03-15"},
        TextCase{"date and time 1904", date(0.0 + 1.25, DateSystem::k1904), "1904-01-02 06:00:00"},
        TextCase{"first day 1900", date(1.0), "1900-01-01"},
        TextCase{"before the phantom leap day", date(59.0), "1900-02-28"},
        TextCase{"after the phantom leap day", date(61.0), "1900-03-01"},
        TextCase{"time noise doesn't show", date(45000.1), "2023-03-15 02:24:00"},
        TextCase{"negative serial is a number", date(-3.5), "-3.5"},
        TextCase{"serial past 9999", date(3e6), "3000000"},
        TextCase{"serial not finite", date(kInf), ""},
        TextCase{"midnight as time of day", date(0.0), "0:00"},
        TextCase{"quarter day", date(0.25), "6:00"},
        TextCase{"evening", date(0.75), "18:00"},
        TextCase{"a second past noon", date(0.5 + 1.0 / 86400), "12:00:01"},
        TextCase{"rounds to a whole day", date(1.0 - 1e-9), "24:00"},
        TextCase{"duration half day", duration(0.5), "12:00:00"},
        TextCase{"duration zero", duration(0.0), "0:00"},
        TextCase{"duration past a day", duration(1.5), "36:00:00"},
        TextCase{"duration 65 s", duration(65.0 / 86400), "1:05"},
        TextCase{"duration one hour", duration(3600.0 / 86400), "1:00:00"},
        TextCase{"duration under an hour", duration(3599.0 / 86400), "59:59"},
        TextCase{"negative duration", duration(-65.0 / 86400), "-1:05"}));

// The names must match whole, so "DIV" without its marks gives nothing, and neither does a code
// byte outside the table.
TEST(CellError, TextsAndCodes) {
  EXPECT_EQ(parse_cell_error("#DIV/0!"), CellError::kDiv0);
  EXPECT_EQ(parse_cell_error("#N/A"), CellError::kNA);
  EXPECT_FALSE(parse_cell_error("DIV"));
  EXPECT_EQ(cell_error_from_code(0x17), CellError::kRef);
  EXPECT_FALSE(cell_error_from_code(0x99));
}

struct FormatCase {
  const char* code;
  DateSort sort;
};

TEST(NumberFormat, CustomCodes) {
  // The plain codes include letters that could pass for date parts: the d of "days" in quotes, an
  // escaped m and the d of the colour [Red]. The date codes cover both letter cases, a locale tag
  // and a second section. Hours, minutes or seconds in brackets must turn a time into a duration.
  const FormatCase cases[] = {
      {"General", DateSort::kNone},
      {"0.00", DateSort::kNone},
      {"0.00E+00", DateSort::kNone},
      {"#,##0 \"days\"", DateSort::kNone},
      {"0.0 \\m", DateSort::kNone},
      {"[Red]-0.00", DateSort::kNone},
      {"@", DateSort::kNone},
      {"yyyy-mm-dd", DateSort::kDateTime},
      {"[$-409]m/d/yy h:mm AM/PM;@", DateSort::kDateTime},
      {"hh:mm", DateSort::kDateTime},
      {"DD.MM.YYYY", DateSort::kDateTime},
      {"[h]:mm:ss", DateSort::kDuration},
      {"[mm]:ss", DateSort::kDuration},
      {"[ss].0", DateSort::kDuration},
  };
  // The code is printed on failure, since all rows share this one test.
  for (const auto& c : cases) EXPECT_EQ(format_code_sort(c.code), c.sort) << c.code;
}

// Ids 45 and 46 are neighbours with different answers, so a check that treats them as one range of
// times fails here. Ids 0 and 49 must not be taken for dates, or plain values would be written as
// calendar text.
TEST(NumberFormat, BuiltIns) {
  EXPECT_EQ(builtin_format_sort(0), DateSort::kNone);
  EXPECT_EQ(builtin_format_sort(14), DateSort::kDateTime);
  EXPECT_EQ(builtin_format_sort(22), DateSort::kDateTime);
  EXPECT_EQ(builtin_format_sort(45), DateSort::kDateTime);
  EXPECT_EQ(builtin_format_sort(46), DateSort::kDuration);
  EXPECT_EQ(builtin_format_sort(49), DateSort::kNone);
}

}  // namespace
}  // namespace tw::spreadsheet
