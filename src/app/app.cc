#include "app/app.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "app/assets.h"
#include "app/panic.h"
#include "app/services.h"
#include "app/startup_thread.h"
#include "app/command_set.h"
#include "lib/log.h"
#include "lib/migrations.h"
#include "lib/pending.h"
#include "lib/sql_bridge.h"
#include "lib/thread_pool.h"
#include "lib/version.h"
#include "platform/gtk/dialogs.h"
#include "platform/gtk/facilities.h"
#include "platform/gtk/title_bar.h"
#include "platform/paths.h"
#include "platform/render_node.h"
#include "usage/send.h"

namespace tw::app {
namespace {

using FacilityFactory = std::function<std::shared_ptr<Facility>(gtk::WebHost&, const AppConfig&)>;

// What `run` assembles before the host exists, in the order it is registered.
struct HostBuilder {
  std::vector<std::pair<std::string, FacilityFactory>> facilities;
  Pending* pending = nullptr;
  std::function<void(gtk::WebHost&)> setup;
  std::function<void(gtk::Window&)> page_load;
  std::function<void(gtk::WebHost&, gtk::Window&, gtk::WindowEvent)> window_event;
  CommandTable commands;

  void add(std::string name, FacilityFactory make) { facilities.emplace_back(std::move(name), std::move(make)); }
};

// The host's own facilities, present in every build of the host.
HostBuilder default_builder() {
  HostBuilder b;
  auto app_info = [](const AppConfig& c) {
    return gtk::AppInfo{c.identity.product_name, c.identity.version, c.identity.product_name};
  };
  b.add("app", [app_info](gtk::WebHost&, const AppConfig& c) { return gtk::make_app_facility(app_info(c)); });
  b.add("event", [](gtk::WebHost& host, const AppConfig&) { return gtk::make_event_facility(host); });
  b.add("window", [](gtk::WebHost& host, const AppConfig&) { return gtk::make_window_facility(host); });
  b.add("webview", [app_info](gtk::WebHost& host, const AppConfig& c) {
    return gtk::make_webview_facility(host, app_info(c));
  });
  return b;
}

std::optional<int> g_exit_code;

// The last window is gone: the host asks to exit, which nothing prevents.
void request_exit(std::optional<int> code) {
  on_run_event(RunEvent::kExitRequested, code);
  g_exit_code = code;
  gtk_main_quit();
}

void set_error_mode() {
  // Linux has no system message boxes for failing drives to turn off: touching an absent
  // drive already gives the caller an error.
}

}  // namespace

std::string exit_code_text(std::optional<int> code) {
  return code ? "Some(" + std::to_string(*code) + ")" : "None";
}

AppConfig build_context_thread() { return build_context(); }

void style_title_bar(gtk::Window* window) {
  if (window) gtk::style_title_bar(window->gtk_window());
}

void setup_app(gtk::WebHost& host) {
  install_panic_hook();
  log::info(log::kApp, "tunewell " + std::string(kVersion) + " starting");
  take_launch_backup();
  // The catalogue is opened, and brought to the current schema, while the window's page
  // loads (after the launch backup, which keeps it as it was); the page's own open then
  // takes that result.
  sql_bridge().load_ahead(kCatalogUrl);
  style_title_bar(host.find("main"));
  set_error_mode();
  if (auto watching = start_drive_watcher(host); !watching) {
    panic("the drive watcher could not be started: " + watching.error());
  }
}

void on_page_load(gtk::Window& window) { style_title_bar(&window); }

void on_window_event(gtk::WebHost& host, gtk::Window& window, gtk::WindowEvent event) {
  switch (event) {
    case gtk::WindowEvent::kCloseRequested:
      log::info(log::kApp, "window " + window.label() + ": close requested");
      break;
    case gtk::WindowEvent::kDestroyed:
      log::info(log::kApp, "window " + window.label() + ": closed");
      if (window.label() == "main") {
        if (gtk::Window* side = host.find("side")) side->close();
      }
      break;
  }
}

void on_run_event(RunEvent event, std::optional<int> code) {
  switch (event) {
    case RunEvent::kExitRequested:
      log::info(log::kApp, "exit requested (code " + exit_code_text(code) + ")");
      break;
    case RunEvent::kExit:
      log::info(log::kApp, "exit");
      break;
  }
}

void run(const TestHooks& test) {
  // 1. The host builder with its defaults.
  HostBuilder builder = default_builder();

  // 2. The log, first of all: the file in the log folder and standard output.
  if (auto folder = platform::log_dir()) {
    log::init(*folder);
  } else {
    log::error(log::kApp, folder.error());
  }

  // 3. The shell opener: web and mail addresses for the interface, within the scope.
  builder.add("opener", [](gtk::WebHost&, const AppConfig& c) {
    return gtk::make_opener_facility([scope = c.opener_scope](std::string_view url) { return scope_allows(scope, url); },
                                     open_in_browser);
  });

  // 4. The updater.
  register_updater(test.update_service, test.update_pubkey);

  // 5. The pending-update slot, empty, before any command can run.
  builder.pending = &pending_update();

  // 6. The native dialogs.
  builder.add("dialog", [](gtk::WebHost& host, const AppConfig&) { return gtk::make_dialog_facility(host); });

  // 7. The database bridge, with the schema steps bound to the catalogue: they run when
  //    the interface first loads that connection string.
  sql_bridge().bind_migrations(kCatalogUrl, schema_migrations());
  builder.add("sql", [](gtk::WebHost&, const AppConfig&) { return make_sql_facility(sql_bridge()); });

  // 8. The hooks: setup, page load, window events, commands.
  builder.setup = setup_app;
  builder.page_load = on_page_load;
  builder.window_event = on_window_event;
  builder.commands = program_commands();

  // 9. The built-in configuration, on a start-up thread with a large stack.
  std::optional<AppConfig> config;
  if (auto started = run_on_thread_with_stack(kStartupStackBytes, [&config] { config = build_context_thread(); });
      !started) {
    panic(started.error());
  }

  // 10. The host from the builder and the configuration; its loop runs on this thread.
  // The program reads no command line.
  if (!gtk_init_check(nullptr, nullptr)) panic("the display could not be opened");
  auto data = platform::data_dir();
  if (!data) panic(data.error());

  // Usage reports go to the maker's service, the same base address as the updates (the test
  // build's own service in its place).
  usage::set_service_address(test.update_service.empty() ? config->updater.service : test.update_service);

  gtk::WebHost* host_ptr = nullptr;
  gtk::WebHostOptions options;
  options.scheme = config->scheme;
  options.data_dir = *data;
  options.assets = find_asset;
  const std::string page_origin = config->scheme + "://" + options.authority;
  options.content_policy = [policy = config->content_policy, page_origin] {
    return render_content_policy(policy, media_server_origin(page_origin));
  };
  options.controlled_by_automation = test.views_controlled_by_automation;
  options.gpu_drawing = platform::has_gpu_render_node();
  options.relaunch = relaunch_program;
  options.page_facts = {{"website", config->website},
                        {"supportForm", config->support_form},
                        {"supportEmail", config->support_email},
                        {"updateService", test.update_service.empty() ? config->updater.service : test.update_service},
                        {"downloadPage", config->download_page},
                        {"mediaBase", media_server_base(page_origin)}};
  gtk::WebHostHooks hooks;
  hooks.view_created = [&test](gtk::Window& w) {
    if (w.label() == "main" && test.main_view_created) test.main_view_created(w);
  };
  hooks.page_loaded = builder.page_load;
  hooks.window_event = [&builder, &host_ptr](gtk::Window& w, gtk::WindowEvent e) {
    builder.window_event(*host_ptr, w, e);
  };
  hooks.all_windows_closed = [] { request_exit(std::nullopt); };
  gtk::WebHost host(std::move(options), std::move(hooks));
  host_ptr = &host;

  PoolExecutor executor;
  Dispatcher dispatcher(std::move(builder.commands), executor, config->permissions);
  for (auto& [name, make] : builder.facilities) dispatcher.add_facility(name, make(host, *config));
  host.set_dispatcher(&dispatcher);
  if (test.host_built) test.host_built(host);

  if (auto main = host.create_window(config->main_window); !main) {
    panic("the main window could not be created: " + main.error());
  }
  // Runs once the loop has started the window's web processes, and before any request,
  // file or page load of the interface is handled.
  host.run_setup_in_loop([&builder, &host] { builder.setup(host); });

  gtk_main();
  on_run_event(RunEvent::kExit);
  // Worker threads still running end with the process; nothing waits for them.
  std::_Exit(g_exit_code.value_or(0));
}

}  // namespace tw::app
