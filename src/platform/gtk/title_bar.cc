/*
 * Darkens a window's frame in two steps: a program-wide GTK setting, then a style sheet on the
 * screen whose rules match only windows carrying the class added at the end.
 */
#include "platform/gtk/title_bar.h"

#include <gtk/gtk.h>

#include <string>

namespace tw::gtk {
namespace {

constexpr const char* kStyleClass = "tw-dark-frame";

// Installed once for the screen; it reaches only windows that carry the style class.
void install_caption_css() {
  static bool installed = false;
  GdkScreen* screen = gdk_screen_get_default();
  // The flag is set only once a screen exists, so a call made without one leaves a later call free
  // to install the sheet.
  if (installed || !screen) return;
  installed = true;
  const std::string css =
      std::string("window.") + kStyleClass + " headerbar, window." + kStyleClass + " .titlebar {" +
      " background: " + kCaptionBackground + "; background-image: none; color: " + kCaptionText + ";" +
      " border-color: " + kCaptionBorder + "; box-shadow: none; }\n" +
      "window." + kStyleClass + " headerbar .title, window." + kStyleClass + " headerbar button {" +
      " color: " + kCaptionText + "; }\n" +
      "window." + kStyleClass + " decoration { border: 1px solid " + kCaptionBorder + "; }\n";
  GtkCssProvider* provider = gtk_css_provider_new();
  if (gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr)) {
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // The screen holds its own reference to an added provider, so this one can go.
  g_object_unref(provider);
}

}  // namespace

void style_title_bar(GtkWindow* window) {
  if (!window) return;
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
  }
  install_caption_css();
  // Adding a class a second time changes nothing, which lets every page load repeat this.
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(window)), kStyleClass);
}

}  // namespace tw::gtk
