#pragma once
// The program around the interface: the host assembled in a fixed order, the start-up
// thread that builds the configuration, the hooks the host calls (setup, page load, window
// events, loop events) and shutdown.

#include <functional>
#include <optional>
#include <string>

#include "app/config.h"
#include "platform/gtk/web_host.h"

namespace tw::app {

// What only the test build of the program sets (see main.cc); the shipped program runs
// with none of it.
struct TestHooks {
  bool views_controlled_by_automation = false;
  // The host exists; no window does yet.
  std::function<void(gtk::WebHost&)> host_built;
  // The main window's view exists and its page has not started loading.
  std::function<void(gtk::Window&)> main_view_created;
  // The update service and signing key of a test build, in place of the built-in ones.
  std::string update_service;
  std::string update_pubkey;
};

// Builds and runs the host. Never returns: the process ends when the host's loop does.
[[noreturn]] void run(const TestHooks& test = {});

// The setup hook: once, on the main thread, after the main window exists and before any
// request of the interface is handled.
void setup_app(gtk::WebHost& host);

// Every page load of every window.
void on_page_load(gtk::Window& window);

// The dark native frame for `window` (nothing for null); failures are ignored.
void style_title_bar(gtk::Window* window);

// Every close request and destruction of every window.
void on_window_event(gtk::WebHost& host, gtk::Window& window, gtk::WindowEvent event);

enum class RunEvent { kExitRequested, kExit };
void on_run_event(RunEvent event, std::optional<int> code = std::nullopt);

// The exit code as the log writes it: "None", or "Some(3)".
std::string exit_code_text(std::optional<int> code);

// The body of the start-up thread.
AppConfig build_context_thread();

}  // namespace tw::app
