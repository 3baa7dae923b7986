/*
 * Binds the update commands to the functions that do the work, turning their errors into command
 * errors. The preference commands run on the main thread, while checking and installing run as
 * tasks and share the process's pending slot. A check fills that slot and an install takes its
 * package from there.
 */
#include "updates/commands.h"

#include "backups/operations.h"
#include "lib/pending.h"
#include "updates/prefs.h"
#include "updates/service.h"

namespace tw::updates {

void register_commands(CommandTable& table) {
  table.add("update_prefs", Mode::kMain, [](const Args&) -> Result<Json> { return prefs_json(update_prefs()); });
  table.add("set_update_auto", Mode::kMain, [](const Args& args) -> Result<Json> {
    auto on = args.get<bool>("on");
    if (!on) return Error{on.error()};
    auto saved = set_update_auto(*on);
    if (!saved) return Error{saved.error()};
    return prefs_json(*saved);
  });
  table.add("set_update_later", Mode::kMain, [](const Args& args) -> Result<Json> {
    auto version = args.get<std::string>("version");
    if (!version) return Error{version.error()};
    if (auto saved = set_update_later(*version); !saved) return Error{saved.error()};
    return Json(nullptr);
  });
  table.add("update_check", Mode::kTask, [](const Args&) -> Result<Json> { return update_check(pending_update()); });
  table.add("update_install", Mode::kTask, [](const Args& args) -> Result<Json> {
    auto channel = args.channel("onEvent");
    if (!channel) return Error{channel.error()};
    // Copied out as a plain pointer so the relaunch callback doesn't depend on `args`; it may be
    // null, and relaunching then does nothing.
    HostHandle* handle = args.context().host;
    InstallHost host;
    host.backup = [] { return backups::backup_before_update(); };
    host.program = install_program_file();
    // The callback owns a copy of the channel, and sending changes that copy, hence `mutable`.
    host.send = [ch = *channel](const Json& m) mutable { ch.send(m); };
    host.relaunch = [handle] {
      if (handle) handle->relaunch();
    };
    return update_install(pending_update(), host);
  });
}

}  // namespace tw::updates
