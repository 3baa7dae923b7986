/*
 * Fills the seams with defaults that forward to the SQL bridge and the platform's opener.
 */
#include "backups/host_seams.h"

#include "lib/sql_bridge.h"
#include "platform/opener.h"

namespace tw::backups {
namespace {

void close_bridge_pools() { sql_bridge().close(); }

Status open_folder(const std::filesystem::path& path) { return platform::open_in_explorer(path); }

}  // namespace

HostSeams& host_seams() {
  // Never deleted, so it stays usable during static destruction.
  static HostSeams* seams = new HostSeams{close_bridge_pools, open_folder};
  return *seams;
}

}  // namespace tw::backups
