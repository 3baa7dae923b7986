#pragma once
// The "dialog" facility: the system's file choosers (GtkFileChooserNative, so a portal
// dialog appears where one is offered) and message boxes, each modal to the calling window.
// The request is answered when the user closes the dialog.
//
//   open {title?, defaultPath?, directory?, multiple?, filters?: [{name, extensions}]}
//        → null when cancelled, else the path, or a list of paths with `multiple`.
//   save {title?, defaultPath?, filters?} → null when cancelled, else the path.
//        Choosing an existing file asks before replacing it.
//   message {message, title?, kind?: "info" | "warning" | "error", okLabel?}
//        → true when confirmed, false when dismissed.
// Extensions are matched without regard to letter case ("csv" also finds "DATA.CSV").

#include <memory>
#include <string>

#include "lib/commands.h"
#include "platform/gtk/web_host.h"

namespace tw::gtk {

std::shared_ptr<Facility> make_dialog_facility(WebHost& host);

// The glob that matches files ending in ".{extension}" in any letter case
// ("csv" → "*.[cC][sS][vV]"); "*" matches every file.
std::string extension_pattern(std::string extension);

}  // namespace tw::gtk
