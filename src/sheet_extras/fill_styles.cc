/*
 * Turns a styles part into one coloured-or-not flag per cell format. The reader collects two lists
 * in document order, a flag per fill and a fill id per format, and joins them in table(). Its in_
 * flags tell apart elements that share a name but stand in different sections. Both entry points
 * drive the same reader and differ in where the XML comes from.
 */
#include "sheet_extras/fill_styles.h"

#include <charconv>

#include "sheet_extras/xml_access.h"
#include "spreadsheet/package.h"

namespace tw::sheet_extras {
namespace {

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length: 0xC3 starts two bytes, 0xE2 three. A continuation
    // byte in lead position, or 0xC0, 0xC1 and anything above 0xF4, gives 0 and is refused.
    std::size_t n = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// Whether a tint allows theme colour 0 to stay white: no number, or a number equal to 0.
bool tint_keeps_white(std::string_view tint) {
  if (!valid_utf8(tint)) return true;
  std::string_view t = tint;
  // from_chars does not take a leading plus, so it is removed first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double v = 0;
  const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size()) return true;
  // "-0" parses to negative zero, which equals 0.0 and stays white; "-0.1499" does not.
  return v == 0.0;
}

}  // namespace

std::uint64_t parse_fill_id(std::string_view raw) {
  std::string_view s = raw;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return 0;
  for (char c : s) {
    // Checked up front so that "3x" gives 0 rather than 3.
    if (c < '0' || c > '9') return 0;
  }
  std::uint64_t v = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  // Reached by digits too large for 64 bits; they fall back to fill 0 as well.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return 0;
  return v;
}

bool is_white_color(const spreadsheet::XmlTag& tag) {
  // The first attribute present settles the answer, in the order rgb, theme, indexed: a black rgb
  // beside theme 0 is not white. Comparing the last six characters leaves out the alpha, so
  // "00FFFFFF" is white.
  if (const auto rgb = tag.raw_attr("rgb")) {
    if (rgb->size() < 6) return false;
    std::string last(rgb->substr(rgb->size() - 6));
    for (char& c : last) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return last == "ffffff";
  }
  if (const auto theme = tag.raw_attr("theme")) {
    if (*theme != "0") return false;
    const auto tint = tag.raw_attr("tint");
    return !tint || tint_keeps_white(*tint);
  }
  if (const auto indexed = tag.raw_attr("indexed")) return *indexed == "1" || *indexed == "9";
  return false;
}

void FillStylesReader::start(const spreadsheet::XmlTag& tag) {
  const auto local = tag.local();
  if (local == "fills") {
    in_fills_ = true;
  } else if (local == "fill") {
    // A fill still open is dropped without an entry.
    if (in_fills_) current_ = Fill{};
  } else if (local == "patternFill") {
    if (current_) {
      const auto type = tag.raw_attr("patternType");
      current_->pattern = type ? std::optional<std::string>(std::string(*type)) : std::nullopt;
      in_pattern_fill_ = true;
    }
  } else if (local == "fgColor") {
    // A solid fill without an fgColor keeps white at false and so ends up coloured.
    if (current_ && in_pattern_fill_) current_->white = is_white_color(tag);
  } else if (local == "gradientFill") {
    if (current_) current_->gradient = true;
  } else if (local == "cellXfs") {
    in_cell_formats_ = true;
  } else if (local == "xf") {
    // The section check leaves out the xf entries of cellStyleXfs, which would shift the format
    // indexes.
    if (in_cell_formats_) format_fills_.push_back(parse_fill_id(tag.raw_attr("fillId").value_or("")));
  }
}

void FillStylesReader::end(std::string_view name) {
  const auto local = spreadsheet::local_name(name);
  if (local == "fills") {
    in_fills_ = false;
  } else if (local == "fill") {
    if (!current_) return;
    const Fill& f = *current_;
    bool colored;
    if (f.gradient) colored = true;
    else if (!f.pattern) colored = false;
    else if (*f.pattern == "none" || *f.pattern == "gray125") colored = false;
    else if (*f.pattern == "solid") colored = !f.white;
    else colored = true;
    // A fill's position in this list is its id, so an uncoloured or empty fill must be pushed too.
    fill_colors_.push_back(colored);
    current_.reset();
  } else if (local == "patternFill") {
    in_pattern_fill_ = false;
  } else if (local == "cellXfs") {
    in_cell_formats_ = false;
  }
}

ColoredStyles FillStylesReader::table() const {
  ColoredStyles out;
  out.reserve(format_fills_.size());
  // Joined after the pass, so the order of the two sections in the part does not matter. With
  // fills {false, true}, formats on ids 1 and 7 give {true, false}: an id past the end colours
  // nothing.
  for (std::uint64_t fill : format_fills_) out.push_back(fill < fill_colors_.size() && fill_colors_[fill]);
  return out;
}

ColoredStyles read_fill_styles(spreadsheet::Package* package, const std::optional<std::string>& part) {
  if (!package || !part) return {};
  FillStylesReader reader;
  // Errors keep what was read before them.
  (void)spreadsheet::parse_part(*package, *part, reader);
  return reader.table();
}

ColoredStyles read_fill_styles_xml(std::string_view xml) {
  FillStylesReader reader;
  spreadsheet::XmlParser parser(reader);
  parser.feed(xml, true);
  return reader.table();
}

}  // namespace tw::sheet_extras
