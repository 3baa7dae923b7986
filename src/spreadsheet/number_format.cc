#include "spreadsheet/number_format.h"

namespace tw::spreadsheet {

DateSort builtin_format_sort(std::uint32_t id) {
  if (id == 46) return DateSort::kDuration;
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || id == 45 || id == 47 || (id >= 50 && id <= 58)) {
    return DateSort::kDateTime;
  }
  return DateSort::kNone;
}

DateSort format_code_sort(std::string_view code) {
  bool date = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    switch (c) {
      case '"': {  // quoted text
        const std::size_t close = code.find('"', i + 1);
        if (close == std::string_view::npos) return date ? DateSort::kDateTime : DateSort::kNone;
        i = close;
        break;
      }
      case '\\':  // an escaped character
      case '_':   // a space as wide as the next character
      case '*':   // the next character repeated to fill
        ++i;
        break;
      case '[': {
        const std::size_t close = code.find(']', i + 1);
        if (close == std::string_view::npos) return date ? DateSort::kDateTime : DateSort::kNone;
        const std::string_view inner = code.substr(i + 1, close - i - 1);
        if (!inner.empty()) {
          const char first = static_cast<char>(inner[0] | 0x20);
          bool elapsed = first == 'h' || first == 'm' || first == 's';
          for (char k : inner) elapsed = elapsed && static_cast<char>(k | 0x20) == first;
          if (elapsed) return DateSort::kDuration;
        }
        i = close;  // colours, conditions and locales
        break;
      }
      default: {
        const char lower = static_cast<char>(c | 0x20);
        if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 's') date = true;
        // "General" has none of these letters, and neither has "E+00".
      }
    }
  }
  return date ? DateSort::kDateTime : DateSort::kNone;
}

}  // namespace tw::spreadsheet
