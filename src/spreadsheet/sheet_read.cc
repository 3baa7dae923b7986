#include "spreadsheet/sheet_read.h"

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "lib/commands.h"
#include "lib/sql_values.h"
#include "lib/text_decode.h"
#include "platform/regular_file.h"
#include "sheet_extras/sheet_extras.h"

namespace tw::spreadsheet {
namespace {

void send(const ProgressSink& progress, std::string_view stage, const std::string& sheet, std::uint64_t done,
          std::uint64_t total) {
  if (!progress) return;
  progress(SpreadsheetProgress{std::string(stage), sheet, done, total});
}

// The extras worker: started at once, joined through its future, detached so that a
// failed read doesn't wait for it.
class ExtrasWorker {
 public:
  ExtrasWorker(const std::filesystem::path& path, const std::string& sheet) {
    auto promise = std::make_shared<std::promise<std::pair<std::uint64_t, std::uint64_t>>>();
    result_ = promise->get_future();
    try {
      std::thread([promise, p = path.string(), s = sheet]() mutable {
        try {
          promise->set_value(sheet_extras_thread(std::move(p), std::move(s)));
        } catch (...) {
          promise->set_value({0, 0});
        }
      }).detach();
      started_ = true;
    } catch (const std::system_error&) {
      // No thread to be had: the counts only feed a notice, so the read goes on without.
      started_ = false;
    }
  }
  std::pair<std::uint64_t, std::uint64_t> join() {
    if (!started_) return {0, 0};
    return result_.get();
  }

 private:
  std::future<std::pair<std::uint64_t, std::uint64_t>> result_;
  bool started_ = false;
};

constexpr std::uint32_t kNoCell = 0xFFFFFFFFu;

// The value's grid text (cell_to_text), appended as a JSON string; texts are written from
// the range without a copy.
void append_cell(std::string& out, const CellValue& v) {
  switch (v.kind) {
    case CellKind::kText: append_json_text(out, trim_unicode(v.text)); return;
    case CellKind::kIsoDateTime:
    case CellKind::kIsoDuration: append_json_text(out, v.text); return;
    case CellKind::kEmpty:
    case CellKind::kError: out += "\"\""; return;
    default: append_json_text(out, cell_to_text(v)); return;
  }
}

// cell_to_text(v).empty(), without building texts.
bool shows_nothing(const CellValue& v) {
  switch (v.kind) {
    case CellKind::kText: return trim_unicode(v.text).empty();
    case CellKind::kIsoDateTime:
    case CellKind::kIsoDuration: return v.text.empty();
    case CellKind::kEmpty:
    case CellKind::kError: return true;
    default: return cell_to_text(v).empty();
  }
}

// About how much JSON text a cell takes beyond the 3 bytes of an empty one (`"",`): enough
// that the answer seldom has to grow (each growth copies it whole), and an overshoot only
// reserves address space, never memory that is touched.
std::size_t extra_estimate(const CellValue& v) {
  switch (v.kind) {
    case CellKind::kText:
    case CellKind::kIsoDateTime:
    case CellKind::kIsoDuration: return v.text.size();
    case CellKind::kInteger: return 20;
    case CellKind::kNumber: return 18;
    case CellKind::kDateTimeSerial: return 19;
    case CellKind::kBoolean: return 5;
    case CellKind::kEmpty:
    case CellKind::kError: return 0;
  }
  return 0;
}

// Which stored cell shows at each place of the grid once the merged regions are filled: the
// outcome of fill_merged_cells on the grid of texts, kept as one cell index per place.
// Nothing is kept when no region starts inside the grid.
class MergedFill {
 public:
  MergedFill(const Range& range, std::size_t height, std::size_t width, const std::vector<MergedRegion>& regions)
      : width_(width) {
    const bool any = std::any_of(regions.begin(), regions.end(), [&](const MergedRegion& r) {
      return r.start_row < height && r.start_col < width;
    });
    if (!any) return;
    const auto& cells = range.cells();
    shown_.assign(height * width, kNoCell);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      shown_[std::size_t{cells[i].row} * width + cells[i].col] = static_cast<std::uint32_t>(i);
    }
    // 0 not yet known, 1 shows nothing, 2 shows a text.
    std::vector<std::uint8_t> empty(cells.size(), 0);
    const auto is_empty = [&](std::uint32_t cell) {
      if (cell == kNoCell) return true;
      if (empty[cell] == 0) empty[cell] = shows_nothing(range.value(cells[cell])) ? 1 : 2;
      return empty[cell] == 1;
    };
    for (const auto& region : regions) {
      if (region.start_row >= height || region.start_col >= width) continue;
      const std::uint32_t top_left = shown_[std::size_t{region.start_row} * width + region.start_col];
      if (is_empty(top_left)) continue;
      for (std::uint64_t r = region.start_row; r <= region.end_row && r < height; ++r) {
        for (std::uint64_t c = region.start_col; c <= region.end_col && c < width; ++c) {
          auto& place = shown_[r * width + c];
          if (is_empty(place)) {
            place = top_left;
            ++filled_;
          }
        }
      }
    }
  }
  bool active() const { return !shown_.empty(); }
  std::uint32_t at(std::size_t row, std::size_t col) const { return shown_[row * width_ + col]; }
  std::uint64_t filled() const { return filled_; }

 private:
  std::size_t width_;
  std::vector<std::uint32_t> shown_;
  std::uint64_t filled_ = 0;
};

// Appends the grid of sheet_to_grid with the regions filled as fill_merged_cells fills them,
// as a JSON array of rows, sending the same "converting" events; answers how many cells the
// regions filled.
std::uint64_t append_grid(std::string& out, const Range& range, const std::vector<MergedRegion>& regions,
                          const ProgressSink& progress, const std::string& sheet) {
  if (range.empty()) {
    out += "[]";
    return 0;
  }
  const std::uint64_t height = range.height();
  const std::size_t rows = static_cast<std::size_t>(range.start_row() + height);
  const std::size_t width = static_cast<std::size_t>(range.start_col() + range.width());
  const auto& cells = range.cells();
  const MergedFill fill(range, rows, width, regions);

  std::size_t estimate = rows * (width * 3 + 2);
  if (fill.active()) {
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < width; ++c) {
        if (const auto cell = fill.at(r, c); cell != kNoCell) estimate += extra_estimate(range.value(cells[cell]));
      }
    }
  } else {
    for (const auto& cell : cells) estimate += extra_estimate(range.value(cell));
  }
  out.reserve(out.size() + estimate + 128);  // and the keys that follow the rows

  out += '[';
  std::size_t next = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    if (r >= range.start_row()) {
      const std::uint64_t i = r - range.start_row();
      if (i % kProgressEveryRows == 0) send(progress, "converting", sheet, i, height);
    }
    if (r > 0) out += ',';
    out += '[';
    for (std::size_t c = 0; c < width; ++c) {
      if (c > 0) out += ',';
      std::uint32_t cell = kNoCell;
      if (fill.active()) {
        cell = fill.at(r, c);
      } else if (next < cells.size() && cells[next].row == r && cells[next].col == c) {
        cell = static_cast<std::uint32_t>(next++);
      }
      if (cell == kNoCell) {
        out += "\"\"";
      } else {
        append_cell(out, range.value(cells[cell]));
      }
    }
    out += ']';
  }
  out += ']';
  return fill.filled();
}

// A workbook is opened by name, by the readers and by the links-and-colours worker. A named
// pipe would hold them for ever and a device never ends, so the name must be a file (or
// nothing, which the readers then report the way they always have).
Status check_workbook_path(const std::filesystem::path& path) {
  auto ok = platform::check_file_or_nothing(path);
  if (!ok) return fail("I/O error: " + ok.error());
  return {};
}

}  // namespace

void append_json_text(std::string& out, std::string_view text) {
  // Most cell texts are ASCII, which needs no UTF-8 check.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii || tw::text::is_valid_utf8(text)) {
    sql::append_json_string(out, text);
    return;
  }
  // Broken UTF-8 is replaced the serialiser's own way (one U+FFFD for each broken sequence).
  out += to_json_text(Json(std::string(text)));
}

bool is_xlsx_path(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return ext == "xlsx" || ext == "xlsm";
}

Result<SheetList> list_spreadsheet_sheets(const std::filesystem::path& path) {
  if (auto ok = check_workbook_path(path); !ok) return Error{ok.error()};
  SheetList list;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  list.bytes = ec ? 0 : static_cast<std::uint64_t>(size);
  auto wb = is_xlsx_path(path) ? open_xlsx(path) : open_workbook(path);
  if (!wb) return Error{wb.error()};
  const auto& sheets = (*wb)->sheets();
  for (const auto& s : sheets) {
    if (s.visibility == SheetVisibility::kVisible) list.sheets.push_back(s.name);
  }
  if (list.sheets.empty()) {
    for (const auto& s : sheets) list.sheets.push_back(s.name);
  }
  if (list.sheets.empty()) return fail(std::string(kNoSheets));
  return list;
}

Grid sheet_to_grid(const Range& range, const ProgressSink& progress, const std::string& sheet) {
  Grid grid;
  if (range.empty()) return grid;
  const std::uint64_t height = range.height();
  const std::size_t row_len = static_cast<std::size_t>(range.start_col() + range.width());
  grid.assign(static_cast<std::size_t>(range.start_row() + height), std::vector<std::string>(row_len));
  const auto& cells = range.cells();
  std::size_t next = 0;
  for (std::uint64_t i = 0; i < height; ++i) {
    if (i % kProgressEveryRows == 0) send(progress, "converting", sheet, i, height);
    const std::uint64_t row = range.start_row() + i;
    auto& out = grid[static_cast<std::size_t>(row)];
    for (; next < cells.size() && cells[next].row == row; ++next) {
      out[cells[next].col] = cell_to_text(range.value(cells[next]));
    }
  }
  return grid;
}

std::uint64_t fill_merged_cells(Grid& grid, const std::vector<MergedRegion>& regions) {
  std::uint64_t count = 0;
  for (const auto& region : regions) {
    if (region.start_row >= grid.size()) continue;
    const auto& first_row = grid[region.start_row];
    if (region.start_col >= first_row.size() || first_row[region.start_col].empty()) continue;
    const std::string top_left = first_row[region.start_col];
    for (std::uint64_t r = region.start_row; r <= region.end_row && r < grid.size(); ++r) {
      auto& row = grid[static_cast<std::size_t>(r)];
      for (std::uint64_t c = region.start_col; c <= region.end_col && c < row.size(); ++c) {
        auto& cell = row[static_cast<std::size_t>(c)];
        if (cell.empty()) {
          cell = top_left;
          ++count;
        }
      }
    }
  }
  return count;
}

std::pair<std::uint64_t, std::uint64_t> sheet_extras_thread(std::string path, std::string sheet) {
  const auto extras = sheet_extras::read_sheet_extras(path, sheet);
  if (!extras) return {0, 0};
  return {extras->links, extras->colored};
}

Result<SheetData> read_spreadsheet_sheet(const std::filesystem::path& path, const std::string& sheet,
                                         const ProgressSink& progress) {
  send(progress, "opening", sheet, 0, 0);
  if (auto ok = check_workbook_path(path); !ok) return Error{ok.error()};
  SheetData data;
  data.name = sheet;
  if (is_xlsx_path(path)) {
    ExtrasWorker worker(path, sheet);
    auto wb = open_xlsx(path);
    if (!wb) return Error{wb.error()};
    send(progress, "parsing", sheet, 0, 0);
    auto range = (*wb)->worksheet_range(sheet);
    if (!range) return Error{range.error()};
    data.rows = sheet_to_grid(*range, progress, sheet);
    auto regions = (*wb)->merged_regions(sheet);
    if (regions && *regions) data.unmerged = fill_merged_cells(data.rows, **regions);
    std::tie(data.links, data.colored) = worker.join();
  } else {
    auto wb = open_workbook(path);
    if (!wb) return Error{wb.error()};
    send(progress, "parsing", sheet, 0, 0);
    auto range = (*wb)->worksheet_range(sheet);
    if (!range) return Error{range.error()};
    data.rows = sheet_to_grid(*range, progress, sheet);
  }
  send(progress, "done", sheet, data.rows.size(), data.rows.size());
  return data;
}

Result<std::string> read_spreadsheet_sheet_json(const std::filesystem::path& path, const std::string& sheet,
                                                const ProgressSink& progress) {
  send(progress, "opening", sheet, 0, 0);
  if (auto ok = check_workbook_path(path); !ok) return Error{ok.error()};
  const bool xlsx = is_xlsx_path(path);
  std::optional<ExtrasWorker> worker;
  if (xlsx) worker.emplace(path, sheet);
  auto wb = xlsx ? open_xlsx(path) : open_workbook(path);
  if (!wb) return Error{wb.error()};
  send(progress, "parsing", sheet, 0, 0);
  auto range = (*wb)->worksheet_range(sheet);
  if (!range) return Error{range.error()};
  std::vector<MergedRegion> regions;
  if (xlsx) {
    auto found = (*wb)->merged_regions(sheet);
    if (found && *found) regions = std::move(**found);
  }
  // The range holds what the writing needs (the shared strings among it).
  wb->reset();

  std::string out = "{\"name\":";
  append_json_text(out, sheet);
  out += ",\"rows\":";
  const std::uint64_t unmerged = append_grid(out, *range, regions, progress, sheet);
  const std::uint64_t rows = range->empty() ? 0 : range->start_row() + range->height();
  *range = Range();
  const auto [links, colored] = worker ? worker->join() : std::pair<std::uint64_t, std::uint64_t>{0, 0};
  send(progress, "done", sheet, rows, rows);
  out += ",\"unmerged\":" + std::to_string(unmerged) + ",\"links\":" + std::to_string(links) +
         ",\"colored\":" + std::to_string(colored) + "}";
  return out;
}

}  // namespace tw::spreadsheet
