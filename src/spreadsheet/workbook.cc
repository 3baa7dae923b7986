/*
 * Picks the reader for a workbook file. A known extension goes straight to one format's reader,
 * whose error is final; any other name is offered to each reader in turn, and the first that opens
 * the file wins. The prefix passed along marks which format an error came from, and open_xlsx
 * passes an empty one.
 */
#include "spreadsheet/workbook.h"

#include "spreadsheet/package.h"

namespace tw::spreadsheet {

Result<std::unique_ptr<Workbook>> open_xlsx(const std::filesystem::path& path) {
  return open_xlsx_workbook(path, "");
}

Result<std::unique_ptr<Workbook>> open_workbook(const std::filesystem::path& path) {
  // The extension as written chooses; anything else (including other letter cases) is
  // told by trying each format.
  const std::string ext = path.extension().string();
  if (ext == ".xls" || ext == ".xla") return open_xls_workbook(path, "Xls error: ");
  if (ext == ".xlsx" || ext == ".xlsm" || ext == ".xlam") return open_xlsx_workbook(path, "Xlsx error: ");
  if (ext == ".xlsb") return open_xlsb_workbook(path, "Xlsb error: ");
  if (ext == ".ods") return open_ods_workbook(path, "Ods error: ");
  using Opener = Result<std::unique_ptr<Workbook>> (*)(const std::filesystem::path&, std::string);
  const std::pair<Opener, const char*> openers[] = {
      {&open_xls_workbook, "Xls error: "},
      {&open_xlsx_workbook, "Xlsx error: "},
      {&open_xlsb_workbook, "Xlsb error: "},
      {&open_ods_workbook, "Ods error: "},
  };
  for (const auto& [open, prefix] : openers) {
    auto wb = open(path, prefix);
    // A refusing reader's error is dropped, so only the general text below remains.
    if (wb) return wb;
  }
  return fail("Cannot detect file format");
}

}  // namespace tw::spreadsheet
