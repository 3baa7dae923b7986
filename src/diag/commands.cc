#include "diag/commands.h"

#include "diag/report.h"

namespace tw::diag {

void register_commands(CommandTable& table) {
  table.add("diagnostics", Mode::kMain, [](const Args& a) -> Result<Json> {
    // An argument of the wrong kind reads as none: the report is always answered.
    auto catalog = a.optional<std::string>("catalog");
    std::optional<std::string> block = catalog ? *catalog : std::nullopt;
    return Json(build_report(block, live_sources()));
  });
}

}  // namespace tw::diag
