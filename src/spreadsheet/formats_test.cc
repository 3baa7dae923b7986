// The formats read by kind: OpenDocument, binary Open XML and legacy .xls.

#include <gtest/gtest.h>

#include "spreadsheet/sheet_read.h"
#include "spreadsheet/testing/fixtures.h"
#include "spreadsheet/workbook.h"
#include "testing/testing.h"

namespace tw::spreadsheet {
namespace {

using namespace fixtures;

// Writes small workbooks with the fixtures, opens them through open_workbook or the command-level
// readers, and compares cell text, cell kinds, sheet facts and exact error sentences. Rows and
// columns are counted from zero, so (2, 3) is cell D3. xlsb_book and xls_book each feed both a
// value test and the test that finds a format by trying, and xls_book feeds the error test too, so
// a change to either builder has to fit each of those tests.
std::string text(const Range& r, std::uint32_t row, std::uint32_t col) { return cell_to_text(r.at(row, col)); }

// Each test runs on a fresh fixture object, so the files it writes under dir_ belong to that test.
class Formats : public ::testing::Test {
 protected:
  // Opens a workbook that is expected to open: a failure is recorded with the reader's sentence
  // and comes back as null. Tests that want the open to fail call open_workbook directly, since
  // this helper would count the refusal as a test failure.
  std::unique_ptr<Workbook> open(const std::filesystem::path& path) {
    auto wb = open_workbook(path);
    EXPECT_TRUE(wb) << wb.error();
    return wb ? std::move(*wb) : nullptr;
  }
  testing::TempDir dir_;
};

// ---- OpenDocument ----

constexpr std::string_view kOdsBody =
    R"(<table:table table:name="Tracks">)"
    R"(<table:table-column table:number-columns-repeated="3"/>)"
    R"(<table:table-row><table:table-cell office:value-type="string"><text:p>Deep <text:span>House</text:span></text:p><text:p>second<text:s text:c="2"/>line</text:p></table:table-cell>)"
    R"(<table:table-cell office:value-type="float" office:value="12.5"><text:p>12.50</text:p></table:table-cell>)"
    R"(<table:table-cell office:value-type="percentage" office:value="0.25"/></table:table-row>)"
    R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="2" office:value-type="boolean" office:boolean-value="true"/></table:table-row>)"
    R"(<table:table-row table:number-rows-repeated="100000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)"
    R"(<table:table-row><table:table-cell table:number-columns-repeated="2"/><table:table-cell office:value-type="date" office:date-value="2024-03-01T10:00:00"/>)"
    R"(<table:table-cell office:value-type="time" office:time-value="PT01H30M00S"/>)"
    R"(<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>)"
    R"(<table:table-cell office:value-type="string"><text:p>note</text:p><office:annotation><text:p>a comment</text:p></office:annotation></table:table-cell></table:table-row>)"
    R"(</table:table>)"
    R"(<table:table table:name="Hidden" table:style-name="ta2"><table:table-row><table:table-cell office:value-type="float" office:value="1"/></table:table-row></table:table>)";
// Hides the second table of kOdsBody, which refers to "ta2" by table:style-name. The table element
// itself says nothing about visibility, so without this style both sheets read as visible.
constexpr std::string_view kOdsStyles =
    R"(<style:style style:name="ta2" style:family="table"><style:table-properties table:display="false"/></style:style>)";

// Checks that repeats land at the right addresses and that empty ones cost no cells.
TEST_F(Formats, OdsValuesRepeatsAndVisibility) {
  write_ods(dir_ / "book.ods", kOdsBody, kOdsStyles);
  auto wb = open(dir_ / "book.ods");
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->sheets().size(), 2u);
  EXPECT_EQ(wb->sheets()[0].visibility, SheetVisibility::kVisible);
  EXPECT_EQ(wb->sheets()[1].visibility, SheetVisibility::kHidden);
  auto r = wb->worksheet_range("Tracks");
  ASSERT_TRUE(r) << r.error();
  // The span's text joins its paragraph, the second paragraph starts a new line, and text:s with a
  // count of 2 gives two spaces.
  EXPECT_EQ(text(*r, 0, 0), "Deep House\nsecond  line");
  // Comes from the office:value attribute, not from the displayed "12.50". The percentage below
  // likewise stays 0.25 and isn't turned into 25%.
  EXPECT_EQ(text(*r, 0, 1), "12.5");
  EXPECT_EQ(text(*r, 0, 2), "0.25");
  for (std::uint32_t row : {1u, 2u}) {
    for (std::uint32_t col : {0u, 1u}) EXPECT_EQ(text(*r, row, col), "TRUE");
  }
  // The hundred thousand empty rows only move the row count on.
  const std::uint32_t last = 3 + 100000;
  // Row 0 holds values, rows 1 and 2 come from the repeat of 2, and the empty rows take 3 to
  // 100002, which leaves the last row at 100003.
  EXPECT_EQ(r->end_row(), last);
  EXPECT_EQ(r->at(last, 2).kind, CellKind::kIsoDateTime);
  EXPECT_EQ(text(*r, last, 2), "2024-03-01T10:00:00");
  EXPECT_EQ(r->at(last, 3).kind, CellKind::kIsoDuration);
  EXPECT_EQ(text(*r, last, 3), "PT01H30M00S");
  // The cell is declared both as a float of 0 and, by calcext:value-type, as an error; the error
  // has to win.
  EXPECT_EQ(r->at(last, 4).kind, CellKind::kError);
  // The annotation holds a paragraph of its own, which must not be added to the cell's text.
  EXPECT_EQ(text(*r, last, 5), "note");
  // Three cells in row 0, two in each of the two repeated rows, and four in the last row: 11. The
  // two empty cells that open the last row aren't stored.
  EXPECT_EQ(r->cells().size(), 3u + 4u + 4u);
}

// The command's grid starts at A1 whatever the first used cell is: the value sits in B3, so two
// blank rows and a blank first column come before it.
TEST_F(Formats, OdsReadByTheCommandIsAbsoluteAndCountsNothingExtra) {
  write_ods(dir_ / "small.ods",
            R"(<table:table table:name="S"><table:table-row table:number-rows-repeated="2"/><table:table-row>)"
            R"(<table:table-cell table:number-columns-repeated="1"/><table:table-cell office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row></table:table>)");
  auto data = read_spreadsheet_sheet(dir_ / "small.ods", "S", nullptr);
  ASSERT_TRUE(data) << data.error();
  EXPECT_EQ(data->rows, (Grid{{"", ""}, {"", ""}, {"", "x"}}));
  EXPECT_EQ(data->unmerged + data->links + data->colored, 0u);
}

// Sheet names are matched with their case, so "tracks" doesn't find "Tracks". The two files after
// that must already fail on opening.
TEST_F(Formats, OdsErrors) {
  write_ods(dir_ / "book.ods", kOdsBody);
  auto wb = open(dir_ / "book.ods");
  auto missing = wb->worksheet_range("tracks");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Ods error: Worksheet 'tracks' not found");

  // The content is left empty: the encryption entry in the manifest has to be noticed before
  // content.xml is parsed, or the error would be about something else.
  write_ods(dir_ / "locked.ods", "", "",
            {{"META-INF/manifest.xml", R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"><manifest:file-entry manifest:full-path="content.xml"><manifest:encryption-data/></manifest:file-entry></manifest:manifest>)"}});
  auto locked = open_workbook(dir_ / "locked.ods");
  ASSERT_FALSE(locked);
  EXPECT_EQ(locked.error(), "Ods error: Workbook is password protected");

  testing::write_file(dir_ / "bad.ods", "PK but not really");
  auto bad = open_workbook(dir_ / "bad.ods");
  ASSERT_FALSE(bad);
  // Compares just the start of the sentence, so the wording of the zip error behind it is free to
  // change.
  EXPECT_EQ(bad.error().rfind("Ods error: Zip error: ", 0), 0u) << bad.error();
}

// A few bytes of XML ask for 1,000,000 × 100 = 100 million cells. Opening still succeeds because
// it merely lists the tables; the limit is met when the sheet is read.
TEST_F(Formats, OdsHugeRepeatOfValuesIsRefused) {
  write_ods(dir_ / "huge.ods",
            R"(<table:table table:name="S"><table:table-row table:number-rows-repeated="1000000"><table:table-cell table:number-columns-repeated="100" office:value-type="float" office:value="1"/></table:table-row></table:table>)");
  auto wb = open(dir_ / "huge.ods");
  auto r = wb->worksheet_range("S");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Ods error: Sheet 'S' is too large to read: it spans more than 5,000,000 cells");
}

// ---- Binary Open XML ----

XlsbBook xlsb_book() {
  // The arguments of xlsb_cell are the record type, the column, the index of the cell format and
  // the value's bytes. The row comes from the xlsb_row before it.
  XlsbBook b;
  b.shared = {"Rock", "Déjà vu"};
  b.formats = {{164, "[h]:mm:ss"}, {165, "dd/mm/yyyy hh:mm"}};
  // A cell's format index picks from this list: 0 is a plain number, 1 the built-in date 14, 2 the
  // duration "[h]:mm:ss" and 3 the custom date-time.
  b.xf_formats = {0, 14, 164, 165};
  std::string rows = xlsb_row(0);
  rows += xlsb_cell(7, 0, 0, le32(0));                       // shared string
  rows += xlsb_cell(7, 1, 0, le32(1));
  // The spaces around the word are there to be trimmed: the test expects "inline".
  rows += xlsb_cell(6, 2, 0, wide("  inline "));              // own string
  // An RK number keeps its value above two flag bits: bit 1 marks an integer and bit 0 a division
  // by 100. So 25 is stored as 102, and 1234 with both bits set reads as 12.34.
  rows += xlsb_cell(2, 3, 0, le32((25u << 2) | 2));           // RK integer 25
  rows += xlsb_cell(2, 4, 0, le32((1234u << 2) | 3));         // RK 12.34
  rows += xlsb_row(2);
  // Row 1 is left out, so the reader has to take row numbers from the row records and not count
  // them. Serial 45000 is 2023-03-15, 1.5 days are 36 hours, and the half in 45000.5 is noon.
  rows += xlsb_cell(5, 0, 1, le64f(45000.0));                 // date
  rows += xlsb_cell(5, 1, 2, le64f(1.5));                     // duration
  rows += xlsb_cell(5, 2, 3, le64f(45000.5));                 // custom date-time
  rows += xlsb_cell(4, 3, 0, std::string(1, '\1'));          // boolean
  rows += xlsb_cell(3, 4, 0, std::string(1, '\x2A'));        // #N/A
  // Formula cells carry their cached result first; the two bytes after it must not end up in the
  // value.
  rows += xlsb_cell(8, 5, 0, wide("formula text") + le16(0));
  // As a double this sum is 0.30000000000000004, so the expected "0.3" checks the rounding of the
  // text.
  rows += xlsb_cell(9, 6, 0, le64f(0.1 + 0.2) + le16(0));
  rows += xlsb_cell(1, 7, 0, "");                             // blank: no value
  // The number after the name is the visibility, where 1 hides the sheet, and the closing true
  // makes a chart sheet.
  b.sheets = {{"Data", 0, rows}, {"Hidden", 1, xlsb_row(0) + xlsb_cell(5, 0, 0, le64f(1))}, {"Chart", 0, "", true}};
  return b;
}

TEST_F(Formats, XlsbFacts) {
  write_xlsb(dir_ / "book.xlsb", xlsb_book());
  auto wb = open(dir_ / "book.xlsb");
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->sheets().size(), 3u);
  EXPECT_EQ(wb->sheets()[1].visibility, SheetVisibility::kHidden);
  EXPECT_EQ(wb->sheets()[2].kind, SheetKind::kChartSheet);
  auto r = wb->worksheet_range("Data");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(text(*r, 0, 0), "Rock");
  EXPECT_EQ(text(*r, 0, 1), "Déjà vu");
  EXPECT_EQ(text(*r, 0, 2), "inline");
  EXPECT_EQ(r->at(0, 3).kind, CellKind::kInteger);
  EXPECT_EQ(text(*r, 0, 3), "25");
  EXPECT_EQ(text(*r, 0, 4), "12.34");
  EXPECT_EQ(text(*r, 2, 0), "2023-03-15");
  EXPECT_EQ(text(*r, 2, 1), "36:00:00");
  EXPECT_EQ(text(*r, 2, 2), "2023-03-15 12:00:00");
  EXPECT_EQ(text(*r, 2, 3), "TRUE");
  EXPECT_EQ(r->at(2, 4).error, CellError::kNA);
  EXPECT_EQ(text(*r, 2, 5), "formula text");
  EXPECT_EQ(text(*r, 2, 6), "0.3");
  // The blank cell in column 7 has a format but no value, so it must not widen the range.
  EXPECT_EQ(r->end_col(), 6u);
  // A chart sheet has no cells, yet asking for its range must succeed and give an empty one.
  auto chart = wb->worksheet_range("Chart");
  ASSERT_TRUE(chart);
  EXPECT_TRUE(chart->empty());
  auto missing = wb->worksheet_range("data");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Xlsb error: Worksheet 'data' not found");
}

// The 1904 date system starts 1462 days later than the 1900 one, so serial 43538 here is the same
// day as 45000 in the other tests: 43538 + 1462 = 45000.
TEST_F(Formats, Xlsb1904AndDamage) {
  XlsbBook b;
  b.date1904 = true;
  b.xf_formats = {0, 14};
  b.sheets = {{"S", 0, xlsb_row(0) + xlsb_cell(5, 0, 1, le64f(43538))}};
  write_xlsb(dir_ / "b1904.xlsb", b);
  auto wb = open(dir_ / "b1904.xlsb");
  auto r = wb->worksheet_range("S");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(text(*r, 0, 0), "2023-03-15");

  // A sheet part cut inside a record.
  b.sheets = {{"S", 0, xlsb_row(0) + xlsb_cell(5, 0, 1, le64f(43538)).substr(0, 6)}};
  write_xlsb(dir_ / "cut.xlsb", b);
  // The workbook must still open with a cut sheet part: the damage shows when that sheet is read,
  // and the sentence names the part.
  auto cut = open(dir_ / "cut.xlsb");
  auto bad = cut->worksheet_range("S");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "Xlsb error: the part xl/worksheets/sheet1.bin ends inside a record");
}

// ---- Legacy .xls ----

std::string rk_int(std::uint32_t v) { return le32((v << 2) | 2); }

// The arguments of biff_cell are the record type, row, column, index of the cell format and the
// value's bytes. The formats are those of xlsb_book, so the same dates and durations are expected
// from both.
XlsBook xls_book() {
  XlsBook b;
  b.shared = {"Rock", "Ünïcødé ✓"};
  b.formats = {{164, "[h]:mm:ss"}, {165, "dd/mm/yyyy hh:mm"}};
  b.xf_formats = {0, 14, 164, 165};
  std::string cells;
  cells += biff_cell(0x00FD, 0, 0, 0, le32(0));                           // LABELSST
  cells += biff_cell(0x00FD, 0, 1, 0, le32(1));
  cells += biff_cell(0x0204, 0, 2, 0, biff_unicode(" label "));          // LABEL
  cells += biff_cell(0x027E, 0, 3, 0, rk_int(25));                        // RK
  // One record for several cells of a row: the row, the first column, a format index and RK number
  // for each cell, then the last column. Here A2 is 45000 as a date and B2 is 0 as a duration.
  cells += biff(0x00BD, le16(1) + le16(0) + le16(1) + le32(static_cast<std::uint32_t>(45000u << 2) | 2) + le16(2) +
                            rk_int(0) + le16(1));                         // MULRK A2:B2: date, duration 0
  cells += biff_cell(0x0203, 2, 0, 3, le64f(45000.5));                   // NUMBER, custom date-time
  cells += biff_cell(0x0203, 2, 1, 2, le64f(1.5));                       // NUMBER, duration
  // The second byte tells a boolean (0) from an error code (1). The length is given because a
  // string built from the bare literal would end at its zero byte.
  cells += biff_cell(0x0205, 2, 2, 0, std::string("\x01\x00", 2));       // BOOLERR true
  cells += biff_cell(0x0205, 2, 3, 0, std::string("\x07\x01", 2));       // BOOLERR #DIV/0!
  // The two FF bytes that end the eight-byte result say it isn't a number. With a first byte of 0,
  // the text is in the STRING record that follows, so the next two records must stay in this
  // order.
  std::string formula_string = std::string("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + le16(0) + le32(0) + le16(0);
  cells += biff_cell(0x0006, 3, 0, 0, formula_string);
  cells += biff(0x0207, biff_unicode("from formula"));
  cells += biff_cell(0x0006, 3, 1, 0, le64f(0.1 + 0.2) + le16(0) + le32(0) + le16(0));
  // The numbers after the name are the visibility, where 1 is hidden, and the sheet type, where 2
  // is a chart.
  b.sheets = {{"Data", 0, 0, cells}, {"Old", 1, 0, biff_cell(0x0203, 0, 0, 0, le64f(1))}, {"Chart", 0, 2, ""}};
  return b;
}

TEST_F(Formats, XlsFacts) {
  write_xls(dir_ / "book.xls", xls_book());
  auto wb = open(dir_ / "book.xls");
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->sheets().size(), 3u);
  EXPECT_EQ(wb->sheets()[0].name, "Data");
  EXPECT_EQ(wb->sheets()[1].visibility, SheetVisibility::kHidden);
  EXPECT_EQ(wb->sheets()[2].kind, SheetKind::kChartSheet);
  auto r = wb->worksheet_range("Data");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(text(*r, 0, 0), "Rock");
  EXPECT_EQ(text(*r, 0, 1), "Ünïcødé ✓");
  EXPECT_EQ(text(*r, 0, 2), "label");
  EXPECT_EQ(r->at(0, 3).kind, CellKind::kInteger);
  EXPECT_EQ(text(*r, 0, 3), "25");
  EXPECT_EQ(text(*r, 1, 0), "2023-03-15");
  // A zero duration is written without seconds, unlike the 36:00:00 further down.
  EXPECT_EQ(text(*r, 1, 1), "0:00");
  EXPECT_EQ(text(*r, 2, 0), "2023-03-15 12:00:00");
  EXPECT_EQ(text(*r, 2, 1), "36:00:00");
  EXPECT_EQ(text(*r, 2, 2), "TRUE");
  EXPECT_EQ(r->at(2, 3).error, CellError::kDiv0);
  EXPECT_EQ(text(*r, 3, 0), "from formula");
  EXPECT_EQ(text(*r, 3, 1), "0.3");
  auto chart = wb->worksheet_range("Chart");
  ASSERT_TRUE(chart);
  EXPECT_TRUE(chart->empty());
}

TEST_F(Formats, XlsBigStreamAnd1904AndSplitStrings) {
  XlsBook b;
  b.date1904 = true;
  b.xf_formats = {0, 14};
  // "Alpha" then a string cut inside its characters by a CONTINUE record.
  b.shared = {"Alpha", "Beta Gamma"};
  // The counts take 8 bytes, and each string has a 2-byte length and a flags byte before its
  // one-byte characters. That puts the cut at byte 23, between "Beta" and " Gamma".
  b.sst_split = 8 + 3 + 5 + 3 + 4;  // counts, "Alpha", then 4 characters of "Beta Gamma"
  std::string cells;
  // Each record is 18 bytes, a 4-byte header and 14 of data, so 600 of them make 10,800 bytes.
  // That takes the stream past the 4096 below which it would go into the mini stream.
  for (std::uint16_t row = 0; row < 600; ++row) cells += biff_cell(0x0203, row, 0, 1, le64f(43538 + row));
  cells += biff_cell(0x00FD, 600, 0, 0, le32(1));
  b.sheets = {{"S", 0, 0, cells}};
  const std::string stream = xls_workbook_stream(b);
  ASSERT_GT(stream.size(), 4096u);  // stored in regular sectors, not the mini stream
  write_xls(dir_ / "big.xls", b);
  auto wb = open(dir_ / "big.xls");
  auto r = wb->worksheet_range("S");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(text(*r, 0, 0), "2023-03-15");
  // The text comes out whole only if the characters on both sides of the CONTINUE record are
  // joined.
  EXPECT_EQ(text(*r, 600, 0), "Beta Gamma");
}

TEST_F(Formats, Excel95WorkbookInItsCodePage) {
  // BIFF5: a "Book" stream, byte strings in the workbook's code page (here windows-1252).
  auto bof = [](std::uint16_t dt) { return biff(0x0809, le16(0x0500) + le16(dt) + le16(0) + le16(0)); };
  // A hex escape takes in every hex digit after it. The "t" here ends it, but a letter from a to f
  // would be read as part of the number.
  const std::string name = "Bl\xE4tter";  // "Blätter"
  // The globals start the stream: the code page, which the sheet names and labels depend on, then
  // one cell format that the cells below use as index 0.
  const std::string head = bof(0x0005) + biff(0x0042, le16(1252)) + biff(0x00E0, le16(0) + le16(0) + std::string(12, '\0'));
  // A BIFF5 label is a two-byte length and then one byte per character, with no flags byte as in
  // the later format.
  const std::string sheet = bof(0x0010) + biff_cell(0x0204, 0, 0, 0, le16(4) + "Caf\xE9") + biff_cell(0x0203, 1, 0, 0, le64f(2.5)) + biff(0x000A, "");
  // The sheet record holds the sheet's offset in the stream, which depends on that record's own
  // size, so the size is worked out first: 4 for the header, 4 for the offset, 2 for visibility
  // and type, 1 for the name's length and 7 for the name, 18 in all.
  const std::size_t bound_size = 4 + 4 + 2 + 1 + name.size();
  const std::string tail = biff(0x000A, "");
  // The offset counts from the start of the stream: 38 bytes of head, 18 of this record and 4 of
  // tail put the sheet at 60. A record added to the head moves it without further changes.
  const std::string bound = biff(0x0085, le32(static_cast<std::uint32_t>(head.size() + bound_size + tail.size())) + std::string("\0\0", 2) +
                                             std::string(1, static_cast<char>(name.size())) + name);
  write_bytes(dir_ / "old.xls", compound_file({{"Book", head + bound + tail + sheet}}));
  auto wb = open(dir_ / "old.xls");
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->sheets().size(), 1u);
  EXPECT_EQ(wb->sheets()[0].name, "Blätter");
  auto r = wb->worksheet_range("Blätter");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(text(*r, 0, 0), "Café");
  EXPECT_EQ(text(*r, 1, 0), "2.5");
}

TEST_F(Formats, XlsErrors) {
  XlsBook locked = xls_book();
  locked.password = true;
  write_xls(dir_ / "locked.xls", locked);
  auto l = open_workbook(dir_ / "locked.xls");
  ASSERT_FALSE(l);
  EXPECT_EQ(l.error(), "Xls error: Workbook is password protected");

  // An add-in's extension goes to the same reader, so its errors carry the same "Xls error: "
  // prefix.
  write_xls(dir_ / "book.xla", xls_book());
  auto wb = open(dir_ / "book.xla");
  auto missing = wb->worksheet_range("Nope");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Xls error: Worksheet 'Nope' not found");

  // At 600 bytes the file is longer than a compound file's 512-byte header, so it isn't refused
  // merely for being short.
  testing::write_file(dir_ / "text.xls", std::string(600, 'x'));
  auto not_cf = open_workbook(dir_ / "text.xls");
  ASSERT_FALSE(not_cf);
  EXPECT_EQ(not_cf.error(), "Xls error: not an OLE compound file");

  // The container is valid here and just lacks the stream, which must give a different sentence
  // from a file that is no container.
  write_bytes(dir_ / "nobook.xls", compound_file({{"Other", "x"}}));
  auto nobook = open_workbook(dir_ / "nobook.xls");
  ASSERT_FALSE(nobook);
  EXPECT_EQ(nobook.error(), "Xls error: the file holds no workbook stream");

  // A compound file whose directory chain points past its end.
  std::string cf = compound_file({{"Workbook", xls_workbook_stream(xls_book())}});
  // Bytes 48 to 51 of the header hold the number of the first directory sector. Sector 9999 would
  // lie about 5 MB into this small file.
  cf.replace(48, 4, le32(9999));
  write_bytes(dir_ / "damaged.xls", cf);
  auto damaged = open_workbook(dir_ / "damaged.xls");
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.error(), "Xls error: damaged compound file: a sector chain leaves the file");
}

// The .bin extension gives no hint, so each reader has to turn down the files of the others before
// the right one is found.
TEST_F(Formats, EveryFormatIsFoundByTrying) {
  write_xls(dir_ / "a.bin", xls_book());
  write_xlsb(dir_ / "b.bin", xlsb_book());
  write_ods(dir_ / "c.bin", kOdsBody, kOdsStyles);
  for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
    auto list = list_spreadsheet_sheets(dir_ / name);
    ASSERT_TRUE(list) << name << ": " << list.error();
    EXPECT_FALSE(list->sheets.empty());
  }
  // Upper-case extensions aren't the kind's own: the format is told by trying.
  write_xls(dir_ / "UP.XLS", xls_book());
  auto up = list_spreadsheet_sheets(dir_ / "UP.XLS");
  ASSERT_TRUE(up) << up.error();
  // The hidden sheet "Old" is left out of the list, while the chart sheet stays in.
  EXPECT_EQ(up->sheets, (std::vector<std::string>{"Data", "Chart"}));
}

}  // namespace
}  // namespace tw::spreadsheet
