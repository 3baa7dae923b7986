#pragma once
// The built-in configuration: everything the host needs to know before it starts, fixed
// when the program is built. Nothing of it is read from disk or the environment.

#include <string>
#include <string_view>
#include <vector>

#include "lib/commands.h"
#include "platform/gtk/web_host.h"

namespace tw::app {

struct Identity {
  std::string product_name;  // the main window's title and the name the host reports
  std::string version;
  std::string identifier;  // names the program data folder
  std::string authors;
  std::string description;
  std::string short_name;
};

// One directive of the content policy with its sources.
struct PolicyDirective {
  std::string name;
  std::vector<std::string> sources;
};

// Stands, among a directive's sources, for the origin of the local media server
// ("http://127.0.0.1:{port}"), known only once the server runs; dropped while none does.
inline constexpr std::string_view kMediaOrigin = "{media-origin}";

struct UpdaterSettings {
  std::string service;  // the base address of the maker's web service
  std::vector<std::string> endpoints;
  std::string public_key;  // Base64 of the two-line text of a minisign public key
};

struct AppConfig {
  Identity identity;
  gtk::WindowOptions main_window;
  std::string scheme;  // the program's own secure scheme ("tunewell://localhost/...")
  std::vector<PolicyDirective> content_policy;
  std::vector<std::string> opener_scope;  // patterns of the addresses the opener may open
  UpdaterSettings updater;
  std::string download_page;  // where a new version can be fetched by hand; told to every page
  std::string website;  // the maker's web site, told to every page
  std::string support_form;   // the support form's address, empty for none; told to every page
  std::string support_email;  // the support e-mail address; told to every page
  PermissionCheck permissions;  // which window may call which host facility command
};

// The updater's part of the configuration (the host registers the updater with it before
// the rest is built).
UpdaterSettings updater_settings();

// Builds the configuration (the start-up thread does this once).
AppConfig build_context();

// The Content-Security-Policy header value, with kMediaOrigin replaced by `media_origin`
// or left out when it is empty.
std::string render_content_policy(const std::vector<PolicyDirective>& policy, std::string_view media_origin);

// Whether `url` matches one of the patterns ("https://*"). A pattern is literal text with
// "*" matching any run of characters; the scheme is compared without regard to letter
// case, as address schemes are case-insensitive.
bool scope_allows(const std::vector<std::string>& patterns, std::string_view url);

}  // namespace tw::app
