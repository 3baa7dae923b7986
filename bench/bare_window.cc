// The start-up anchor (not a test): the least a program of this kind can do, a GTK window
// of the main window's size holding one WebKitGTK view that shows a static page. It prints
// "first-paint" once the page has painted a frame, the way the test build of the program
// reports its own first paint, and ends.
//
// It draws as the program does: without hardware acceleration where the machine has no
// GPU render node. Given --default-drawing it keeps WebKit's own choice instead.
//
//   bare_window [--default-drawing]

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/render_node.h"

namespace {

// Two animation frames after the load: the first frame with the page in it has been drawn.
constexpr const char* kPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>bare</title>
<style>html, body { margin: 0; background: #0a0a09; color: #ddd; font: 15px sans-serif; }</style>
</head><body><p>A static page.</p>
<script>
requestAnimationFrame(() => requestAnimationFrame(() => {
  window.webkit.messageHandlers.probe.postMessage("paint");
}));
</script></body></html>)HTML";

void on_probe(WebKitUserContentManager*, JSCValue*, gpointer) {
  std::fputs("first-paint\n", stdout);
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const bool default_drawing = argc > 1 && std::strcmp(argv[1], "--default-drawing") == 0;
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("bare_window: the display could not be opened\n", stderr);
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(ucm, "probe");
  g_signal_connect(ucm, "script-message-received::probe", G_CALLBACK(on_probe), nullptr);
  WebKitSettings* settings = webkit_settings_new();
  if (!default_drawing && !tw::platform::has_gpu_render_node()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  GtkWidget* view = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", ucm, "settings", settings, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_main();
  return 0;
}
