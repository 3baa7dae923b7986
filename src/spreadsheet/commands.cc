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
auto guarded(F&& body) -> decltype(body()) {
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

// The answer is written as JSON text: a large sheet's grid as a JSON tree would take many
// times the memory of the text.
Result<RawJson> read_command(const Args& args) {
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
  auto text = read_spreadsheet_sheet_json(*path, *sheet, progress);
  if (!text) return Error{text.error()};
  return RawJson{std::move(*text)};
}

}  // namespace

void register_commands(CommandTable& table) {
  table.add("list_spreadsheet_sheets", Mode::kMain, [](const Args& args) { return guarded([&] { return list_command(args); }); });
  // A large workbook takes seconds to read: on the pool for blocking work the windows keep
  // answering meanwhile, and its "spreadsheet-progress" events reach them while it reads.
  table.add_raw("read_spreadsheet_sheet", Mode::kBlocking, [](const Args& args) { return guarded([&] { return read_command(args); }); });
}

}  // namespace tw::spreadsheet
