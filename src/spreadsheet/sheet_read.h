#pragma once
// The two workbook commands as plain functions: listing a workbook's sheets and reading
// one sheet as a grid of texts, with progress reported through a callback.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/result.h"
#include "spreadsheet/workbook.h"

namespace tw::spreadsheet {

struct SheetList {
  std::vector<std::string> sheets;
  std::uint64_t bytes = 0;
};

using Grid = std::vector<std::vector<std::string>>;

struct SheetData {
  std::string name;
  Grid rows;
  std::uint64_t unmerged = 0;
  std::uint64_t links = 0;
  std::uint64_t colored = 0;
};

struct SpreadsheetProgress {
  std::string stage;  // "opening", "parsing", "converting" or "done"
  std::string sheet;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
};

// Receives the progress of a read; it must not throw.
using ProgressSink = std::function<void(const SpreadsheetProgress&)>;

inline constexpr std::string_view kNoSheets = "This workbook has no sheets.";
inline constexpr std::uint64_t kProgressEveryRows = 500;

// True when the extension, lower-cased in ASCII, is "xlsx" or "xlsm".
bool is_xlsx_path(const std::filesystem::path& path);

// The visible sheets (or every sheet when none is visible) and the file's size.
Result<SheetList> list_spreadsheet_sheets(const std::filesystem::path& path);

// Reads one sheet as a grid of texts. For .xlsx/.xlsm a worker thread counts the sheet's
// links and coloured cells meanwhile; it is joined before the answer and left to end alone
// on a failure. (The command answers read_spreadsheet_sheet_json's text instead.)
Result<SheetData> read_spreadsheet_sheet(const std::filesystem::path& path, const std::string& sheet,
                                         const ProgressSink& progress);

// The same read, with the same events and failures, answering the command's JSON text:
// {"name":…,"rows":[[…],…],"unmerged":n,"links":n,"colored":n}, byte for byte the
// serialised form of read_spreadsheet_sheet's answer, written straight from the range
// without building the grid of texts (a large sheet's grid takes many times its file).
Result<std::string> read_spreadsheet_sheet_json(const std::filesystem::path& path, const std::string& sheet,
                                                const ProgressSink& progress);

// Appends `text` as a JSON string literal exactly as tw::to_json_text writes a string value
// (bytes that are not UTF-8 become U+FFFD).
void append_json_text(std::string& out, std::string_view text);

// The absolute grid of a range's texts; sends "converting" every 500 rows of the range.
Grid sheet_to_grid(const Range& range, const ProgressSink& progress, const std::string& sheet);

// Fills the empty cells of each region with its top-left text; answers how many.
std::uint64_t fill_merged_cells(Grid& grid, const std::vector<MergedRegion>& regions);

// The body of the worker thread: (links, colored), or (0, 0) when the pass finds nothing.
std::pair<std::uint64_t, std::uint64_t> sheet_extras_thread(std::string path, std::string sheet);

}  // namespace tw::spreadsheet
