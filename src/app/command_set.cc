#include "app/command_set.h"

#include "lib/shell_commands.h"
#include "waveform/commands.h"
#include "backups/commands.h"
#include "track_files/commands.h"
#include "spreadsheet/commands.h"
#include "diag/commands.h"
#include "updates/commands.h"
#include "usage/commands.h"
#include "fill/commands.h"

namespace tw {

CommandTable program_commands() {
  CommandTable table;
  // Answered by the layer itself: this system has no permission to ask for.
  table.add("fill_request_permission", Mode::kMain, [](const Args&) -> Result<Json> { return Json(true); });
  // Each service registers its commands below.
  register_shell_commands(table);
  waveform::register_commands(table);
  backups::register_commands(table);
  track_files::register_commands(table);
  spreadsheet::register_commands(table);
  diag::register_commands(table);
  updates::register_commands(table);
  usage::register_commands(table);
  fill::register_commands(table);
  return table;
}

}  // namespace tw
