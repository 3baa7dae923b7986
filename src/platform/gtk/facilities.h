#pragma once
// The host facilities the interface reaches as "plugin:{facility}|{command}". The
// Dispatcher has already checked the calling window's permission; these run on the main
// thread and answer through the reply, sometimes later (dialogs).
//
// Arguments (JSON object keys):
//   window:  every command takes an optional `label` naming the window it acts on
//            (default: the calling window).
//            minimize, toggle_maximize (also internal_toggle_maximize), is_maximized → bool,
//            close, show, set_focus, start_dragging, set_always_on_top {value},
//            is_always_on_top → bool, get_all_windows → [label].
//   webview: create_webview_window {label, url, title?, width?, height?, minWidth?,
//            minHeight?, alwaysOnTop?, visible?, focus?, center?, decorations?,
//            backgroundColor?} → null. `url` is relative to the program's origin.
//   event:   emit {event, payload?} to every window; emit_to {target, event, payload?} to
//            the window labelled `target` (a label, or an object with `label`);
//            listen {event} → id; unlisten {event, eventId}. The host delivers every event
//            to the pages; the page's own dispatcher holds the listeners, so listen only
//            checks the name and hands out an id.
//   app:     version → text, name → text.
//   opener:  open_url {url} → null; only addresses the configured scope allows.
//   dialog:  see dialogs.h.
// When a window is destroyed the others receive the event "window-destroyed" {label}.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lib/commands.h"
#include "platform/gtk/web_host.h"

namespace tw::gtk {

struct AppInfo {
  std::string name;
  std::string version;
  std::string title;  // the default title of new windows
};

std::shared_ptr<Facility> make_window_facility(WebHost& host);
std::shared_ptr<Facility> make_webview_facility(WebHost& host, AppInfo app);
std::shared_ptr<Facility> make_event_facility(WebHost& host);
std::shared_ptr<Facility> make_app_facility(AppInfo app);
// `allowed` decides which addresses may be opened; `open` hands one to the system.
std::shared_ptr<Facility> make_opener_facility(std::function<bool(std::string_view)> allowed,
                                               std::function<Status(const std::string&)> open);

// Whether `name` may name an event: letters, digits, "-", "/", ":" and "_", not empty.
bool valid_event_name(std::string_view name);

// "Command plugin:{facility}|{command} not found"
Error unknown_command(std::string_view facility, std::string_view command);

}  // namespace tw::gtk
