/*
 * Runs small styles texts through the reader and compares the resulting table, one flag per cell
 * format. The first test varies a single fill inside a fixed frame; the others cover how formats
 * find their fills, input that breaks off, and the parsing of fill ids on its own.
 */
#include "sheet_extras/fill_styles.h"

#include <gtest/gtest.h>

namespace tw::sheet_extras {
namespace {

// A styles part with one fill of interest (fill 2) and formats on fills 0, 1 and 2.
std::string styles_with_fill(const std::string& fill) {
  // Fills 0 and 1 are uncoloured, so a true flag can come from the inserted fill alone. The
  // argument has to be exactly one fill element, because the third format points at id 2.
  return R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fills count="3">)"
         R"(<fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>)" +
         fill + R"(</fills><cellXfs count="3"><xf fillId="0"/><xf fillId="1"/><xf fillId="2"/></cellXfs></styleSheet>)";
}

struct FillCase {
  const char* fill;
  bool colored;
};

TEST(FillStyles, FillDecisions) {
  // Some rows rest on less obvious rules: "FFF" is too short to be read as white, rgb outranks
  // theme, a pattern other than solid is coloured even with a white foreground, "Solid" is not
  // "solid" because the case counts, a missing patternType is uncoloured, and a prefixed x:fill is
  // matched by its local name.
  const FillCase cases[] = {
      {R"(<fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/></patternFill></fill>)", true},
      {R"(<fill><patternFill patternType="solid"><fgColor rgb="ffFFffFF"/></patternFill></fill>)", false},
      {R"(<fill><patternFill patternType="solid"><fgColor rgb="00FFFFFF"/></patternFill></fill>)", false},
      {R"(<fill><patternFill patternType="solid"><fgColor rgb="FFF"/></patternFill></fill>)", true},
      {R"(<fill><patternFill patternType="solid"><fgColor theme="0"/></patternFill></fill>)", false},
      {R"(<fill><patternFill patternType="solid"><fgColor theme="0" tint="-0.1499"/></patternFill></fill>)", true},
      {R"(<fill><patternFill patternType="solid"><fgColor theme="0" tint="-0"/></patternFill></fill>)", false},
      {R"(<fill><patternFill patternType="solid"><fgColor theme="0" tint="abc"/></patternFill></fill>)", false},
      {R"(<fill><patternFill patternType="solid"><fgColor theme="1"/></patternFill></fill>)", true},
      {R"(<fill><patternFill patternType="solid"><fgColor indexed="9"/></patternFill></fill>)", false},
      {R"(<fill><patternFill patternType="solid"><fgColor indexed="1"/></patternFill></fill>)", false},
      {R"(<fill><patternFill patternType="solid"><fgColor indexed="64"/></patternFill></fill>)", true},
      {R"(<fill><patternFill patternType="solid"><fgColor rgb="FF000000" theme="0"/></patternFill></fill>)", true},
      {R"(<fill><patternFill patternType="solid"/></fill>)", true},
      {R"(<fill><patternFill patternType="solid"><fgColor auto="1"/></patternFill></fill>)", true},
      {R"(<fill><patternFill patternType="darkGrid"><fgColor rgb="FFFFFFFF"/></patternFill></fill>)", true},
      {R"(<fill><patternFill><fgColor rgb="FFFF0000"/></patternFill></fill>)", false},
      {R"(<fill><patternFill patternType="Solid"><fgColor rgb="FFFF0000"/></patternFill></fill>)", true},
      {R"(<fill><gradientFill degree="90"><stop position="0"><color theme="0"/></stop></gradientFill></fill>)", true},
      {R"(<fill><patternFill patternType="solid"><bgColor rgb="FFFF0000"/></patternFill></fill>)", true},
      {R"(<x:fill><x:patternFill patternType="solid"><x:fgColor rgb="FFFFFFFF"/></x:patternFill></x:fill>)", false},
  };
  for (const auto& c : cases) {
    const auto table = read_fill_styles_xml(styles_with_fill(c.fill));
    // Stops the test on a wrong size, since the lines below index the table directly.
    ASSERT_EQ(table.size(), 3u) << c.fill;
    EXPECT_FALSE(table[0]);
    EXPECT_FALSE(table[1]);
    // The fill's text is printed on failure to show which row of the table broke.
    EXPECT_EQ(table[2], c.colored) << c.fill;
  }
}

TEST(FillStyles, FreshWorkbookColoursNothing) {
  const auto table = read_fill_styles_xml(
      R"(<styleSheet><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
      R"(<cellStyleXfs><xf fillId="1"/></cellStyleXfs><cellXfs count="2"><xf fillId="0"/><xf/></cellXfs></styleSheet>)");
  // Two entries and not three: the xf under cellStyleXfs is no cell format. The second format has
  // no fillId and so falls back to fill 0.
  EXPECT_EQ(table, (ColoredStyles{false, false}));
}

TEST(FillStyles, FillIdsAndPlaces) {
  // A self-closing fill keeps its place, so later fill ids still point at the right fills;
  // differential fills outside <fills> never count.
  const auto table = read_fill_styles_xml(
      R"(<styleSheet><fills><fill/><fill><patternFill patternType="solid"/></fill></fills>)"
      R"(<dxfs><dxf><fill><patternFill patternType="solid"/></fill></dxf></dxfs>)"
      R"(<cellXfs><xf fillId="1"/><xf fillId="+1"/><xf fillId="01"/><xf fillId="7"/><xf fillId="abc"/><xf fillId="-1"/><xf/></cellXfs></styleSheet>)");
  // Fill 0 is the empty one and fill 1 the solid one. "1", "+1" and "01" reach fill 1; 7 lies past
  // the two fills; "abc", "-1" and the missing id read as 0. If the dxf fill were counted, the
  // list would be longer but ids 0 and 1 would stay the same.
  EXPECT_EQ(table, (ColoredStyles{true, true, true, false, false, false, false}));
}

TEST(FillStyles, CutOffKeepsWhatWasRead) {
  const auto table = read_fill_styles_xml(
      R"(<styleSheet><fills><fill><patternFill patternType="solid"/></fill></fills><cellXfs><xf fillId="0"/><xf fillId="0"/><xf fillId)");
  // The third xf breaks off inside its tag and yields no format, while the two complete ones
  // remain.
  EXPECT_EQ(table, (ColoredStyles{true, true}));
  // With neither a package nor a part there is nothing to read, which gives an empty table rather
  // than an error.
  EXPECT_TRUE(read_fill_styles(nullptr, std::nullopt).empty());
}

TEST(FillStyles, ParseFillId) {
  EXPECT_EQ(parse_fill_id("3"), 3u);
  EXPECT_EQ(parse_fill_id("+3"), 3u);
  EXPECT_EQ(parse_fill_id("03"), 3u);
  EXPECT_EQ(parse_fill_id(""), 0u);
  // One plus is removed; the second is then not a digit.
  EXPECT_EQ(parse_fill_id("++3"), 0u);
  // The largest 64-bit value still fits, and one more overflows to 0.
  EXPECT_EQ(parse_fill_id("18446744073709551615"), 18446744073709551615ull);
  EXPECT_EQ(parse_fill_id("18446744073709551616"), 0u);
}

}  // namespace
}  // namespace tw::sheet_extras
