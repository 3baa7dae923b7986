#include "platform/gtk/file_drop.h"

#include <memory>

namespace tw::gtk {
namespace {

constexpr const char* kUriList = "text/uri-list";

// One drag from outside at a time per view. The paths are asked for once on the first
// motion; a drop asks again, since the source may only hand them over at the drop.
struct DropState {
  DropSink sink;
  bool asked = false;      // the hover's data was asked for
  bool known = false;      // the hover's paths arrived
  bool dropping = false;   // a drop asked for the data
  bool leave_pending = false;
  std::vector<std::string> paths;
  double x = 0, y = 0;

  void reset() {
    asked = known = dropping = leave_pending = false;
    paths.clear();
  }
};

bool external_files(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  const GdkAtom uri_list = gdk_atom_intern_static_string(kUriList);
  for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list) return true;
  }
  return false;
}

DropState* state_of(gpointer data) { return static_cast<DropState*>(data); }

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  if (!external_files(context)) return FALSE;
  DropState* s = state_of(data);
  s->leave_pending = false;
  s->x = x;
  s->y = y;
  if (s->known) {
    s->sink("drag-hover", drop_payload(s->paths, x, y, gtk_widget_get_scale_factor(widget)));
  } else if (!s->asked) {
    s->asked = true;
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(kUriList), time);
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;  // handled: the web view never sees the drag
}

// GTK sends a leave before every drop too; the leave is told only once it is clear that
// no drop follows.
constexpr const char* kStateKey = "tw-file-drop";

// Holds a reference to the view, so a view closed meanwhile is still there to ask.
gboolean flush_leave(gpointer view) {
  auto* s = static_cast<DropState*>(g_object_get_data(G_OBJECT(view), kStateKey));
  if (s != nullptr && s->leave_pending && !s->dropping) {
    s->sink("drag-leave", Json(nullptr));
    s->reset();
  }
  g_object_unref(view);
  return G_SOURCE_REMOVE;
}

void on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
  DropState* s = state_of(data);
  if (!s->asked && !s->known) return;
  if (gtk_drag_get_source_widget(context) != nullptr) return;
  s->leave_pending = true;
  g_idle_add(flush_leave, g_object_ref(widget));
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  if (!external_files(context)) return FALSE;
  DropState* s = state_of(data);
  s->dropping = true;
  s->leave_pending = false;
  s->x = x;
  s->y = y;
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(kUriList), time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
             guint time, gpointer data) {
  DropState* s = state_of(data);
  if (!s->asked && !s->dropping) return;  // data the web view asked for itself
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths;
  const guchar* raw = gtk_selection_data_get_data(selection);
  const gint length = gtk_selection_data_get_length(selection);
  if (raw != nullptr && length > 0) {
    paths = paths_of_uri_list(std::string_view(reinterpret_cast<const char*>(raw), static_cast<std::size_t>(length)));
  }
  const int scale = gtk_widget_get_scale_factor(widget);
  if (s->dropping) {
    s->sink("drag-drop", drop_payload(paths, s->x, s->y, scale));
    gtk_drag_finish(context, TRUE, FALSE, time);
    s->reset();
    return;
  }
  s->known = true;
  s->paths = std::move(paths);
  s->sink("drag-hover", drop_payload(s->paths, s->x, s->y, scale));
}

}  // namespace

std::vector<std::string> paths_of_uri_list(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    gchar* path = g_filename_from_uri(line.c_str(), nullptr, nullptr);
    if (path == nullptr) continue;
    out.emplace_back(path);
    g_free(path);
  }
  return out;
}

Json drop_payload(const std::vector<std::string>& paths, double x, double y, int scale) {
  return Json{{"paths", paths}, {"position", Json{{"x", x * scale}, {"y", y * scale}}}};
}

void watch_file_drops(GtkWidget* view, DropSink sink) {
  auto* state = new DropState{std::move(sink)};
  g_object_set_data_full(G_OBJECT(view), kStateKey, state, [](gpointer p) { delete static_cast<DropState*>(p); });
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), state);
}

}  // namespace tw::gtk
