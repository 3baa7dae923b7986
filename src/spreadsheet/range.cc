/*
 * Collects the cells of a sheet and answers for them by position. The builder's add methods append
 * cells in the order they come, under limits on cells and text bytes; finish then sorts them,
 * settles duplicates and sets the bounds, and the search in at depends on that order. Text lies
 * outside the cells: a cell holds either an offset and size into the range's own store or an index
 * into the shared table, and value resolves both.
 */
#include <algorithm>

#include "spreadsheet/workbook.h"

namespace tw::spreadsheet {
namespace {
// Shared-string indexes from here on name no string (as they never did).
constexpr std::uint32_t kSharedIndexLimit = 0x80000000u;
}

std::string too_large_text(std::string_view sheet) {
  // The limit is spelled out in words, so a change to kMaxSheetCells needs a change here too.
  return "Sheet '" + std::string(sheet) + "' is too large to read: it spans more than 5,000,000 cells";
}

std::string too_much_text(std::string_view sheet) {
  return "Sheet '" + std::string(sheet) + "' is too large to read: its texts pass 256 MiB";
}

std::string too_many_shared_texts() {
  return "This workbook is too large to read: its shared texts pass 256 MiB";
}

Status SharedTextBudget::check(std::uint64_t pending_bytes) const {
  // Tests without recording anything; a total exactly at the limit still passes.
  if (used_ + pending_bytes + sizeof(std::string) > kMaxSharedTextBytes) return fail(too_many_shared_texts());
  return {};
}

Status SharedTextBudget::add(std::uint64_t text_bytes) {
  // A kept text costs its bytes and its string.
  auto st = check(text_bytes);
  // Only an accepted text is recorded, so a refused one leaves the total as it was.
  if (st) used_ += text_bytes + sizeof(std::string);
  return st;
}

std::string sheet_not_found_text(std::string_view name) {
  return "Worksheet '" + std::string(name) + "' not found";
}

CellValue Range::value(const StoredCell& c) const {
  CellValue v;
  v.kind = c.cell_kind();
  v.system = system_;
  // Only the member that belongs to the kind is filled; the others keep their defaults.
  switch (v.kind) {
    case CellKind::kInteger: v.integer = c.integer; break;
    case CellKind::kNumber: v.number = c.number; break;
    case CellKind::kDateTimeSerial: v.number = c.number; v.sort = static_cast<DateSort>(c.sort); break;
    case CellKind::kBoolean: v.boolean = c.boolean; break;
    case CellKind::kError: v.error = c.error; break;
    case CellKind::kText:
    case CellKind::kIsoDateTime:
    case CellKind::kIsoDuration:
      if (c.shared) {
        // The index needs no check here, because add_shared_text lets in only those within the
        // table.
        v.text = (*shared_)[c.shared_index];
      } else {
        // Taking the substring of a view avoids a temporary copy of the text.
        v.text = std::string_view(texts_).substr(c.text.offset, c.text.size);
      }
      break;
    case CellKind::kEmpty: break;
  }
  return v;
}

CellValue Range::at(std::uint32_t row, std::uint32_t col) const {
  const auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair{row, col},
                                   [](const StoredCell& c, const std::pair<std::uint32_t, std::uint32_t>& k) {
                                     return std::pair{c.row, c.col} < k;
                                   });
  // lower_bound gives the first cell not before the place asked for. With cells at (2,1) and
  // (2,5), asking for (2,3) lands on (2,5), so the position must be compared; a place without a
  // cell gives a default value.
  if (it == cells_.end() || it->row != row || it->col != col) return {};
  return value(*it);
}

Range::Builder::Builder(std::string sheet, DateSystem system, std::shared_ptr<const std::vector<std::string>> shared)
    : sheet_(std::move(sheet)) {
  range_.system_ = system;
  range_.shared_ = std::move(shared);
}

StoredCell Range::Builder::cell_at(std::uint32_t row, std::uint32_t col, CellKind kind) {
  StoredCell c;
  c.row = row;
  // Columns past kMaxCol are all stored as kMaxCol, so of several in one row finish keeps the last
  // added.
  c.col = std::min(col, StoredCell::kMaxCol);
  c.kind = static_cast<std::uint32_t>(kind);
  return c;
}

Status Range::Builder::push(StoredCell cell) {
  // Cells at the same place each count here, since duplicates are removed only in finish.
  if (range_.cells_.size() >= kMaxSheetCells) return fail(too_large_text(sheet_));
  range_.cells_.push_back(cell);
  return {};
}

Status Range::Builder::count_text(std::size_t bytes) {
  text_bytes_ += bytes;
  if (text_bytes_ > kMaxSheetTextBytes) return fail(too_much_text(sheet_));
  return {};
}

Status Range::Builder::add_number(std::uint32_t row, std::uint32_t col, double v, DateSort sort) {
  // The sort decides the kind: with kNone the value is a plain number, otherwise a date serial.
  StoredCell c = cell_at(row, col, sort == DateSort::kNone ? CellKind::kNumber : CellKind::kDateTimeSerial);
  c.sort = static_cast<std::uint32_t>(sort);
  c.number = v;
  return push(c);
}

Status Range::Builder::add_integer(std::uint32_t row, std::uint32_t col, std::int64_t v) {
  StoredCell c = cell_at(row, col, CellKind::kInteger);
  c.integer = v;
  return push(c);
}

Status Range::Builder::add_text(std::uint32_t row, std::uint32_t col, std::string text, CellKind kind) {
  // The count keeps the store far below 4 GiB, so its offsets fit.
  if (auto st = count_text(text.size()); !st) return st;
  StoredCell c = cell_at(row, col, kind);
  // The offset is the store's size before the text is appended: after "Title" at offset 0, the
  // next text starts at 5.
  c.text = TextSpan{static_cast<std::uint32_t>(range_.texts_.size()), static_cast<std::uint32_t>(text.size())};
  auto st = push(c);
  // Appended only once the cell is in, so the store holds no text without a cell.
  if (st) range_.texts_ += text;
  return st;
}

Status Range::Builder::add_shared_text(std::uint32_t row, std::uint32_t col, std::uint32_t index) {
  // An index without a string is not an error; no cell is added and the place reads as empty.
  if (!range_.shared_ || index >= range_.shared_->size() || index >= kSharedIndexLimit) return {};  // no such string
  // A shared text counts toward the sheet's limit at each use, although it is stored once.
  if (auto st = count_text((*range_.shared_)[index].size()); !st) return st;
  StoredCell c = cell_at(row, col, CellKind::kText);
  c.shared = 1;
  c.shared_index = index;
  return push(c);
}

Status Range::Builder::add_boolean(std::uint32_t row, std::uint32_t col, bool v) {
  StoredCell c = cell_at(row, col, CellKind::kBoolean);
  c.boolean = v;
  return push(c);
}

Status Range::Builder::add_error(std::uint32_t row, std::uint32_t col, CellError e) {
  StoredCell c = cell_at(row, col, CellKind::kError);
  c.error = e;
  return push(c);
}

Result<Range> Range::Builder::finish() {
  auto& cells = range_.cells_;
  const auto before = [](const StoredCell& a, const StoredCell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  };
  // The sort must be stable: cells at one place keep the order they were added in, which the step
  // below needs to let the later one stand. Cells that come in order already skip the sort.
  if (!std::is_sorted(cells.begin(), cells.end(), before)) std::stable_sort(cells.begin(), cells.end(), before);
  // Of two cells at one place the later one stands.
  std::size_t out = 0;
  // Compacts in place; out never passes i, so no unread cell is overwritten. A, B at (0,0) and C
  // at (0,1) become B, C.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (out > 0 && cells[out - 1].row == cells[i].row && cells[out - 1].col == cells[i].col) {
      cells[out - 1] = cells[i];
    } else {
      cells[out++] = cells[i];
    }
  }
  cells.resize(out);
  // Without cells the bounds keep their defaults.
  if (cells.empty()) return std::move(range_);
  // Rows are sorted, so the first and last cell give their bounds; columns need a full scan.
  std::uint32_t min_col = cells.front().col, max_col = cells.front().col;
  for (const auto& c : cells) {
    min_col = std::min(min_col, c.col);
    max_col = std::max(max_col, c.col);
  }
  range_.start_row_ = cells.front().row;
  range_.end_row_ = cells.back().row;
  range_.start_col_ = min_col;
  range_.end_col_ = max_col;
  // The grid holds every row and column in front of the range too.
  const std::uint64_t grid = (std::uint64_t{range_.end_row_} + 1) * (std::uint64_t{range_.end_col_} + 1);
  if (grid > kMaxSheetCells) return fail(too_large_text(sheet_));
  // A member isn't moved on return by itself; the explicit move avoids copying all cells and
  // leaves the builder spent.
  return std::move(range_);
}

}  // namespace tw::spreadsheet
