#pragma once
// Which cell formats of an Open XML workbook show a fill colour other than white: any
// gradient, and any pattern but "none", "gray125" and a solid white one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/xml_events.h"

namespace tw::spreadsheet {
class Package;
}

namespace tw::sheet_extras {

// One truth value per cell format (the `s` of a cell); an empty table colours nothing.
using ColoredStyles = std::vector<bool>;

// Whether an `fgColor` tag names white: rgb ending "ffffff" (any case), theme 0 without a
// tint (or a tint that reads as zero or not at all), or indexed 1 or 9.
bool is_white_color(const spreadsheet::XmlTag& tag);

// Reads the styles part in one forward pass. An XML error ends the reading and keeps what
// was read before it.
class FillStylesReader : public spreadsheet::XmlHandler {
 public:
  void start(const spreadsheet::XmlTag& tag) override;
  void end(std::string_view name) override;
  ColoredStyles table() const;

 private:
  struct Fill {
    std::optional<std::string> pattern;
    bool gradient = false;
    bool white = false;
  };
  bool in_fills_ = false;
  bool in_cell_formats_ = false;
  bool in_pattern_fill_ = false;
  std::optional<Fill> current_;
  std::vector<bool> fill_colors_;
  std::vector<std::uint64_t> format_fills_;
};

// The coloured style table of a styles part given as a package and its stored name, or the
// empty table when there is none (`part` empty).
ColoredStyles read_fill_styles(spreadsheet::Package* package, const std::optional<std::string>& part);
// The same from an XML text (for tools and tests).
ColoredStyles read_fill_styles_xml(std::string_view xml);

// "+3" and "03" read 3; anything that isn't an optional "+" and digits fitting 64 bits is 0.
std::uint64_t parse_fill_id(std::string_view raw);

}  // namespace tw::sheet_extras
