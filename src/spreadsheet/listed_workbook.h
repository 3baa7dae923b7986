#pragma once
// What the workbook readers share: loading a workbook once it is made, and (the .xlsx, .xlsb
// and .xls readers) the sheet list read when the workbook opens and a sheet read whose
// errors get the format's prefix.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "spreadsheet/workbook.h"

namespace tw::spreadsheet {

class ListedWorkbook : public Workbook {
 public:
  const std::vector<SheetInfo>& sheets() const override { return sheets_; }

  Result<Range> worksheet_range(std::string_view name) override {
    auto r = read_sheet(name);
    if (!r) return fail(prefix_ + r.error());
    return r;
  }

 protected:
  explicit ListedWorkbook(std::string prefix) : prefix_(std::move(prefix)) {}

  // The used range of the sheet `name`, errors without the prefix.
  virtual Result<Range> read_sheet(std::string_view name) = 0;

  // The index of the first sheet named exactly `name`.
  std::optional<std::size_t> find_sheet(std::string_view name) const {
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
      if (sheets_[i].name == name) return i;
    }
    return std::nullopt;
  }

  std::string prefix_;             // "Xlsx error: " and the like
  std::vector<SheetInfo> sheets_;  // filled when the workbook opens
};

// Runs the `load()` of a workbook just made, its error behind `prefix`.
template <class Reader>
Result<std::unique_ptr<Workbook>> load_workbook(std::unique_ptr<Reader> wb, const std::string& prefix) {
  auto st = wb->load();
  if (!st) return fail(prefix + st.error());
  return std::unique_ptr<Workbook>(std::move(wb));
}

}  // namespace tw::spreadsheet
