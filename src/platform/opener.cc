/*
 * Hands URIs to the desktop through a replaceable pair of functions, by default GIO's launcher and
 * a D-Bus call to the file manager. The public functions turn a path into a file URI, or check a
 * web address's scheme, and then call a copy of the pair held in a process-wide slot. A mutex
 * guards only the copying and swapping, so a slow launch doesn't hold up other threads. Revealing
 * an item tries the file manager first and opens the containing folder if that reports failure.
 */
#include "platform/opener.h"

#include <gio/gio.h>
#include <strings.h>

#include <array>
#include <mutex>

namespace tw::platform {
namespace {

constexpr const char* kFileManager = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";

// Takes ownership of `error` and frees it, so callers must not use it afterwards. The message is
// copied out first, and a null error gets a stock text.
Error take_error(GError* error) {
  std::string message = error && error->message ? error->message : "unknown error";
  g_clear_error(&error);
  return fail(std::move(message));
}

Status launch_default(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return take_error(error);
  return {};
}

// Asks the bus daemon (which answers at once) a yes-or-no question about `name`.
bool bus_says(GDBusConnection* bus, const char* method, const char* name) {
  // The wait is capped at 1000 ms, and a call that fails counts as a "no".
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
      name ? g_variant_new("(s)", name) : nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 1000,
      nullptr, nullptr);
  if (!reply) return false;
  bool yes = false;
  if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(b)"))) {
    g_variant_get(reply, "(b)", &yes);
  } else if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(as)"))) {
    GVariantIter* names = nullptr;
    // The iterator is allocated for the caller and must be freed here. The "&s" format borrows
    // each name from the reply instead of copying it, so the reply is released last.
    g_variant_get(reply, "(as)", &names);
    const char* each = nullptr;
    while (!yes && g_variant_iter_next(names, "&s", &each)) yes = g_strcmp0(each, kFileManager) == 0;
    g_variant_iter_free(names);
  }
  g_variant_unref(reply);
  return yes;
}

Status show_in_file_manager(const std::string& uri) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) return take_error(error);
  // The call itself is sent without waiting for its answer, so first make sure a file
  // manager is there (running, or startable by the bus) to receive it.
  const bool present = bus_says(bus, "NameHasOwner", kFileManager) ||
                       bus_says(bus, "ListActivatableNames", nullptr);
  if (present) {
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri.c_str());
    // With no callback given, a failure inside the file manager goes unseen; success here means
    // only that the request was handed over. The "(ass)" value consumes the builder, which
    // therefore needs no clearing.
    g_dbus_connection_call(bus, kFileManager, kFileManagerPath, kFileManager, "ShowItems",
                           g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                           nullptr, nullptr, nullptr);
  }
  // Drops only this function's reference; the pending call keeps the connection alive for itself.
  g_object_unref(bus);
  if (!present) return fail("No file manager is available on the session bus.");
  return {};
}

struct LauncherSlot {
  std::mutex mu;
  Launcher launcher{launch_default, show_in_file_manager};
};

LauncherSlot& slot() {
  static LauncherSlot* s = new LauncherSlot();  // never destroyed: used from any thread
  return *s;
}

// Returns a copy so that the functions run outside the lock. A launcher may therefore call
// replace_launcher without deadlocking, and a call already under way keeps the pair it started
// with.
Launcher current() {
  auto& s = slot();
  std::lock_guard lock(s.mu);
  return s.launcher;
}

std::string uri_of(GFile* file) {
  char* uri = g_file_get_uri(file);
  std::string out = uri ? uri : "";
  g_free(uri);
  return out;
}

}  // namespace

Launcher replace_launcher(Launcher launcher) {
  auto& s = slot();
  std::lock_guard lock(s.mu);
  // After the swap the parameter holds the former pair, which is what the caller needs to restore
  // it later.
  std::swap(s.launcher, launcher);
  return launcher;
}

std::string file_uri(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  std::string uri = uri_of(file);
  g_object_unref(file);
  return uri;
}

Status open_in_explorer(const std::filesystem::path& path) {
  return current().open_uri(file_uri(path));
}

Status reveal_item(const std::filesystem::path& path) {
  const Launcher launcher = current();
  GFile* file = g_file_new_for_path(path.c_str());
  const std::string uri = uri_of(file);
  GFile* parent = g_file_get_parent(file);
  // The root folder has no parent, so its own URI serves as the folder to open.
  const std::string folder = parent ? uri_of(parent) : uri;
  if (parent) g_object_unref(parent);
  g_object_unref(file);
  // The error from show_item is dropped, and the caller sees only the result of opening the
  // folder.
  if (launcher.show_item(uri)) return {};
  return launcher.open_uri(folder);
}

Status open_url(std::string_view url) {
  static constexpr std::array<std::string_view, 4> kSchemes = {"http://", "https://", "mailto:",
                                                               "tel:"};
  for (std::string_view scheme : kSchemes) {
    if (url.size() > scheme.size() &&
        strncasecmp(url.data(), scheme.data(), scheme.size()) == 0) {
      return current().open_uri(std::string(url));
    }
  }
  return fail("Only web and mail addresses can be opened: " + std::string(url));
}

}  // namespace tw::platform
