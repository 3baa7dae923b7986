/*
 * Decides whether a window may run a built-in operation by looking the pair up in one fixed table.
 * permitted() first checks the window name, then finds the facility's row, then searches that
 * row's operations, and a miss at one of these steps refuses the call. The table is built on first
 * use and handed out as const, so callers share it without copying or locking.
 */
#include "lib/permissions.h"

#include <algorithm>

namespace tw {

const std::vector<PermittedFamily>& permitted_operations() {
  // The views point at string literals, which live as long as the program. Initialization runs
  // once even if several threads make the first call together.
  static const std::vector<PermittedFamily> kFamilies = {
      {"app",
       {"bundle_type", "framework_version", "identifier", "name", "register_listener",
        "remove_listener", "supports_multiple_windows", "version"}},
      {"dialog", {"message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
        "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
        "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
        "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
      {"sql", {"close", "execute", "load", "select"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
        "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview",
       {"create_webview_window", "get_all_webviews", "internal_toggle_devtools",
        "webview_position", "webview_size"}},
      {"window",
       {"activity_name", "available_monitors", "close", "current_monitor", "cursor_position",
        "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize",
        "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
        "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
        "is_resizable", "is_visible", "minimize", "monitor_from_point", "outer_position",
        "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "set_always_on_top",
        "set_focus", "show", "start_dragging", "theme", "title", "toggle_maximize"}},
  };
  return kFamilies;
}

bool permitted(std::string_view window, std::string_view facility, std::string_view operation) {
  // The match is exact: "Main" or "main " is refused before the table is read.
  if (window != "main" && window != "side") return false;
  for (const auto& family : permitted_operations()) {
    if (family.facility != facility) continue;
    const auto& ops = family.operations;
    // The first row with a matching name decides, so keep a facility in one row: operations in a
    // second row of that name would not be found. For example, "window" with "set_title" gives
    // false here, although "tray" has that operation.
    return std::find(ops.begin(), ops.end(), operation) != ops.end();
  }
  // Reached when no row has the facility's name, as with "updater".
  return false;
}

}  // namespace tw
