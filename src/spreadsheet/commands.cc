#include "spreadsheet/commands.h"

#include "spreadsheet/sheet_read.h"

namespace tw::spreadsheet {
namespace {

Json to_json(SheetList list) {
  Json out = Json::object();
  out["sheets"] = std::move(list.sheets);
  out["bytes"] = list.bytes;
  return out;
}

Json to_json(SheetData data) {
  Json rows = Json::array();
  rows.get_ref<Json::array_t&>().reserve(data.rows.size());
  for (auto& row : data.rows) {
    Json cells = Json::array();
    auto& arr = cells.get_ref<Json::array_t&>();
    arr.reserve(row.size());
    for (auto& cell : row) arr.emplace_back(std::move(cell));
    rows.get_ref<Json::array_t&>().push_back(std::move(cells));
    // Hand the row's memory back while the answer grows.
    std::vector<std::string>().swap(row);
  }
  Json out = Json::object();
  out["name"] = std::move(data.name);
  out["rows"] = std::move(rows);
  out["unmerged"] = data.unmerged;
  out["links"] = data.links;
  out["colored"] = data.colored;
  return out;
}

Json to_json(const SpreadsheetProgress& p) {
  Json out = Json::object();
  out["stage"] = p.stage;
  out["sheet"] = p.sheet;
  out["done"] = p.done;
  out["total"] = p.total;
  return out;
}

// The readers answer failures as values; what can still throw is the allocation of a
// very large answer, which must not take the program down.
template <class F>
Result<Json> guarded(F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return fail("There is not enough memory to read this workbook.");
  } catch (const std::exception& e) {
    return fail(std::string("The workbook could not be read: ") + e.what());
  }
}

Result<Json> list_command(const Args& args) {
  auto path = args.get<std::string>("path");
  if (!path) return Error{path.error()};
  auto list = list_spreadsheet_sheets(*path);
  if (!list) return Error{list.error()};
  return to_json(std::move(*list));
}

Result<Json> read_command(const Args& args) {
  auto path = args.get<std::string>("path");
  if (!path) return Error{path.error()};
  auto sheet = args.get<std::string>("sheet");
  if (!sheet) return Error{sheet.error()};
  HostHandle* host = args.context().host;
  const ProgressSink progress = [host](const SpreadsheetProgress& p) {
    if (!host) return;
    // A failure to send is no reason to stop the read.
    try {
      host->emit("spreadsheet-progress", to_json(p));
    } catch (...) {
    }
  };
  auto data = read_spreadsheet_sheet(*path, *sheet, progress);
  if (!data) return Error{data.error()};
  return to_json(std::move(*data));
}

}  // namespace

void register_commands(CommandTable& table) {
  table.add("list_spreadsheet_sheets", Mode::kMain, [](const Args& args) { return guarded([&] { return list_command(args); }); });
  table.add("read_spreadsheet_sheet", Mode::kMain, [](const Args& args) { return guarded([&] { return read_command(args); }); });
}

}  // namespace tw::spreadsheet
