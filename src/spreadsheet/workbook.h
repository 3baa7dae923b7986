#pragma once
// The workbook reader: opens .xlsx/.xlsm/.xlam, .xlsb, .ods and .xls/.xla workbooks, lists
// their sheets and gives a sheet's used range as typed cell values. Every failure is one
// line of text.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"
#include "spreadsheet/cell.h"

namespace tw::spreadsheet {

enum class SheetKind { kWorksheet, kChartSheet, kDialogSheet, kMacroSheet, kVbaModule };
enum class SheetVisibility { kVisible, kHidden, kVeryHidden };

struct SheetInfo {
  std::string name;
  SheetKind kind = SheetKind::kWorksheet;
  SheetVisibility visibility = SheetVisibility::kVisible;
};

// (start row, start column, end row, end column): zero-based, absolute, inclusive.
struct MergedRegion {
  std::uint32_t start_row = 0, start_col = 0, end_row = 0, end_col = 0;
  bool operator==(const MergedRegion&) const = default;
};

// No real catalogue comes near this many cells; a sheet past it (say, one stray value at
// XFD1048576) is refused instead of taking the program's memory.
inline constexpr std::uint64_t kMaxSheetCells = 5'000'000;
// The same for the texts of a sheet's cells, counted once per cell that shows them (a
// long shared text on many cells counts many times, as it will in the grid).
inline constexpr std::uint64_t kMaxSheetTextBytes = 256ull << 20;
std::string too_large_text(std::string_view sheet);
std::string too_much_text(std::string_view sheet);
// The same for a workbook's table of shared strings, which every sheet's cells point into:
// its texts and what each costs to keep. A package of a few megabytes can inflate to a table
// of gigabytes, or to millions of empty strings.
inline constexpr std::uint64_t kMaxSharedTextBytes = 256ull << 20;
std::string too_many_shared_texts();

// Counts a shared-strings table as it is read; each add fails once it passes
// kMaxSharedTextBytes.
class SharedTextBudget {
 public:
  // Room for a text of this many more bytes (while one text is still being gathered).
  Status check(std::uint64_t pending_bytes) const;
  // One more text of this size.
  Status add(std::uint64_t text_bytes);

 private:
  std::uint64_t used_ = 0;
};

// Where a text of the range's own lies in its text store.
struct TextSpan {
  std::uint32_t offset, size;
};

// A cell as a range stores it: 16 bytes, texts kept aside (a sheet holds up to
// kMaxSheetCells of them, so their size is most of a range's).
struct StoredCell {
  // Columns past this are stored as it: the grid of such a sheet passes kMaxSheetCells, so
  // its range is refused as a whole.
  static constexpr std::uint32_t kMaxCol = (1u << 24) - 1;

  std::uint32_t row = 0;
  std::uint32_t col : 24 = 0;
  std::uint32_t kind : 4 = 0;    // CellKind
  std::uint32_t sort : 2 = 0;    // DateSort
  std::uint32_t shared : 1 = 0;  // the text is the workbook's shared string `shared_index`
  union {
    double number;
    std::int64_t integer;
    TextSpan text;
    std::uint32_t shared_index;
    CellError error;
    bool boolean;
  };
  StoredCell() : number(0) {}
  CellKind cell_kind() const { return static_cast<CellKind>(kind); }
};
static_assert(sizeof(StoredCell) == 16);

// A sheet's used range: the cells that hold a value, in row-major order.
class Range {
 public:
  bool empty() const { return cells_.empty(); }
  std::uint32_t start_row() const { return start_row_; }
  std::uint32_t start_col() const { return start_col_; }
  std::uint32_t end_row() const { return end_row_; }
  std::uint32_t end_col() const { return end_col_; }
  std::uint64_t height() const { return empty() ? 0 : std::uint64_t{end_row_} - start_row_ + 1; }
  std::uint64_t width() const { return empty() ? 0 : std::uint64_t{end_col_} - start_col_ + 1; }
  const std::vector<StoredCell>& cells() const { return cells_; }
  DateSystem system() const { return system_; }

  CellValue value(const StoredCell& cell) const;
  // The value at an absolute position (Empty outside the cells); for tests and tools.
  CellValue at(std::uint32_t row, std::uint32_t col) const;

  // Building (by the readers).
  class Builder;

 private:
  std::vector<StoredCell> cells_;
  std::string texts_;  // the texts of cells that don't use a shared string, one after another
  std::shared_ptr<const std::vector<std::string>> shared_;
  std::uint32_t start_row_ = 0, start_col_ = 0, end_row_ = 0, end_col_ = 0;
  DateSystem system_ = DateSystem::k1900;
};

class Range::Builder {
 public:
  Builder(std::string sheet, DateSystem system, std::shared_ptr<const std::vector<std::string>> shared = nullptr);
  // Room for this many cells, when the sheet says how many it holds.
  void reserve(std::uint64_t cells) { range_.cells_.reserve(static_cast<std::size_t>(cells)); }
  // Each add fails once the sheet passes kMaxSheetCells cells.
  Status add_number(std::uint32_t row, std::uint32_t col, double v, DateSort sort);
  Status add_integer(std::uint32_t row, std::uint32_t col, std::int64_t v);
  Status add_text(std::uint32_t row, std::uint32_t col, std::string text, CellKind kind = CellKind::kText);
  Status add_shared_text(std::uint32_t row, std::uint32_t col, std::uint32_t index);
  Status add_boolean(std::uint32_t row, std::uint32_t col, bool v);
  Status add_error(std::uint32_t row, std::uint32_t col, CellError e);
  // Orders the cells (a later cell at the same place wins) and checks the sheet's size.
  Result<Range> finish();

 private:
  static StoredCell cell_at(std::uint32_t row, std::uint32_t col, CellKind kind);
  Status push(StoredCell cell);
  Status count_text(std::size_t bytes);
  std::string sheet_;
  std::uint64_t text_bytes_ = 0;
  Range range_;
};

class Workbook {
 public:
  virtual ~Workbook() = default;
  // Every sheet, in the workbook's order.
  virtual const std::vector<SheetInfo>& sheets() const = 0;
  // The used range of the sheet with exactly this name; fails with "Worksheet '{name}' not
  // found" (behind the format's prefix on the path by kind) when there is none. A sheet
  // that isn't a worksheet gives an empty range.
  virtual Result<Range> worksheet_range(std::string_view name) = 0;
  // The merged regions of a sheet: Open XML only; nothing when there is no such sheet.
  virtual Result<std::optional<std::vector<MergedRegion>>> merged_regions(std::string_view name) {
    return std::optional<std::vector<MergedRegion>>();
  }
};

// Opens by kind: the extension chooses the format ("xls"/"xla", "xlsx"/"xlsm"/"xlam",
// "xlsb", "ods"); any other extension tries each in turn and fails with "Cannot detect
// file format" when none fits. Errors read "Xls error: …", "Xlsx error: …", "Xlsb error: …"
// or "Ods error: …".
Result<std::unique_ptr<Workbook>> open_workbook(const std::filesystem::path& path);

// Opens an Open XML package (the .xlsx/.xlsm path): errors without a format prefix, such
// as "I/O error: …", "Zip error: …" or "Workbook is password protected".
Result<std::unique_ptr<Workbook>> open_xlsx(const std::filesystem::path& path);

// The individual formats, each with its errors behind `prefix`.
Result<std::unique_ptr<Workbook>> open_xlsx_workbook(const std::filesystem::path& path, std::string prefix);
Result<std::unique_ptr<Workbook>> open_xlsb_workbook(const std::filesystem::path& path, std::string prefix);
Result<std::unique_ptr<Workbook>> open_ods_workbook(const std::filesystem::path& path, std::string prefix);
Result<std::unique_ptr<Workbook>> open_xls_workbook(const std::filesystem::path& path, std::string prefix);

inline constexpr std::string_view kPasswordProtected = "Workbook is password protected";
std::string sheet_not_found_text(std::string_view name);

}  // namespace tw::spreadsheet
