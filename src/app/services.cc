/*
 * Joins the start-up and the host to the services, mostly by passing a call straight on. The
 * updater's settings are put together here, and the media server's origin is worked out once and
 * kept for the life of the process.
 */
#include "app/services.h"

#include "backups/operations.h"
#include "lib/log.h"
#include "platform/media_server.h"
#include "platform/opener.h"
#include "platform/process.h"
#include "track_files/volumes.h"
#include "app/config.h"
#include "lib/version.h"
#include "updates/updater.h"

namespace tw::app {

void take_launch_backup() { backups::launch_backup(); }

Status start_drive_watcher(HostHandle& host) { return track_files::start_drive_watcher(host); }

void register_updater(const std::string& test_service, const std::string& test_pubkey) {
  UpdaterSettings settings = updater_settings();
  // An empty argument keeps the configured value. A given service replaces both the service and
  // the whole endpoint list, so no configured endpoint remains beside it.
  if (!test_service.empty()) {
    settings.service = test_service;
    settings.endpoints = {test_service + "/update/{{target}}/{{arch}}/{{current_version}}"};
  }
  if (!test_pubkey.empty()) settings.public_key = test_pubkey;
  updates::UpdaterConfig config;
  config.service = settings.service;
  config.endpoints = settings.endpoints;
  config.public_key = settings.public_key;
  config.target = "linux";
  config.arch = updates::machine_arch();
  config.version = kVersion;
  updates::configure(std::move(config));
}

Status open_in_browser(const std::string& url) { return platform::open_url(url); }

void relaunch_program() {
  // Returns only when the new copy could not be started.
  if (auto s = platform::relaunch_self(); !s) log::error(log::kApp, "relaunch failed: " + s.error());
}

std::string media_server_origin(std::string_view page_origin) {
  // A page's policy is fixed when the page loads, so the server starts with the first file
  // served, not with the first track played.
  static const std::string origin = [page_origin] {
    // Runs on the first call only. Later calls get the stored origin whatever page_origin they
    // pass, and a failed start is remembered as an empty string.
    auto server = platform::shared_media_server();
    if (!server) {
      log::error(log::kApp, server.error());
      return std::string();
    }
    (*server)->allow_page_origin(std::string(page_origin));
    return (*server)->origin();
  }();
  return origin;
}

std::string media_server_base(std::string_view page_origin) {
  // Asking for the origin first makes sure the page's origin has been allowed before the base
  // address is handed out.
  if (media_server_origin(page_origin).empty()) return {};
  auto server = platform::shared_media_server();
  return server ? (*server)->base() : std::string();
}

}  // namespace tw::app
