#pragma once
// Opening files, folders and web addresses with the desktop's own programs.
//
// Nothing here goes through a shell: a path travels as one file URI (or one argument of the
// program the desktop picks), so quotes, "$" or a leading "-" in a name cannot change what
// runs. Every call returns without waiting for the program it starts; a failure carries the
// system's own text.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace tw::platform {

// How the opener reaches the desktop. The default opens URIs through GIO's default
// application and asks the file manager over the session bus; tests put a recorder in its
// place so that no real program starts.
struct Launcher {
  // Starts the default application for `uri` (a file URI or a web address).
  std::function<Status(const std::string& uri)> open_uri;
  // Asks the file manager to show `uri` selected in its folder; fails when none answers.
  std::function<Status(const std::string& uri)> show_item;
};

// Puts `launcher` in use for every call below and answers the one it replaces.
Launcher replace_launcher(Launcher launcher);

// The file URI of `path` ("file:///…", every byte that needs it percent-escaped); a relative
// path is taken from the current folder.
std::string file_uri(const std::filesystem::path& path);

// Opens a folder in the file manager, or a file with its default application.
Status open_in_explorer(const std::filesystem::path& path);

// Shows `path` selected in the file manager; where no file manager answers the
// org.freedesktop.FileManager1 interface, opens the folder that holds it.
Status reveal_item(const std::filesystem::path& path);

// Opens a web or mail address ("http://", "https://", "mailto:", "tel:") in its default
// program. Other addresses (file URIs, plain paths, other schemes) are refused.
Status open_url(std::string_view url);

}  // namespace tw::platform
