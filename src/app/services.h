#pragma once
// The program's calls into services that other modules provide: each is the one place the
// start-up and the host call its service from.

#include <string>
#include <string_view>

#include "lib/commands.h"
#include "lib/result.h"

namespace tw::app {

// The copy of the catalogue taken at every launch, before the interface can open the
// catalogue. Synchronous, on the main thread; logs its own outcome and keeps its failure
// for the data information; never fails the start.
void take_launch_backup();

// Starts the drive watcher on a detached thread of its own: it polls the mounted drives
// every 2 s for the life of the process and emits "volumes-changed" through `host`. Fails
// when its thread cannot be started (a fatal error of the setup).
Status start_drive_watcher(HostHandle& host);

// Registers the application updater with the endpoints and key of the configuration, or
// with a test build's service and key when given.
void register_updater(const std::string& test_service = {}, const std::string& test_pubkey = {});

// Hands a web or mail address to the user's default program for it.
Status open_in_browser(const std::string& url);

// Ends this process and starts the program anew.
void relaunch_program();

// The local media server's origin ("http://127.0.0.1:{port}"), or empty when none runs.
// `page_origin` is the program's own origin, whose pages the server answers.
std::string media_server_origin(std::string_view page_origin);
// The server's base address (origin and token) the page builds each file's address from;
// empty when the server could not start.
std::string media_server_base(std::string_view page_origin);

}  // namespace tw::app
