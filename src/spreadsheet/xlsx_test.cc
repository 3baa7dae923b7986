/*
 * Builds small workbooks in a temporary directory, opens them through the public functions and
 * compares cells, positions, kinds and exact error sentences. The usual path runs from an XlsxBook
 * description through write and open to worksheet_range, with text_at giving a cell as displayed
 * text. Where a description can't express the case, a test edits the package entries and zips them
 * itself, or reads the Package directly. Two tests touch no file. open_xlsx reports errors bare,
 * while open_workbook puts "Xlsx error: " in front, and both forms are checked.
 */
#include <gtest/gtest.h>

#include "spreadsheet/package.h"
#include "spreadsheet/testing/fixtures.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/xml_events.h"
#include "testing/testing.h"

namespace tw::spreadsheet {
namespace {

using fixtures::worksheet;
using fixtures::XlsxBook;
using fixtures::XlsxSheet;

class Xlsx : public ::testing::Test {
 protected:
  // A second workbook in the same test needs its own name, or it takes the path of the first.
  std::filesystem::path write(const XlsxBook& book, const char* name = "book.xlsx") {
    const auto path = dir_ / name;
    fixtures::write_xlsx(path, book);
    return path;
  }
  std::unique_ptr<Workbook> open(const std::filesystem::path& path) {
    auto wb = open_xlsx(path);
    // EXPECT records the failure and carries on, so the caller gets a null pointer back and should
    // assert on it before use.
    EXPECT_TRUE(wb) << wb.error();
    return wb ? std::move(*wb) : nullptr;
  }
  // Row and column count from 0 on the sheet itself, not from the range's first cell.
  std::string text_at(const Range& r, std::uint32_t row, std::uint32_t col) { return cell_to_text(r.at(row, col)); }
  testing::TempDir dir_;
};

TEST_F(Xlsx, ListsSheetsWithKindsAndVisibility) {
  XlsxBook book;
  book.sheets = {{"Tracks", worksheet("")},
                 {"Old", worksheet(""), "hidden"},
                 {"Secret", worksheet(""), "veryHidden"},
                 {"Chart", "<chartsheet/>", "", std::string(fixtures::kRelChartsheet)}};
  auto wb = open(write(book));
  ASSERT_TRUE(wb);
  const auto& s = wb->sheets();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].name, "Tracks");
  EXPECT_EQ(s[0].visibility, SheetVisibility::kVisible);
  EXPECT_EQ(s[1].visibility, SheetVisibility::kHidden);
  EXPECT_EQ(s[2].visibility, SheetVisibility::kVeryHidden);
  EXPECT_EQ(s[3].kind, SheetKind::kChartSheet);
  // A chart sheet is a valid request with an empty answer, not an error.
  auto chart = wb->worksheet_range("Chart");
  ASSERT_TRUE(chart) << chart.error();
  EXPECT_TRUE(chart->empty());
}

TEST_F(Xlsx, ReadsEveryCellType) {
  XlsxBook book;
  // The order fixes the indexes used in row 1: 0 is plain, 1 is split into runs, 2 has a phonetic
  // reading, 3 holds an escape.
  book.shared = {"<t>Rock</t>", "<r><t>Deep </t></r><r><rPr><b/></rPr><t>House</t></r>",
                 "<t>Tokyo</t><rPh sb=\"0\" eb=\"1\"><t>toukyou</t></rPh>", "<t>line_x000D_break</t>"};
  // A cell's s attribute is a position in the first list: s="1" means format 14, and s="3" means
  // 165, whose code is declared in the second list.
  book.styles = fixtures::styles_with_formats({0, 14, 46, 165, 22}, {{165, "[$-409]d mmm yyyy"}});
  book.sheets = {{"S", worksheet(
                           R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c></row>)"
                           R"(<row r="2"><c r="A2"><v>12.5</v></c><c r="B2" s="1"><v>45000</v></c><c r="C2" s="2"><v>1.5</v></c><c r="D2" s="3"><v>45000</v></c><c r="E2" s="4"><v>45000.5</v></c></row>)"
                           R"(<row r="3"><c r="A3" t="b"><v>1</v></c><c r="B3" t="e"><v>#DIV/0!</v></c><c r="C3" t="inlineStr"><is><t> inline </t></is></c>)"
                           R"(<c r="D3" t="str"><f>A1&amp;"x"</f><v>Rockx</v></c><c r="E3" t="d"><v>2024-05-06T07:08:09</v></c><c r="F3"><f>1+1</f></c><c r="G3" s="1"/></row>)")}};
  auto wb = open(write(book));
  ASSERT_TRUE(wb);
  auto r = wb->worksheet_range("S");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(text_at(*r, 0, 0), "Rock");
  // Both runs are joined, and the space that ends the first one survives.
  EXPECT_EQ(text_at(*r, 0, 1), "Deep House");
  EXPECT_EQ(text_at(*r, 0, 2), "Tokyo");  // the phonetic reading is not part of the text
  EXPECT_EQ(text_at(*r, 0, 3), "line\rbreak");
  EXPECT_EQ(text_at(*r, 1, 0), "12.5");
  EXPECT_EQ(text_at(*r, 1, 1), "2023-03-15");
  // One and a half days shown as elapsed time: 1.5 times 24 is 36 hours, so it does not roll over
  // into a date.
  EXPECT_EQ(text_at(*r, 1, 2), "36:00:00");
  EXPECT_EQ(text_at(*r, 1, 3), "2023-03-15");
  // The whole part, 45000, is the same day as in B2, and the fraction .5 is noon.
  EXPECT_EQ(text_at(*r, 1, 4), "2023-03-15 12:00:00");
  EXPECT_EQ(text_at(*r, 2, 0), "TRUE");
  EXPECT_EQ(r->at(2, 1).kind, CellKind::kError);
  EXPECT_EQ(r->at(2, 1).error, CellError::kDiv0);
  // SheetHandler trims values but not inline text, so the surrounding spaces are lost elsewhere on
  // the way to this text.
  EXPECT_EQ(text_at(*r, 2, 2), "inline");
  // The cached value is read; the formula beside it leaves no trace in the text.
  EXPECT_EQ(text_at(*r, 2, 3), "Rockx");
  EXPECT_EQ(r->at(2, 4).kind, CellKind::kIsoDateTime);
  EXPECT_EQ(text_at(*r, 2, 4), "2024-05-06T07:08:09");
  // A formula without a cached value and a formatted empty cell hold nothing.
  EXPECT_EQ(r->at(2, 5).kind, CellKind::kEmpty);
  // The end is inclusive: 4 is column E. F3 and G3 do not widen the range.
  EXPECT_EQ(r->end_col(), 4u);
}

TEST(OoxmlEscapes, Decode) {
  EXPECT_EQ(decode_ooxml_escapes("a_x000D_b"), "a\rb");
  // D83C and DFB5 are a surrogate pair: 10000 + 3C times 400 + 3B5, all in hex, is 1F3B5, which
  // takes four bytes in UTF-8.
  EXPECT_EQ(decode_ooxml_escapes("_xD83C__xDFB5_"), "\xF0\x9F\x8E\xB5");  // one character, two escapes
  EXPECT_EQ(decode_ooxml_escapes("_xD800_!"), "\xEF\xBF\xBD!");            // half a pair can't be written as UTF-8
  // An escape needs exactly four hex digits. A G among them, or only two digits, leaves the text
  // as written.
  EXPECT_EQ(decode_ooxml_escapes("_x00G1_ _x12_"), "_x00G1_ _x12_");
}

TEST_F(Xlsx, Date1904System) {
  XlsxBook book;
  book.date1904 = true;
  book.styles = fixtures::styles_with_formats({0, 14});
  // The 1904 system starts 1462 days later, so 43538 here is the day that 45000 names in the 1900
  // system: 43538 + 1462 = 45000.
  book.sheets = {{"S", worksheet(R"(<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="1"><v>43538</v></c></row>)")}};
  auto wb = open(write(book));
  auto r = wb->worksheet_range("S");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->system(), DateSystem::k1904);
  EXPECT_EQ(text_at(*r, 0, 0), "0:00");  // a serial below 1 is a time of day in either system
  EXPECT_EQ(text_at(*r, 0, 1), "2023-03-15");
}

TEST_F(Xlsx, RangeIsAbsoluteAndCellsWithoutReferencesFollowOn) {
  XlsxBook book;
  // Only C5 has a reference. The cell after it continues in D5, and the row without a number
  // follows row 5 and starts again at column A.
  book.sheets = {{"S", worksheet(R"(<row r="5"><c r="C5"><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>)")}};
  auto wb = open(write(book));
  auto r = wb->worksheet_range("S");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->start_row(), 4u);
  // A6 is the leftmost cell, so the range starts at column 0 although its first row starts at C.
  EXPECT_EQ(r->start_col(), 0u);
  EXPECT_EQ(r->end_row(), 5u);
  EXPECT_EQ(r->end_col(), 3u);
  EXPECT_EQ(text_at(*r, 4, 3), "2");  // D5
  EXPECT_EQ(text_at(*r, 5, 0), "3");  // A6
}

TEST_F(Xlsx, MergedRegions) {
  XlsxBook book;
  book.sheets = {{"S", worksheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)",
                                 R"(<mergeCells count="2"><mergeCell ref="A1:C2"/><mergeCell ref="E5:D4"/></mergeCells>)")}};
  auto wb = open(write(book));
  // Asked before any worksheet_range call, so this also covers the sheet being read just for its
  // regions.
  auto m = wb->merged_regions("S");
  ASSERT_TRUE(m) << m.error();
  ASSERT_TRUE(*m);
  ASSERT_EQ((*m)->size(), 2u);
  EXPECT_EQ((**m)[0], (MergedRegion{0, 0, 1, 2}));
  // E5:D4 names its corners backwards and still comes out with the smaller row and column first.
  EXPECT_EQ((**m)[1], (MergedRegion{3, 3, 4, 4}));
  auto none = wb->merged_regions("Nope");
  // An unknown sheet gives success around an empty optional, unlike worksheet_range, which fails.
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

TEST_F(Xlsx, ErrorTexts) {
  XlsxBook book;
  book.sheets = {{"S", worksheet("")}};
  auto wb = open(write(book));
  // Sheet names are matched by exact case: the sheet is "S".
  auto missing = wb->worksheet_range("s");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Worksheet 's' not found");

  auto gone = open_xlsx(dir_ / "absent.xlsx");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "I/O error: No such file or directory");

  testing::write_file(dir_ / "text.xlsx", "just some text, no zip here");
  auto not_zip = open_xlsx(dir_ / "text.xlsx");
  ASSERT_FALSE(not_zip);
  EXPECT_EQ(not_zip.error(), "Zip error: Not a zip archive");

  // A password-protected workbook is an OLE compound file around an encrypted package.
  fixtures::write_bytes(dir_ / "locked.xlsx",
                        fixtures::compound_file({{"EncryptionInfo", std::string(200, 'i')}, {"EncryptedPackage", std::string(5000, 'p')}}));
  auto locked = open_xlsx(dir_ / "locked.xlsx");
  ASSERT_FALSE(locked);
  EXPECT_EQ(locked.error(), "Workbook is password protected");
  auto locked_by_kind = open_workbook(dir_ / "locked.xlsx");
  ASSERT_FALSE(locked_by_kind);
  EXPECT_EQ(locked_by_kind.error(), "Xlsx error: Workbook is password protected");

  // A valid zip without a workbook part gets past the package check and fails in load.
  fixtures::write_zip(dir_ / "other.xlsx", {{"readme.txt", "hello"}});
  auto other = open_xlsx(dir_ / "other.xlsx");
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error(), "the package has no workbook part (xl/workbook.xml)");

  XlsxBook broken;
  // The row element is never closed. Opening still works because sheets are parsed only on
  // request, so the error belongs to worksheet_range.
  broken.sheets = {{"S", "<worksheet><sheetData><row><c><v>1</v></row></sheetData></worksheet>"}};
  auto bad = open(write(broken, "broken.xlsx"));
  auto r = bad->worksheet_range("S");
  ASSERT_FALSE(r);
  // rfind from position 0 tests for a prefix, leaving the parser free to add detail after the
  // fixed words.
  EXPECT_EQ(r.error().rfind("XML error in xl/worksheets/sheet1.xml: mismatched tag", 0), 0u) << r.error();
}

TEST_F(Xlsx, ByKindPrefixesTheFormat) {
  XlsxBook book;
  book.sheets = {{"S", worksheet("")}};
  // The add-in extension is read by the same reader and gets the same prefix.
  const auto path = write(book, "addin.xlam");
  auto wb = open_workbook(path);
  ASSERT_TRUE(wb) << wb.error();
  auto r = (*wb)->worksheet_range("T");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Xlsx error: Worksheet 'T' not found");
}

TEST_F(Xlsx, HugeUsedRangeIsRefused) {
  XlsxBook book;
  // Two cells in opposite corners span 1048576 times 16384, about 17 billion positions. The limit
  // is on that span, not on the number of filled cells.
  book.sheets = {{"S", worksheet(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576"><v>2</v></c></row>)")}};
  auto wb = open(write(book));
  auto r = wb->worksheet_range("S");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Sheet 'S' is too large to read: it spans more than 5,000,000 cells");
}

TEST_F(Xlsx, OneLongTextOnManyCellsIsRefused) {
  XlsxBook book;
  // One text of 1 MiB used by 300 cells comes to 300 MiB, past the 256 MiB limit, though the file
  // stores it once. The limit therefore has to count a shared text for each cell that uses it.
  book.shared = {"<t>" + std::string(1 << 20, 'a') + "</t>"};
  std::string row = "<row r=\"1\">";
  for (int i = 0; i < 300; ++i) row += "<c t=\"s\"><v>0</v></c>";
  book.sheets = {{"S", worksheet(row + "</row>")}};
  auto wb = open(write(book));
  auto r = wb->worksheet_range("S");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Sheet 'S' is too large to read: its texts pass 256 MiB");
}

TEST_F(Xlsx, ZipBombsStopWhileInflating) {
  XlsxBook book;
  // Ten megabytes of spaces inside the sheet: tiny packed, large unpacked.
  book.sheets = {{"S", worksheet(std::string(10 << 20, ' '))}};
  const auto path = write(book);
  // The first limit is for one part, the second for the package as a whole. Here the 10 MiB part
  // meets its own limit of 1 MiB, while the 64 MiB total is far off.
  auto pkg = Package::open(path, PackageLimits{1 << 20, 64 << 20});
  ASSERT_TRUE(pkg) << pkg.error();
  // The callback accepts each block, so only the limit can end the read.
  auto st = (*pkg)->read(*(*pkg)->find("xl/worksheets/sheet1.xml"), [](std::string_view) { return true; });
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error(), "Zip error: the part xl/worksheets/sheet1.xml unpacks to more than 1 MiB, more than a workbook can hold");

  // The other way round: the part may reach 64 MiB, so it is the total of 2 MiB that stops it.
  auto pkg2 = Package::open(path, PackageLimits{64 << 20, 2 << 20});
  auto st2 = (*pkg2)->read(*(*pkg2)->find("xl/worksheets/sheet1.xml"), [](std::string_view) { return true; });
  ASSERT_FALSE(st2);
  EXPECT_EQ(st2.error(), "Zip error: the package unpacks to more than 2 MiB, more than a workbook can hold");
}

TEST_F(Xlsx, WorkbookPartFoundThroughRelationships) {
  // A workbook part at the package root, named by the office-document relationship.
  auto entries = fixtures::xlsx_entries(XlsxBook{{{"Only", worksheet(R"(<row r="1"><c r="A1"><v>7</v></c></row>)")}}});
  fixtures::Entries moved;
  for (auto& [name, data] : entries) {
    if (name == "_rels/.rels") {
      data = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r" Type="http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument" Target="/book/wb.xml"/></Relationships>)";
    }
    // The workbook's relationships part must be renamed along with it, because its path is derived
    // from the workbook part's path.
    if (name == "xl/workbook.xml") name = "book/wb.xml";
    else if (name == "xl/_rels/workbook.xml.rels") name = "book/_rels/wb.xml.rels";
    else if (name.rfind("xl/", 0) == 0) name = "book/" + name.substr(3);
    moved.emplace_back(name, data);
  }
  fixtures::write_zip(dir_ / "moved.xlsx", moved);
  auto wb = open(dir_ / "moved.xlsx");
  ASSERT_TRUE(wb);
  auto r = wb->worksheet_range("Only");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(text_at(*r, 0, 0), "7");
}

// A few megabytes of package can inflate to a shared-strings table far larger than any
// catalogue: millions of empty strings cost their keeping, not their text.
TEST_F(Xlsx, ASharedStringsTablePastItsBoundIsRefusedWithASentence) {
  XlsxBook book;
  book.sheets = {{"S", worksheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)")}};
  book.shared = {"<t>x</t>"};
  auto entries = fixtures::xlsx_entries(book);
  for (auto& [name, data] : entries) {
    if (name != "xl/sharedStrings.xml") continue;
    // 9,000,000 strings: more than 256 MiB to keep, from 45 MB of XML that deflates to little.
    const std::string head = data.substr(0, data.find("<si>"));
    data = head;
    // Five bytes for each empty si element make 45,000,000, plus room for the closing tag.
    data.reserve(head.size() + 9'000'000 * 5 + 8);
    for (int i = 0; i < 9'000'000; ++i) data += "<si/>";
    data += "</sst>";
  }
  const auto path = dir_ / "bomb.xlsx";
  fixtures::write_zip(path, entries);
  // Shows that the file itself is small, so the refusal below has to come from what it unpacks to.
  ASSERT_LT(std::filesystem::file_size(path), 1u << 20);

  // Opening succeeds because the strings are not read until a worksheet is.
  auto wb = open(path);
  ASSERT_TRUE(wb);
  auto range = wb->worksheet_range("S");
  ASSERT_FALSE(range);
  EXPECT_EQ(range.error(), "This workbook is too large to read: its shared texts pass 256 MiB");
  auto by_kind = open_workbook(path);
  ASSERT_TRUE(by_kind) << by_kind.error();
  auto prefixed = (*by_kind)->worksheet_range("S");
  ASSERT_FALSE(prefixed);
  EXPECT_EQ(prefixed.error(), "Xlsx error: This workbook is too large to read: its shared texts pass 256 MiB");
}

TEST(SharedTextBudget, CountsEachTextWithWhatKeepingItCosts) {
  SharedTextBudget budget;
  const std::uint64_t per = sizeof(std::string);
  // The text is charged with one per on top, leaving per + 10 bytes. The next text of 10 therefore
  // fits exactly, and one of 11 does not.
  EXPECT_TRUE(budget.add(kMaxSharedTextBytes - 2 * per - 10).ok());
  EXPECT_TRUE(budget.check(10).ok());    // a text still gathering, that fits exactly
  EXPECT_FALSE(budget.check(11).ok());
  // The checks above charged nothing, so this add still fits and uses up the budget to the last
  // byte.
  EXPECT_TRUE(budget.add(10).ok());
  auto over = budget.add(0);             // even an empty text costs its keeping
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), too_many_shared_texts());
}

}  // namespace
}  // namespace tw::spreadsheet
