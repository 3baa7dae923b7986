#pragma once
// Which window may call which of the host's built-in operations (the "plugin:" facilities).
// One fixed set, compiled in, allowed for the windows "main" and "side" and for no other.
// The program's own commands carry no permission entries: both windows may call them.

#include <string_view>
#include <vector>

namespace tw {

struct PermittedFamily {
  std::string_view facility;  // as the interface names it: "plugin:{facility}|{operation}"
  std::vector<std::string_view> operations;
};

// The permitted operations by facility. The "app" facility's `framework_version` is the
// query of the host framework's own version.
const std::vector<PermittedFamily>& permitted_operations();

// Whether `window` may call `operation` of `facility`; the command layer's PermissionCheck.
bool permitted(std::string_view window, std::string_view facility, std::string_view operation);

}  // namespace tw
