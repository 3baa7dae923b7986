#pragma once
// Writers of small workbooks in every format the reader knows, for tests, fuzz seeds and
// benchmarks. They write what the formats need and little more.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw::spreadsheet::fixtures {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A zip archive of these entries, deflated, in this order.
void write_zip(const std::filesystem::path& path, const Entries& entries);

// ---- Open XML ----
inline constexpr std::string_view kRelWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr std::string_view kRelChartsheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet";

struct XlsxSheet {
  std::string name;
  std::string xml;             // the whole sheet part
  std::string state;           // "", "hidden" or "veryHidden"
  std::string rel_type = std::string(kRelWorksheet);
};

struct XlsxBook {
  std::vector<XlsxSheet> sheets;
  std::vector<std::string> shared;  // the inner XML of each <si>
  std::string styles;               // the whole styles part; empty for none
  bool date1904 = false;
  Entries extra;                    // more entries, added last
};

// A worksheet part around `sheet_data` (the <row> elements); `after` follows </sheetData>.
std::string worksheet(std::string_view sheet_data, std::string_view after = "");
// A styles part whose cell formats use these number formats (ids, and custom codes).
std::string styles_with_formats(const std::vector<std::uint32_t>& xf_formats,
                                const std::vector<std::pair<std::uint32_t, std::string>>& custom = {});
Entries xlsx_entries(const XlsxBook& book);
void write_xlsx(const std::filesystem::path& path, const XlsxBook& book);

// ---- OpenDocument ----
// An .ods around the body of <office:spreadsheet>; `automatic_styles` goes into
// <office:automatic-styles>.
void write_ods(const std::filesystem::path& path, std::string_view spreadsheet_body,
               std::string_view automatic_styles = "", const Entries& extra = {});

// ---- Binary Open XML ----
std::string xlsb_record(std::uint32_t type, std::string_view payload);
std::string le16(std::uint16_t v);
std::string le32(std::uint32_t v);
std::string le64f(double v);
std::string wide(std::string_view utf8);  // XLWideString: count, then UTF-16LE (BMP only)

struct XlsbSheet {
  std::string name;
  std::uint32_t state = 0;  // 0 visible, 1 hidden, 2 very hidden
  std::string records;      // the records between the sheet data markers
  bool chart = false;
};
struct XlsbBook {
  std::vector<XlsbSheet> sheets;
  std::vector<std::string> shared;
  std::vector<std::pair<std::uint16_t, std::string>> formats;  // custom codes
  std::vector<std::uint16_t> xf_formats;
  bool date1904 = false;
};
// Cell records: row header, then cells.
std::string xlsb_row(std::uint32_t row);
std::string xlsb_cell(std::uint32_t type, std::uint32_t col, std::uint32_t style, std::string_view value);
void write_xlsb(const std::filesystem::path& path, const XlsbBook& book);

// ---- Legacy .xls ----
std::string biff(std::uint16_t type, std::string_view payload);
std::string biff_unicode(std::string_view utf8, bool two_byte_count = true);  // XLUnicodeString
struct XlsSheet {
  std::string name;
  std::uint8_t state = 0;  // 0 visible, 1 hidden, 2 very hidden
  std::uint8_t kind = 0;   // 0 worksheet, 2 chart
  std::string records;     // cell records of the sheet
};
struct XlsBook {
  std::vector<XlsSheet> sheets;
  std::vector<std::string> shared;
  std::vector<std::pair<std::uint16_t, std::string>> formats;
  std::vector<std::uint16_t> xf_formats;
  bool date1904 = false;
  bool password = false;
  std::size_t sst_split = 0;  // > 0: split the shared strings record after this many bytes
};
std::string biff_cell(std::uint16_t type, std::uint16_t row, std::uint16_t col, std::uint16_t xf, std::string_view rest);
std::string xls_workbook_stream(const XlsBook& book);
// An OLE compound file holding these streams (small ones in the mini stream).
std::string compound_file(const std::vector<std::pair<std::string, std::string>>& streams);
void write_xls(const std::filesystem::path& path, const XlsBook& book);

void write_bytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tw::spreadsheet::fixtures
