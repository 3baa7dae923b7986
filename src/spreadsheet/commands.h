#pragma once
// The workbook commands: list_spreadsheet_sheets and read_spreadsheet_sheet.

#include "lib/commands.h"

namespace tw::spreadsheet {

void register_commands(CommandTable& table);

}  // namespace tw::spreadsheet
