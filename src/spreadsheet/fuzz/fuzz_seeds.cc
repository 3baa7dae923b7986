// Writes the seed workbooks of the fuzz targets: fuzz_seeds OUT_DIR makes OUT_DIR/{xlsx,
// xlsb,ods,xls,sheet_extras}/ with a few small valid files each.

#include <filesystem>
#include <iostream>

#include "spreadsheet/testing/fixtures.h"

using namespace tw::spreadsheet::fixtures;

// Builds one small workbook per format in memory and writes it into the folder of the matching
// fuzz target. Each seed packs many kinds of cell into one sheet, so that mutations start from
// files which already reach those branches of the readers. The .xlsx book serves two targets and
// is written a third time with the 1904 date system. A wrong argument count gives the usage line
// and exit code 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds OUT_DIR\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // Makes OUT_DIR as well when it is missing and accepts folders that already exist, so the tool
  // can be run again.
  for (const char* d : {"xlsx", "xlsb", "ods", "xls", "sheet_extras"}) std::filesystem::create_directories(out / d);

  XlsxBook book;
  book.shared = {"<t>Rock</t>", "<r><t>Deep </t></r><r><t>House</t></r>"};
  // Cell format 1 is a date on a solid red fill and format 2 a duration. The first two fills are
  // the ones spreadsheet programs reserve, so the red one has index 2.
  book.styles = R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="[h]:mm:ss"/></numFmts><fills><fill><patternFill patternType="none"/></fill>)"
                R"(<fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFFF0000"/></patternFill></fill></fills>)"
                R"(<cellXfs><xf numFmtId="0" fillId="0"/><xf numFmtId="14" fillId="2"/><xf numFmtId="164" fillId="0"/></cellXfs></styleSheet>)";
  // The sheet must be called "Sheet1", the name the sheet_extras target asks for. A4 has no
  // formula text of its own and takes it from A3 through the shared index 0.
  book.sheets = {{"Sheet1", worksheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>45000</v></c><c r="C1" s="2"><v>1.5</v></c></row>)"
                                      R"(<row r="2"><c r="A2" t="str"><f>HYPERLINK("https://x.example","x")</f><v>x</v></c><c r="B2" t="inlineStr"><is><t>i</t></is></c>)"
                                      R"(<c r="C2" t="b"><v>1</v></c><c r="D2" t="e"><v>#N/A</v></c><c r="E2" s="1"/></row>)"
                                      R"(<row r="3"><c r="A3"><f t="shared" si="0" ref="A3:A4">HYPERLINK(A1)</f></c></row><row r="4"><c r="A4"><f t="shared" si="0"/></c></row>)",
                                      R"(<mergeCells><mergeCell ref="A1:B2"/></mergeCells><hyperlinks><hyperlink ref="B2:C3"/></hyperlinks>)")},
                 {"Hidden", worksheet(""), "hidden"}};
  write_xlsx(out / "xlsx" / "book.xlsx", book);
  write_xlsx(out / "sheet_extras" / "book.xlsx", book);
  // Set after the first two writes, so just the third file has it.
  book.date1904 = true;
  write_xlsx(out / "xlsx" / "book1904.xlsx", book);

  XlsbBook b;
  b.shared = {"Rock"};
  b.formats = {{164, "[h]:mm:ss"}};
  b.xf_formats = {0, 14, 164};
  // The 102 is the RK form of the integer 25: 25 × 4 + 2.
  b.sheets = {{"Sheet1", 0, xlsb_row(0) + xlsb_cell(7, 0, 0, le32(0)) + xlsb_cell(5, 1, 1, le64f(45000)) + xlsb_cell(2, 2, 0, le32(102)) +
                             xlsb_cell(6, 3, 0, wide("text")) + xlsb_cell(4, 4, 0, std::string(1, '\1')) + xlsb_cell(3, 5, 0, std::string(1, '\7'))}};
  write_xlsb(out / "xlsb" / "book.xlsb", b);

  write_ods(out / "ods" / "book.ods",
            R"(<table:table table:name="Sheet1"><table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="string" table:number-columns-repeated="2"><text:p>a<text:s text:c="2"/>b</text:p></table:table-cell>)"
            R"(<table:table-cell office:value-type="float" office:value="1.5"/><table:table-cell office:value-type="date" office:date-value="2024-01-01"/></table:table-row></table:table>)");

  XlsBook x;
  x.shared = {"Rock", "Beta Gamma"};
  x.formats = {{164, "[h]:mm:ss"}};
  x.xf_formats = {0, 14, 164};
  // Cuts the shared strings at byte 22, after the "Beta" of "Beta Gamma", so a string runs on into
  // a CONTINUE record.
  x.sst_split = 8 + 3 + 4 + 3 + 4;
  x.sheets = {{"Sheet1", 0, 0, biff_cell(0x00FD, 0, 0, 0, le32(0)) + biff_cell(0x0203, 0, 1, 1, le64f(45000)) + biff_cell(0x027E, 0, 2, 0, le32(102)) +
                                 biff_cell(0x0205, 0, 3, 0, std::string("\x07\x01", 2)) + biff_cell(0x0204, 0, 4, 0, biff_unicode("label"))},
              {"Chart", 0, 2, ""}};
  write_xls(out / "xls" / "book.xls", x);
  return 0;
}
