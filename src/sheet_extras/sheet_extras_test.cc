/*
 * Most tests here build a small spreadsheet package on disk, read it back through
 * read_sheet_extras by sheet name and compare the link and colour counts. The fixture supplies two
 * ways to build it: from sheet XML with the shared styles, or from a bare list of parts when the
 * package layout itself is under test. The last tests skip the package and call the reference
 * parser, the formula memo and the colour tally directly, where the order of calls matters because
 * each call changes the state the next one sees.
 */
#include "sheet_extras/sheet_extras.h"

#include <gtest/gtest.h>

#include "spreadsheet/testing/fixtures.h"
#include "testing/testing.h"

namespace tw::sheet_extras {
namespace {

namespace fx = spreadsheet::fixtures;

// Cell format 1 is coloured (a solid yellow fill); formats 0, 2 and 3 are not, format 3 is.
constexpr std::string_view kStyles =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fills count="3">)"
    R"(<fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>)"
    R"(<fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/></patternFill></fill></fills>)"
    R"(<cellXfs count="4"><xf fillId="0"/><xf fillId="2"/><xf fillId="0"/><xf fillId="2"/></cellXfs></styleSheet>)";

// GoogleTest makes a new fixture object for each test, so the directory and the counter start
// afresh. The counter goes into the file names so that a test writing several packages doesn't
// overwrite an earlier one.
class SheetExtrasTest : public ::testing::Test {
 protected:
  // Sheet data and what follows it are passed separately because hyperlinks stand outside the
  // rows. The name must already be escaped for XML, as in "A &amp; B".
  std::string write(const std::string& sheet_data, const std::string& after = "", const std::string& name = "Sheet1") {
    fx::XlsxBook book;
    book.styles = std::string(kStyles);
    book.sheets = {{name, fx::worksheet(sheet_data, after)}};
    const auto path = (dir_ / ("b" + std::to_string(++n_) + ".xlsx")).string();
    fx::write_xlsx(path, book);
    return path;
  }
  // Gives a test control over part names and over which parts are left out, which write() can't
  // do.
  std::string write_entries(const fx::Entries& entries) {
    const auto path = (dir_ / ("e" + std::to_string(++n_) + ".xlsx")).string();
    fx::write_zip(path, entries);
    return path;
  }
  // Uses EXPECT because ASSERT needs a function returning void. A failed read answers 999 for both
  // counts, which no case expects, so the caller's comparison fails too and no empty optional is
  // dereferenced.
  SheetExtras counts(const std::string& sheet_data, const std::string& after = "") {
    const auto r = read_sheet_extras(write(sheet_data, after), "Sheet1");
    EXPECT_TRUE(r);
    return r.value_or(SheetExtras{999, 999});
  }
  testing::TempDir dir_;
  int n_ = 0;
};

// A hand-made package: the given parts plus a sheet with one HYPERLINK formula.
const std::string kLinkSheet = fx::worksheet(R"(<row r="1"><c r="A1"><f>HYPERLINK("https://a.example","a")</f></c></row>)");

TEST_F(SheetExtrasTest, FindsTheWorkbookPart) {
  const std::string wb = R"(<workbook xmlns:r="x"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)";
  const std::string rels = R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
  // No "_rels/.rels": the usual place.
  auto a = read_sheet_extras(write_entries({{"xl/workbook.xml", wb}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", kLinkSheet}}), "S");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->links, 1u);
  // An absolute target, and a workbook at the package root with its parts beside it.
  const std::string root_rels = R"(<Relationships><Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/workbook.xml"/></Relationships>)";
  // With the workbook at the root the base folder is empty, so the same relative target that gave
  // xl/worksheets/sheet1.xml above now gives worksheets/sheet1.xml.
  auto b = read_sheet_extras(write_entries({{"_rels/.rels", root_rels}, {"workbook.xml", wb}, {"_rels/workbook.xml.rels", rels},
                                            {"worksheets/sheet1.xml", kLinkSheet}, {"styles.xml", std::string(kStyles)}}), "S");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->links, 1u);
  // The strict form's relationship type doesn't count: the pass falls back to xl/workbook.xml.
  const std::string strict = R"(<Relationships><Relationship Id="r" Type="http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument" Target="book.xml"/></Relationships>)";
  // The package has no xl/workbook.xml, so the fallback finds nothing and the whole read answers
  // nothing, even though book.xml and its sheet are complete.
  auto c = read_sheet_extras(write_entries({{"_rels/.rels", strict}, {"book.xml", wb}, {"_rels/book.xml.rels", rels}, {"worksheets/sheet1.xml", kLinkSheet}}), "S");
  EXPECT_FALSE(c);
}

TEST_F(SheetExtrasTest, PartNamesIgnoreCaseAndTargetsResolve) {
  const std::string wb = R"(<workbook xmlns:r="x"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)";
  // Each spelling must lead to the entry xl/worksheets/sheet1.xml. The first differs from it only
  // in the capital S; in the third, ".." drops the base folder "xl" and the target names it again.
  for (const char* target : {"worksheets/Sheet1.xml", "worksheets/./sheet1.xml", "../xl/worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml"}) {
    const std::string rels = std::string(R"(<Relationships><Relationship Id="rId1" Target=")") + target + R"("/></Relationships>)";
    auto r = read_sheet_extras(write_entries({{"xl/workbook.xml", wb}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", kLinkSheet}}), "S");
    ASSERT_TRUE(r) << target;
    EXPECT_EQ(r->links, 1u) << target;
  }
}

TEST(ResolvePartPath, Segments) {
  EXPECT_EQ(resolve_part_path("xl/", "worksheets/./sheet1.xml"), "xl/worksheets/sheet1.xml");
  EXPECT_EQ(resolve_part_path("xl/", "../xl/worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
  EXPECT_EQ(resolve_part_path("xl/", "/xl/worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
  // Going up from the root has no effect and the empty segment between the slashes is dropped,
  // which leaves a/b.xml.
  EXPECT_EQ(resolve_part_path("", "../../a//b.xml"), "a/b.xml");
  EXPECT_EQ(resolve_part_path("", "xl/workbook.xml"), "xl/workbook.xml");
}

TEST_F(SheetExtrasTest, SheetNamesAreUnescapedAndCaseSensitive) {
  const auto path = write(R"(<row r="1"><c r="A1"><f>HYPERLINK("x")</f></c></row>)", "", "A &amp; B");
  auto r = read_sheet_extras(path, "A & B");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->links, 1u);
  // Unlike part names, sheet names must match in case.
  EXPECT_FALSE(read_sheet_extras(write("", "", "Sheet1"), "sheet1"));
}

// A failed read has to be distinguishable from a sheet with no links and no colours, so these
// cases expect an empty optional and not zero counts.
TEST_F(SheetExtrasTest, NothingWhenSomethingIsMissing) {
  const auto path = write(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
  EXPECT_FALSE(read_sheet_extras(path, "Other"));
  testing::write_file(dir_ / "plain.xlsx", "not a zip");
  EXPECT_FALSE(read_sheet_extras((dir_ / "plain.xlsx").string(), "Sheet1"));
  EXPECT_FALSE(read_sheet_extras((dir_ / "absent.xlsx").string(), "Sheet1"));
  // Both sheets give the same relationship id, S as r:id and T as a plain id. For T the
  // relationship and the part both exist, so the missing prefix alone makes the lookup fail.
  const std::string wb = R"(<workbook xmlns:r="x"><sheets><sheet name="S" r:id="rId1"/><sheet name="T" id="rId1"/></sheets></workbook>)";
  const std::string rels = R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
  EXPECT_FALSE(read_sheet_extras(write_entries({{"xl/workbook.xml", wb}, {"xl/_rels/workbook.xml.rels", rels}}), "S"));  // no sheet part
  EXPECT_FALSE(read_sheet_extras(write_entries({{"xl/workbook.xml", wb}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", kLinkSheet}}), "T"));  // unprefixed id
}

// One row of the link table: a label printed on failure, the rows, the XML after them and the
// expected count.
struct LinkCase {
  const char* what;
  const char* sheet_data;
  const char* after;
  std::uint64_t links;
};

TEST_F(SheetExtrasTest, Links) {
  // Formulas are matched as written: the parenthesis must follow the word directly, and a
  // character reference inside the word hides it. In a shared group only the first cell has the
  // text; the nine others give just the group number and take its answer, making 10. A1:C2 is 3
  // columns by 2 rows, so 6 in either direction. A range of 100,000 cells is still expanded, so A5
  // merges into it; at 100,001 the range is only added up, and A5 counts again for 100,002.
  const LinkCase cases[] = {
      {"formula", R"(<row r="1"><c r="A1" t="str"><f>HYPERLINK("https://x.example","label")</f><v>label</v></c></row>)", "", 1},
      {"lower case", R"(<row r="1"><c r="A1"><f>hyperlink("https://x.example")</f></c></row>)", "", 1},
      {"space before parenthesis", R"(<row r="1"><c r="A1"><f>HYPERLINK ("https://x.example")</f></c></row>)", "", 0},
      {"reference inside the word", R"(<row r="1"><c r="A1"><f>HYPER&#76;INK("https://x.example")</f></c></row>)", "", 0},
      {"web address as value", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>https://x.example</t></is></c></row>)", "", 0},
      {"shared group", R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A10" si="0">HYPERLINK(B1)</f></c></row>)"
                       R"(<row r="2"><c r="A2"><f t="shared" si="0"/></c></row><row r="3"><c r="A3"><f t="shared" si="0"/></c></row>)"
                       R"(<row r="4"><c r="A4"><f t="shared" si="0"/></c></row><row r="5"><c r="A5"><f t="shared" si="0"/></c></row>)"
                       R"(<row r="6"><c r="A6"><f t="shared" si="0"/></c></row><row r="7"><c r="A7"><f t="shared" si="0"/></c></row>)"
                       R"(<row r="8"><c r="A8"><f t="shared" si="0"/></c></row><row r="9"><c r="A9"><f t="shared" si="0"/></c></row>)"
                       R"(<row r="10"><c r="A10"><f t="shared" si="0"/></c></row>)", "", 10},
      {"unknown group", R"(<row r="1"><c r="A1"><f t="shared" si="7"/></c></row>)", "", 0},
      {"one cell", "", R"(<hyperlinks><hyperlink ref="A1" r:id="x"/></hyperlinks>)", 1},
      {"a range", "", R"(<hyperlinks><hyperlink ref="A1:C2"/></hyperlinks>)", 6},
      {"a range written backwards", "", R"(<hyperlinks><hyperlink ref="C2:A1"/></hyperlinks>)", 6},
      {"whole column", "", R"(<hyperlinks><hyperlink ref="A:A"/></hyperlinks>)", 0},
      {"outside hyperlinks", "", R"(<hyperlink ref="A1"/>)", 0},
      {"merged into the set", "", R"(<hyperlinks><hyperlink ref="A1:A100000"/><hyperlink ref="A5"/></hyperlinks>)", 100000},
      {"large range by arithmetic", "", R"(<hyperlinks><hyperlink ref="A1:A100001"/><hyperlink ref="A5"/></hyperlinks>)", 100002},
      {"range and formula count once", R"(<row r="1"><c r="A1"><f>HYPERLINK("x")</f></c></row>)",
       R"(<hyperlinks><hyperlink ref="A1"/></hyperlinks>)", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(counts(c.sheet_data, c.after).links, c.links) << c.what;
}

TEST_F(SheetExtrasTest, ExpansionIsBoundedOverAllRanges) {
  // Twenty ranges of 100,000 cells fill the bound; the five after it are counted plainly.
  std::string links = "<hyperlinks>";
  // Repeating one range shows which way it was counted: expanded copies collapse into the same
  // 100,000 cells, while a copy counted by arithmetic adds its full size.
  for (int i = 0; i < 25; ++i) links += R"(<hyperlink ref="A1:A100000"/>)";
  links += "</hyperlinks>";
  // 20 times 100,000 reaches kMaxExpandedTotal exactly, so the total is 100,000 merged cells plus
  // 500,000. Without the bound it would be 100,000.
  EXPECT_EQ(counts("", links).links, 100000u + 5u * 100000u);
}

TEST_F(SheetExtrasTest, ColouredCellsInsideTheValueBox) {
  // Values in B2 (coloured) and D5; coloured empty cells at C3 (inside), E3, C6 and C1.
  const auto box = counts(
      R"(<row r="1"><c r="C1" s="1"/></row>)"
      R"(<row r="2"><c r="B2" s="1"><v>1</v></c></row>)"
      R"(<row r="3"><c r="C3" s="1"/><c r="E3" s="1"/></row>)"
      R"(<row r="5"><c r="D5"><v>2</v></c></row>)"
      R"(<row r="6"><c r="C6" s="1"/></row>)");
  // The box spans rows 2 to 5 and columns B to D. B2 and C3 lie in it; E3 is to the right, C6
  // below and C1 above.
  EXPECT_EQ(box.colored, 2u);
  // With no value in the sheet there is no box, so coloured cells count for nothing.
  EXPECT_EQ(counts(R"(<row r="1"><c r="A1" s="1"/><c r="B1" s="1"/></row>)").colored, 0u);
  // A formula makes the cell a value even without a stored result.
  EXPECT_EQ(counts(R"(<row r="1"><c r="A1" s="1"><f>1+1</f></c></row>)").colored, 1u);
  // "03" is format 3; thirteen digits and "+3" are format 0.
  EXPECT_EQ(counts(R"(<row r="1"><c r="A1" s="03"><v>1</v></c><c r="B1" s="0000000000003"><v>1</v></c><c r="C1" s="+3"><v>1</v></c></row>)").colored, 1u);
  // White space is a value and so is an empty CDATA section; an empty <v/> isn't, so B1
  // counts as a coloured cell without a value inside the box.
  EXPECT_EQ(counts(R"(<row r="1"><c r="A1" s="1"><v> </v></c><c r="B1" s="1"><v/></c><c r="C1" s="1" t="inlineStr"><is><t><![CDATA[]]></t></is></c></row>)").colored, 3u);
  EXPECT_EQ(counts(R"(<row r="1"><c r="A1" s="1"><v/></c></row>)").colored, 0u);
}

TEST_F(SheetExtrasTest, CellsAndRowsWithoutReferences) {
  // Cells take the next columns; a row without r follows the previous row.
  const auto r = counts(
      R"(<row r="5"><c r="C5"><v>1</v></c><c><f>HYPERLINK("x")</f></c></row>)"
      R"(<row><c/><c/><c><f>HYPERLINK("y")</f></c></row>)",
      R"(<hyperlinks><hyperlink ref="D5"/><hyperlink ref="C6"/></hyperlinks>)");
  // The second cell follows C5 and becomes D5; the row without a number becomes row 6, where the
  // third cell is C6. The hyperlinks name the same two cells, so a wrongly placed formula would
  // raise the count above 2.
  EXPECT_EQ(r.links, 2u);  // D5 and C6, each counted once
}

TEST_F(SheetExtrasTest, XmlErrors) {
  // The link in row 1 is read before the mismatched end tag, yet no partial count comes back.
  EXPECT_FALSE(read_sheet_extras(write(R"(<row r="1"><c r="A1"><f>HYPERLINK("x")</f></c></row><row><c></row>)"), "Sheet1"));
  // A broken styles part keeps the formats read before the break.
  fx::XlsxBook book;
  // Fill 0 is solid and format 1 points to it; both are complete before the unclosed element
  // breaks the part.
  book.styles = R"(<styleSheet><fills><fill><patternFill patternType="solid"/></fill></fills><cellXfs><xf fillId="0"/><xf fillId="0"/></cellXfs><oops></styleSheet>)";
  book.sheets = {{"S", fx::worksheet(R"(<row r="1"><c r="A1" s="1"><v>1</v></c></row>)")}};
  fx::write_xlsx(dir_ / "styles.xlsx", book);
  auto r = read_sheet_extras((dir_ / "styles.xlsx").string(), "S");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->colored, 1u);
}

TEST(SheetExtrasParts, CellRefs) {
  EXPECT_EQ(parse_cell_ref("A1"), (CellPosition{0, 0}));
  EXPECT_EQ(parse_cell_ref("$B$7"), (CellPosition{6, 1}));
  // Letters are read in base 26 with A as 1, in either case: "aa" is 26 + 1 = 27, so zero-based
  // column 26.
  EXPECT_EQ(parse_cell_ref("aa10"), (CellPosition{9, 26}));
  EXPECT_EQ(parse_cell_ref("B+7"), (CellPosition{6, 1}));
  EXPECT_FALSE(parse_cell_ref("A"));
  EXPECT_FALSE(parse_cell_ref("7"));
  EXPECT_FALSE(parse_cell_ref("A0"));
  EXPECT_FALSE(parse_cell_ref("A1x"));
  // This row is 2^32, one more than 32 bits hold; the eight letters below overflow the column in
  // the same way.
  EXPECT_FALSE(parse_cell_ref("A4294967296"));
  EXPECT_FALSE(parse_cell_ref("ZZZZZZZZ1"));
}

TEST(SheetExtrasParts, FormulaMemo) {
  // All calls below share this memo, so their order matters.
  FormulaMemo memo;
  EXPECT_TRUE(formula_has_link("=HYPERLINK(A1)", std::string("0"), memo));
  // Blank text counts as no formula, so the answer stored for group "0" is used.
  EXPECT_TRUE(formula_has_link(" \t", std::string("0"), memo));
  EXPECT_FALSE(formula_has_link("", std::nullopt, memo));
  // Text of its own is judged afresh and overwrites the group's answer, which the next call then
  // sees.
  EXPECT_FALSE(formula_has_link("SUM(A1)", std::string("0"), memo));
  EXPECT_FALSE(formula_has_link("", std::string("0"), memo));  // replaced by the later answer
  EXPECT_FALSE(mentions_hyperlink("hyperlink"));
  EXPECT_TRUE(mentions_hyperlink("HyPeRlInK("));
}

TEST(SheetExtrasParts, CloseRow) {
  ColorTally t;
  t.pending = {3};
  close_row(t);  // before any value row: a tail that never counts
  t.row_has_value = true;
  // Columns 2 and 3 both lie within this span, so the row alone decides what counts below.
  t.value_span = std::pair<std::uint32_t, std::uint32_t>{0, 5};
  close_row(t);
  t.pending = {2};
  close_row(t);  // a tail after a value row
  EXPECT_EQ(t.colored(), 0u);
  // Has to be set again because closing a row clears it.
  t.row_has_value = true;
  close_row(t);  // a later value row takes the tail inside
  EXPECT_EQ(t.colored(), 1u);
}

}  // namespace
}  // namespace tw::sheet_extras
