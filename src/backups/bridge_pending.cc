// Built only while the shell's core declares the database bridge without defining it.
// Until then no pool can be open, so closing every pool has nothing to do.
#include "lib/sql_bridge.h"

namespace tw {

class ConnectionPool {};

SqlBridge::SqlBridge() = default;
SqlBridge::~SqlBridge() = default;
void SqlBridge::close(const std::string&) {}

SqlBridge& sql_bridge() {
  static SqlBridge* bridge = new SqlBridge();
  return *bridge;
}

}  // namespace tw
