// One libFuzzer target per workbook format (chosen at build time): the input is written to
// a file and read the way the workbook commands read it. A hostile file must fail with a
// sentence, never crash, hang or read out of bounds.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sheet_extras/sheet_extras.h"
#include "spreadsheet/workbook.h"

namespace {

std::filesystem::path input_path() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return dir / ("tw-fuzz-" + std::to_string(getpid()) + ".bin");
  }();
  return path;
}

// Every text must go out as JSON: the answer's serialiser throws on invalid UTF-8.
void must_serialise(const std::string& text) { (void)nlohmann::json(text).dump(); }

void read_all(tw::spreadsheet::Workbook& wb) {
  for (const auto& sheet : wb.sheets()) {
    must_serialise(sheet.name);
    auto range = wb.worksheet_range(sheet.name);
    if (range) {
      for (const auto& cell : range->cells()) must_serialise(tw::spreadsheet::cell_to_text(range->value(cell)));
    } else {
      must_serialise(range.error());
    }
    (void)wb.merged_regions(sheet.name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = input_path();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  using namespace tw::spreadsheet;
#if defined(TW_FUZZ_xlsx)
  if (auto wb = open_xlsx(path)) read_all(**wb);
#elif defined(TW_FUZZ_xlsb)
  if (auto wb = open_xlsb_workbook(path, "Xlsb error: ")) read_all(**wb);
#elif defined(TW_FUZZ_ods)
  if (auto wb = open_ods_workbook(path, "Ods error: ")) read_all(**wb);
#elif defined(TW_FUZZ_xls)
  if (auto wb = open_xls_workbook(path, "Xls error: ")) read_all(**wb);
#elif defined(TW_FUZZ_sheet_extras)
  (void)tw::sheet_extras::read_sheet_extras(path.string(), "Sheet1");
#endif
  return 0;
}
