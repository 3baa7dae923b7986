/* A window of another program for the fill tests: one GTK entry that holds the focus.
 *
 *   tunewell-fill-target REPORT [--class NAME] [--no-class] [--dock] [--busy MS]
 *
 * Writes the entry's text to REPORT (whole, through a temporary file and a rename) after
 * each change, and prints "ready WINDOW-ID" once the window is shown. --class sets the
 * window's WM_CLASS class; --no-class removes WM_CLASS; --dock makes it a dock;
 * --busy MS keeps the program busy for MS milliseconds before it handles Control+V, as a
 * slow program would, so the clipboard is fetched late. */
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* report_path;
static int busy_ms;

static void report(GtkEditable* entry, gpointer data) {
  (void)data;
  char tmp[4096];
  snprintf(tmp, sizeof tmp, "%s.tmp", report_path);
  FILE* f = fopen(tmp, "wb");
  if (!f) return;
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry));
  fwrite(text, 1, strlen(text), f);
  fflush(f);
  fclose(f);
  rename(tmp, report_path);
}

static gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  (void)widget;
  (void)data;
  if (busy_ms > 0 && (event->state & GDK_CONTROL_MASK) && (event->keyval == GDK_KEY_v || event->keyval == GDK_KEY_V))
    g_usleep((gulong)busy_ms * 1000);
  return FALSE;
}

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  report_path = argv[1];
  const char* cls = NULL;
  gboolean no_class = FALSE, dock = FALSE;
  for (int i = 2; i < argc; ++i) {
    if (strcmp(argv[i], "--class") == 0 && i + 1 < argc) cls = argv[++i];
    else if (strcmp(argv[i], "--no-class") == 0) no_class = TRUE;
    else if (strcmp(argv[i], "--dock") == 0) dock = TRUE;
    else if (strcmp(argv[i], "--busy") == 0 && i + 1 < argc) busy_ms = atoi(argv[++i]);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 60);
  if (dock) gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DOCK);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (cls) gtk_window_set_wmclass(GTK_WINDOW(window), "fill-target", cls);
  G_GNUC_END_IGNORE_DEPRECATIONS
  GtkWidget* entry = gtk_entry_new();
  gtk_container_add(GTK_CONTAINER(window), entry);
  g_signal_connect(entry, "changed", G_CALLBACK(report), NULL);
  g_signal_connect(entry, "key-press-event", G_CALLBACK(on_key), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(entry);
  GdkWindow* gdk = gtk_widget_get_window(window);
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  Window xid = GDK_WINDOW_XID(gdk);
  if (no_class) XDeleteProperty(display, xid, XA_WM_CLASS);
  XSync(display, False);
  printf("ready %lu\n", (unsigned long)xid);
  fflush(stdout);
  gtk_main();
  return 0;
}
