#pragma once
// Files and folders dragged onto a window from another program. The web view would take
// such a drop as a navigation; instead the host takes it (text/uri-list), turns the file
// addresses into paths and tells the page, which decides what the drop means:
// - "drag-hover" {paths, position: {x, y}} while the files are over the window,
// - "drag-drop"  {paths, position: {x, y}} when they are let go,
// - "drag-leave" null when they leave without a drop.
// Positions are in physical pixels from the view's top left corner (the page divides by
// its device pixel ratio). Drags that start inside the page stay the web view's own.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>

#include "lib/json.h"

namespace tw::gtk {

// The local paths of a text/uri-list, in order. Comment lines, blank lines and addresses
// that are not local files are skipped; escapes are decoded.
std::vector<std::string> paths_of_uri_list(std::string_view text);

// The payload of a hover or drop event.
Json drop_payload(const std::vector<std::string>& paths, double x, double y, int scale);

using DropSink = std::function<void(std::string_view event, const Json& payload)>;

// Watches `view` for drops from other programs for as long as the view lives.
void watch_file_drops(GtkWidget* view, DropSink sink);

}  // namespace tw::gtk
