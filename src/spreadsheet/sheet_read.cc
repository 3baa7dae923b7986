#include "spreadsheet/sheet_read.h"

#include <future>
#include <memory>
#include <thread>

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

}  // namespace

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

}  // namespace tw::spreadsheet
