#include "app/services.h"

#include "backups/operations.h"
#include "lib/log.h"
#include "platform/opener.h"
#include "platform/process.h"

namespace tw::app {

void take_launch_backup() { backups::launch_backup(); }

Status start_drive_watcher(HostHandle&) {
  // Wired to track_files::start_drive_watcher (track_files/volumes.h) when the track files
  // land in the program.
  return {};
}

void register_updater() {
  // Wired to the updates service when it lands; its settings are in the configuration.
}

Status open_in_browser(const std::string& url) { return platform::open_url(url); }

void relaunch_program() {
  // Returns only when the new copy could not be started.
  if (auto s = platform::relaunch_self(); !s) log::error(log::kApp, "relaunch failed: " + s.error());
}

std::string media_server_origin(std::string_view) {
  // Wired to the local media server (platform/media_server.h) when it lands in the
  // program: platform::shared_media_server(), allow_page_origin(page_origin), origin().
  // The page's policy is fixed when the page loads, so the server must be running (and its
  // origin known) by the time the page is served.
  return {};
}

}  // namespace tw::app
