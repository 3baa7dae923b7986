#include "app/services.h"

#include "backups/operations.h"
#include "lib/log.h"
#include "platform/opener.h"
#include "platform/process.h"

namespace tw::app {

void take_launch_backup() { backups::launch_backup(); }

void start_drive_watcher(HostHandle&) {
  // Wired to the track files' drive watcher when it lands in the program.
}

void register_updater() {
  // Wired to the updates service when it lands; its settings are in the configuration.
}

Status open_in_browser(const std::string& url) { return platform::open_url(url); }

void relaunch_program() {
  // Returns only when the new copy could not be started.
  if (auto s = platform::relaunch_self(); !s) log::error(log::kApp, "relaunch failed: " + s.error());
}

std::string media_server_origin() {
  // Wired to the local media server (platform/media_server.h) when it lands in the program.
  return {};
}

}  // namespace tw::app
