#include "backups/host_seams.h"

#include "lib/sql_bridge.h"

namespace tw::backups {
namespace {

void close_bridge_pools() { sql_bridge().close(); }

Status open_in_explorer_not_wired(const std::filesystem::path&) {
  return fail("The file explorer can’t be opened from here.");
}

}  // namespace

HostSeams& host_seams() {
  static HostSeams* seams = new HostSeams{close_bridge_pools, open_in_explorer_not_wired};
  return *seams;
}

}  // namespace tw::backups
