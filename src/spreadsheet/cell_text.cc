/*
 * Writes a cell value as the text the import sees, choosing the form by the value's kind. A
 * date-time serial goes on to a duration, a time of day or a date; dates pass through
 * serial_to_datetime, which counts in milliseconds and maps whole days to the calendar, and a
 * finite serial without a date falls back to number_text. Error names and error code bytes are
 * also mapped here. The functions share no state and can be called in any order.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "spreadsheet/cell.h"

namespace tw::spreadsheet {
namespace {

// Days from 1970-01-01 to a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the year before, so a leap day comes last in its year
  // and shifts no other day.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The day within a year that starts in March: 1 March gives 2 / 5 = 0, and 1 April gives (153 +
  // 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  // Division rounds toward zero, so negative day counts are moved down first to land in the
  // 400-year block (146097 days) that holds them.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// round() to a 64-bit integer: not a number gives 0, values beyond the range the bound.
std::int64_t round_to_i64(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  // As a double this bound is 2^63, one past the largest integer, so the test must include
  // equality: casting that value would be undefined.
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Decodes the code point that starts at `i`; answers its length (1 for a stray byte).
std::size_t decode_at(std::string_view s, std::size_t i, char32_t& out) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  // U+FFFD isn't white space, so trimming stops at a broken or cut sequence and its bytes stay in
  // the text.
  if (n == 0 || i + n > s.size()) { out = 0xFFFD; return 1; }
  char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) { out = 0xFFFD; return 1; }
    c = (c << 6) | (cb & 0x3F);
  }
  out = c;
  return n;
}

}  // namespace

std::string_view trim_unicode(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    char32_t c;
    const std::size_t n = decode_at(s, begin, c);
    if (!is_unicode_space(c)) break;
    begin += n;
  }
  std::size_t end = s.size();
  while (end > begin) {
    // Step back to the start of the last code point.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    char32_t c;
    const std::size_t n = decode_at(s, start, c);
    // The code point must end exactly at `end`. Trailing bytes that don't form one whole sequence
    // fail this test and are kept.
    if (start + n != end || !is_unicode_space(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

namespace {

std::string two(std::int64_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(v));
  return buf;
}

std::string duration_text(double days) {
  // Rounding to whole seconds comes before the split, so 59.9 s carries into the minute and reads
  // 1:00, not 0:60.
  std::int64_t s = round_to_i64(days * 86400.0);
  std::string sign;
  if (s < 0) {
    // A negative duration is written as its size behind a minus sign.
    sign = "-";
    // The smallest 64-bit integer has no positive counterpart, so it becomes the largest one
    // instead of overflowing.
    s = s == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -s;
  }
  const std::int64_t h = s / 3600, m = (s % 3600) / 60, sec = s % 60;
  // Hours appear from 3600 s on: 3599 s reads 59:59 and 3600 s reads 1:00:00. They aren't wrapped
  // at 24.
  if (s > 3599) return sign + std::to_string(h) + ":" + two(m) + ":" + two(sec);
  return sign + std::to_string(m) + ":" + two(sec);
}

std::string time_of_day_text(double days) {
  // A value just below 1 can round up to 86400 s, which reads 24:00 rather than starting again at
  // 0:00.
  const std::int64_t s = round_to_i64(days * 86400.0);
  const std::int64_t h = s / 3600, m = (s % 3600) / 60, sec = s % 60;
  if (sec > 0) return std::to_string(h) + ":" + two(m) + ":" + two(sec);
  return std::to_string(h) + ":" + two(m);
}

std::string date_text(double serial, DateSystem system) {
  const auto dt = serial_to_datetime(serial, system);
  if (!dt) return std::isfinite(serial) ? number_text(serial) : std::string();
  char buf[48];
  // Milliseconds count in this test though they are never written: half a second past midnight
  // still brings out a time.
  if (dt->hour == 0 && dt->minute == 0 && dt->second == 0 && dt->nanosecond == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", dt->year, dt->month, dt->day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt->year, dt->month, dt->day,
                  dt->hour, dt->minute, dt->second);
  }
  return buf;
}

}  // namespace

std::optional<DateTime> serial_to_datetime(double serial, DateSystem system) {
  // 9999-12-31 is serial 2,958,465; the bound keeps the millisecond count far from overflow.
  if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0 + 1462) return std::nullopt;
  // Rounding before days and time are split lets floating-point noise carry over properly. 45000.1
  // leaves 8,640,000 ms in the day, exactly 02:24:00.
  const auto ms = static_cast<std::int64_t>(std::llround(serial * 86'400'000.0));
  std::int64_t days = ms / 86'400'000;
  std::int64_t ms_of_day = ms % 86'400'000;
  std::int64_t base;
  if (system == DateSystem::k1904) {
    base = days_from_civil(1904, 1, 1);
  } else {
    // The two bases make 59 and 60 both read 1900-02-28, and 61 read 1900-03-01.
    base = days < 60 ? days_from_civil(1899, 12, 31) : days_from_civil(1899, 12, 30);
  }
  DateTime dt;
  civil_from_days(base + days, dt.year, dt.month, dt.day);
  // The bound on the serial is looser than the calendar's end; this makes the exact cut. In the
  // 1900 system 2958466 falls on 10000-01-01 and is turned away.
  if (dt.year > 9999) return std::nullopt;
  dt.hour = static_cast<int>(ms_of_day / 3'600'000);
  ms_of_day %= 3'600'000;
  dt.minute = static_cast<int>(ms_of_day / 60'000);
  ms_of_day %= 60'000;
  dt.second = static_cast<int>(ms_of_day / 1000);
  dt.nanosecond = (ms_of_day % 1000) * 1'000'000;
  return dt;
}

std::string number_text(double v) {
  if (!std::isfinite(v)) return "";
  // Cuts binary noise: 0.1 + 0.2 comes out as 0.3.
  double x = std::round(v * 1e10) / 1e10;
  // Past about 1.8e298 the product overflows; such a value has no decimals to cut anyway.
  if (!std::isfinite(x)) x = v;
  // Whole numbers below 10^15 fit the integer exactly and need no digit work. Minus zero also
  // leaves here, as "0".
  if (std::fabs(x) < 1e15 && x == std::trunc(x)) return std::to_string(static_cast<std::int64_t>(x));
  // The shortest digits that read back as x, written out without an exponent.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  if (res.ec != std::errc()) return "";
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const auto e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  int exponent = 0;
  // from_chars takes a minus sign but not a plus, so only the plus is skipped.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  std::string out = x < 0 ? "-" : "";
  // 1.5e-07 has digits "15" and a point of -6, so six zeros follow "0." and give 0.00000015.
  // 2.5e+15 has a point of 16, so 14 zeros are added after "25".
  const int point = exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string cell_to_text(const CellValue& value) {
  switch (value.kind) {
    case CellKind::kInteger: return std::to_string(value.integer);
    case CellKind::kNumber: return number_text(value.number);
    case CellKind::kText: return std::string(trim_unicode(value.text));
    case CellKind::kBoolean: return value.boolean ? "TRUE" : "FALSE";
    case CellKind::kDateTimeSerial:
      if (value.sort == DateSort::kDuration) return duration_text(value.number);
      // Below 1 there is no whole day to name, so only the time is written, in either date system.
      // Durations must be taken out before this, or half a day would read 12:00 instead of
      // 12:00:00.
      if (value.number >= 0 && value.number < 1) return time_of_day_text(value.number);
      return date_text(value.number, value.system);
    case CellKind::kIsoDateTime:
    case CellKind::kIsoDuration: return std::string(value.text);
    // An error cell gives the same empty text as an empty cell; callers that need to tell them
    // apart must look at the kind.
    case CellKind::kError:
    case CellKind::kEmpty: return "";
  }
  return "";
}

// The match is exact, including case and surrounding spaces.
std::optional<CellError> parse_cell_error(std::string_view t) {
  if (t == "#NULL!") return CellError::kNull;
  if (t == "#DIV/0!") return CellError::kDiv0;
  if (t == "#VALUE!") return CellError::kValue;
  if (t == "#REF!") return CellError::kRef;
  if (t == "#NAME?") return CellError::kName;
  if (t == "#NUM!") return CellError::kNum;
  if (t == "#N/A") return CellError::kNA;
  if (t == "#GETTING_DATA") return CellError::kGettingData;
  return std::nullopt;
}

std::optional<CellError> cell_error_from_code(std::uint8_t code) {
  switch (code) {
    case 0x00: return CellError::kNull;
    case 0x07: return CellError::kDiv0;
    case 0x0F: return CellError::kValue;
    case 0x17: return CellError::kRef;
    case 0x1D: return CellError::kName;
    case 0x24: return CellError::kNum;
    case 0x2A: return CellError::kNA;
    case 0x2B: return CellError::kGettingData;
    default: return std::nullopt;
  }
}

}  // namespace tw::spreadsheet
