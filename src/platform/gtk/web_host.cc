/*
 * Puts the program's pages into GTK windows and carries traffic both ways: files go out through
 * the custom scheme, script messages go to the dispatcher, and events come back as script run in
 * the page. Signal callbacks get the Window as their data pointer and reach the host through it.
 * Replies and pushes may start on any thread and cross over with run_on_main, which works only
 * after the constructor has marked the main thread. The window map owns the Window objects, and
 * GTK's destroy signal is what takes one out. Setup is put off until the loop runs, and
 * ensure_setup brings it forward when a page needs something sooner.
 */
#include "platform/gtk/web_host.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <atomic>

#include "platform/gtk/file_drop.h"
#include "platform/gtk/main_loop.h"

namespace tw::gtk {
namespace {

std::string wire_text(const Json& value) { return to_json_text(value); }

// One request waiting for its answer. The WebKit objects are released on the main thread
// whatever thread drops the last reference.
struct PendingReply {
  WebKitScriptMessageReply* reply = nullptr;
  JSCContext* context = nullptr;
  // Atomic because two threads may try to answer the same request at once.
  std::atomic<bool> answered{false};
};

// Takes its own references, since the answer may come long after the signal handler has returned.
// The deleter goes through run_on_main, so a worker thread can drop the last reference without
// touching a WebKit object itself.
std::shared_ptr<PendingReply> hold_reply(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto* p = new PendingReply();
  p->reply = webkit_script_message_reply_ref(reply);
  p->context = JSC_CONTEXT(g_object_ref(context));
  return std::shared_ptr<PendingReply>(p, [](PendingReply* p) {
    run_on_main([p] {
      webkit_script_message_reply_unref(p->reply);
      g_object_unref(p->context);
      delete p;
    });
  });
}

// Answers once with the answer's JSON text; later calls are ignored. Any thread.
void answer(const std::shared_ptr<PendingReply>& pending, Result<std::string> result) {
  // exchange returns the earlier value, so exactly one caller sees false and goes on.
  // handle_request relies on this: a command that replies and then throws still sends one answer.
  if (pending->answered.exchange(true)) return;
  // The captured pointer keeps the reply and its context alive until the queued work has run.
  run_on_main([pending, result = std::move(result)] {
    if (result.ok()) {
      JSCValue* value = jsc_value_new_string(pending->context, result->c_str());
      webkit_script_message_reply_return_value(pending->reply, value);
      g_object_unref(value);
    } else {
      webkit_script_message_reply_return_error_message(pending->reply, result.error().c_str());
    }
  });
}

// Builds the script that defines the page's facts, using the JSON text directly as a JavaScript
// object literal. The platform and label are written after the facts, so a fact of the same name
// cannot replace them.
std::string page_globals(std::string_view label, const std::map<std::string, std::string>& facts) {
  Json globals = Json::object();
  for (const auto& [name, value] : facts) globals[name] = value;
  globals["platform"] = "linux";
  globals["windowLabel"] = std::string(label);
  return "window.__TUNEWELL__ = Object.freeze(" + wire_text(globals) + ");";
}

}  // namespace

// Compares byte ranges rather than asking the locale, so each byte of a non-ASCII letter is
// refused. "side-1" passes; "side 1" fails at the space.
bool valid_label(std::string_view label) {
  if (label.empty()) return false;
  for (char c : label) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool is_own_url(std::string_view origin, std::string_view uri) {
  if (uri.substr(0, origin.size()) != origin) return false;
  if (uri.size() == origin.size()) return true;
  // In range, because the prefix matched and the sizes differ, so `uri` is longer than `origin`.
  const char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

Result<std::string> resolve_page_url(std::string_view origin, std::string_view relative) {
  const Error refused = fail("Only the program's own pages can be opened in a window.");
  if (relative.find("://") != std::string_view::npos) {
    if (is_own_url(origin, relative)) return std::string(relative);
    return refused;
  }
  const auto first_separator = relative.find_first_of("/?#");
  const auto colon = relative.find(':');
  // A colon ahead of any "/", "?" or "#" marks a scheme. In "javascript:x" no separator is found,
  // and npos is larger than any index, so it is refused; in "index.html?t=1:2" the colon comes
  // after the "?" and the address passes.
  if (relative.substr(0, 2) == "//" || (colon != std::string_view::npos && colon < first_separator)) {
    return refused;
  }
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  return std::string(origin) + "/" + std::string(relative);
}

// ---- Window ----

Window::Window(WebHost& host, std::string label) : host_(host), label_(std::move(label)) {}

Window::~Window() {
  // Signals must not reach this object once it is gone; the GTK objects may live a little
  // longer than it (a view is finalised after its window's destroy handlers have run).
  if (ucm_) {
    // Matches handlers by their data pointer, so every signal that was connected with this Window
    // is covered without keeping handler ids.
    g_signal_handlers_disconnect_by_data(ucm_, this);
    g_object_unref(ucm_);
  }
  if (view_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
  }
  // No unref here: GTK owns the toplevel and create_window took no reference to it.
  if (window_) g_signal_handlers_disconnect_by_data(window_, this);
}

void Window::minimize() { gtk_window_iconify(window_); }

void Window::toggle_maximize() {
  if (gtk_window_is_maximized(window_)) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

bool Window::is_maximized() const { return gtk_window_is_maximized(window_); }

// Leads to delete_event and then destroy, which erases this object from the host's map. A Window
// pointer must not be used after that.
void Window::close() { gtk_window_close(window_); }

void Window::show() { gtk_widget_show(GTK_WIDGET(window_)); }

void Window::focus() { gtk_window_present(window_); }

Status Window::start_dragging() {
  // The page asks on its mouse-down; the press itself reached the view a moment before
  // and is what the window manager needs to start the move.
  if (!press_.down) return fail("No mouse button is held down on the window.");
  // The window manager needs the button, root coordinates and time of a real press, which is why
  // button_press records them.
  gtk_window_begin_move_drag(window_, static_cast<gint>(press_.button),
                             static_cast<gint>(press_.x_root), static_cast<gint>(press_.y_root),
                             press_.time);
  // Once the window manager has the pointer, the release may not reach the view. Clearing the flag
  // here means another drag needs a fresh press.
  press_.down = false;
  return {};
}

void Window::set_always_on_top(bool on) {
  always_on_top_ = on;
  gtk_window_set_keep_above(window_, on);
}

// The null world name selects the page's own script world, where its globals are visible. With no
// callback given, the result and any script error are dropped.
void Window::evaluate(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

// ---- WebHost ----

// Signal handlers: GTK and WebKit call these on the main thread.
struct WebHost::Handlers {
  static gboolean message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                          gpointer data);
  static void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                WebKitPolicyDecisionType type, gpointer data);
  // Returning null gives WebKit no view to open, so window.open in a page produces no window.
  static GtkWidget* create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }
  static gboolean button_press(GtkWidget*, GdkEventButton* event, gpointer data);
  static gboolean button_release(GtkWidget*, GdkEventButton* event, gpointer data);
  static gboolean delete_event(GtkWidget*, GdkEvent*, gpointer data);
  static void destroy(GtkWidget*, gpointer data);
};

WebHost::WebHost(WebHostOptions options, WebHostHooks hooks)
    : options_(std::move(options)), hooks_(std::move(hooks)) {
  // Must come before anything that can call run_on_main, which compares the caller with the thread
  // recorded here.
  mark_main_thread();
  const std::string data = (options_.data_dir / "webview").string();
  const std::string cache = (options_.data_dir / "webview" / "cache").string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  // The context keeps its own reference to the manager.
  g_object_unref(manager);

  // The host is passed as a bare pointer, so it must stay at one address for as long as the
  // context can serve requests; the deleted copy operations help to keep that so.
  webkit_web_context_register_uri_scheme(
      context_, options_.scheme.c_str(),
      [](WebKitURISchemeRequest* request, gpointer self) {
        static_cast<WebHost*>(self)->serve(request);
      },
      this, nullptr);
  // Secure: the interface relies on crypto.randomUUID, the clipboard and local storage,
  // which the web view gives only to secure origins.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, options_.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, options_.scheme.c_str());
}

WebHost::~WebHost() {
  // The idle source holds a bare pointer to this host and would otherwise fire after it is gone.
  if (setup_source_) g_source_remove(setup_source_);
  // Each Window disconnects its handlers as it goes, so no destroy callback, and no hook behind
  // it, runs during teardown. The views' references are dropped before the context's.
  windows_.clear();
  if (context_) g_object_unref(context_);
}

std::string WebHost::origin() const { return options_.scheme + "://" + options_.authority; }

// The qualified name reaches the free function; unqualified, the lookup would stop at this member.
bool WebHost::is_own_url(std::string_view uri) const { return gtk::is_own_url(origin(), uri); }

Result<std::string> WebHost::page_url(std::string_view relative) const {
  return resolve_page_url(origin(), relative);
}

void WebHost::run_setup_in_loop(std::function<void()> setup) {
  setup_ = std::move(setup);
  // Idle priority: WebKit's own start-up work queued on the loop goes first.
  setup_source_ = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer self) {
        auto* host = static_cast<WebHost*>(self);
        // Returning G_SOURCE_REMOVE already ends this source. Clearing the id first keeps
        // ensure_setup from removing it a second time.
        host->setup_source_ = 0;
        host->ensure_setup();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

// Runs the stored setup at most once, from the idle source or from the first page activity,
// whichever comes first. Callers invoke it before touching anything that setup may provide, such
// as the dispatcher.
void WebHost::ensure_setup() {
  if (!setup_) return;
  // Taken out of the member before it is run: setup may create windows whose signals call back
  // into here, and those nested calls must find nothing left to do. A moved-from function has no
  // specified state, hence the explicit null.
  auto setup = std::move(setup_);
  setup_ = nullptr;
  if (setup_source_) {
    // Reached when a page got here before the idle source did.
    g_source_remove(setup_source_);
    setup_source_ = 0;
  }
  setup();
}

// Answers one request for a file under the scheme. The path carries no query, so
// "index.html?window=side" is looked up as "/index.html".
void WebHost::serve(void* raw) {
  ensure_setup();
  auto* request = static_cast<WebKitURISchemeRequest*>(raw);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<ServedFile> file;
  // A foreign authority, a missing lookup function and an unknown path all leave `file` empty and
  // end in the same not-found error.
  if (uri && path && is_own_url(uri) && options_.assets) file = options_.assets(path);
  if (!file) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const auto size = static_cast<gint64>(file->bytes.size());
  // g_bytes_new copies the data. WebKit may read the stream after this function has returned and
  // `file` is gone.
  GBytes* bytes = g_bytes_new(file->bytes.data(), file->bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, file->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (options_.content_policy) {
    // Asked for anew with each response, so the policy may change between files.
    soup_message_headers_append(headers, "Content-Security-Policy", options_.content_policy().c_str());
  }
  // The header map replaces what set_content_type put there, so the type goes in again.
  soup_message_headers_append(headers, "Content-Type", file->content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The request holds the response, which holds the stream, which holds the bytes, so the local
  // references can all be released.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Label and address are checked before any GTK object is made, so a refusal leaves nothing to
// undo. The returned pointer stays owned by the host and is valid until the window is destroyed.
Result<Window*> WebHost::create_window(const WindowOptions& options) {
  if (!valid_label(options.label)) {
    return fail("Window labels may hold only letters, digits, `-`, `/`, `:` and `_`.");
  }
  if (windows_.count(options.label)) return fail("A window labelled " + options.label + " already exists.");
  auto url = page_url(options.url);
  if (!url) return Error{url.error()};

  auto owned = std::make_unique<Window>(*this, options.label);
  // The signal handlers keep this address. Moving the unique_ptr into the map later does not move
  // the Window itself.
  Window* w = owned.get();

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  w->window_ = GTK_WINDOW(window);
  gtk_window_set_title(w->window_, options.title.c_str());
  gtk_window_set_default_size(w->window_, options.width, options.height);
  // One positive limit is enough; the other then stays 0 and does not restrict its side.
  if (options.min_width > 0 || options.min_height > 0) {
    GdkGeometry geometry{};
    geometry.min_width = options.min_width;
    geometry.min_height = options.min_height;
    gtk_window_set_geometry_hints(w->window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  if (options.center) gtk_window_set_position(w->window_, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(w->window_, options.resizable);
  if (options.decorations) {
    // A client-side title bar, so that the caption colours can be given through GTK CSS.
    GtkWidget* bar = gtk_header_bar_new();
    gtk_header_bar_set_title(GTK_HEADER_BAR(bar), options.title.c_str());
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
    gtk_widget_show(bar);
    gtk_window_set_titlebar(w->window_, bar);
  } else {
    // An empty title bar that is never shown: no caption at all, while GTK still draws
    // the frame itself, which keeps the resize edges and the shadow.
    gtk_window_set_titlebar(w->window_, gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
  }
  w->set_always_on_top(options.always_on_top);

  w->ucm_ = webkit_user_content_manager_new();
  // The name must match both the "::host" detail of the signal below and the handler name that the
  // page posts to.
  webkit_user_content_manager_register_script_message_handler_with_reply(w->ucm_, "host", nullptr);
  g_signal_connect(w->ucm_, "script-message-with-reply-received::host", G_CALLBACK(Handlers::message), w);
  const std::string globals = page_globals(options.label, options_.page_facts);
  // Injected at document start, so the page's own scripts already find the globals. Only the top
  // frame gets them; embedded frames do not.
  WebKitUserScript* script =
      webkit_user_script_new(globals.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(w->ucm_, script);
  webkit_user_script_unref(script);

  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
      "media-playback-requires-user-gesture", FALSE, nullptr);
  if (!options_.gpu_drawing) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  // The player starts playback from code, not from a click.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  // The context, content manager, policies and automation flag can be given only at construction,
  // so they cannot be set on a finished view.
  w->view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", w->ucm_, "settings",
      settings, "website-policies", policies, "is-controlled-by-automation",
      static_cast<gboolean>(options_.controlled_by_automation), nullptr));
  // A new widget's reference is floating. Sinking it makes it the Window's own, which ~Window
  // releases; the container below takes another.
  g_object_ref_sink(w->view_);
  g_object_unref(settings);
  g_object_unref(policies);
  if (!options.background.empty()) {
    GdkRGBA colour;
    // Text that does not parse as a colour leaves the view's default background.
    if (gdk_rgba_parse(&colour, options.background.c_str())) {
      webkit_web_view_set_background_color(w->view_, &colour);
    }
  }

  g_signal_connect(w->view_, "load-changed", G_CALLBACK(Handlers::load_changed), w);
  g_signal_connect(w->view_, "decide-policy", G_CALLBACK(Handlers::decide_policy), w);
  g_signal_connect(w->view_, "create", G_CALLBACK(Handlers::create), w);
  g_signal_connect(w->view_, "button-press-event", G_CALLBACK(Handlers::button_press), w);
  g_signal_connect(w->view_, "button-release-event", G_CALLBACK(Handlers::button_release), w);
  g_signal_connect(window, "delete-event", G_CALLBACK(Handlers::delete_event), w);
  g_signal_connect(window, "destroy", G_CALLBACK(Handlers::destroy), w);
  // Captures the label rather than the Window: emit_to looks it up again, so an event that arrives
  // after the window has gone finds nobody and is dropped.
  watch_file_drops(GTK_WIDGET(w->view_), [this, label = options.label](std::string_view event, const Json& payload) {
    emit_to(label, event, payload);
  });

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(w->view_));
  gtk_widget_show(GTK_WIDGET(w->view_));
  // Stored before the hook and the load, so that find and emit_to already work for this window
  // inside view_created.
  windows_.emplace(options.label, std::move(owned));

  if (hooks_.view_created) hooks_.view_created(*w);
  webkit_web_view_load_uri(w->view_, url->c_str());
  if (options.visible) {
    gtk_widget_show(window);
    if (options.focus) gtk_window_present(w->window_);
  }
  return w;
}

// The map's transparent comparison accepts a string_view, so no temporary string is built.
Window* WebHost::find(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

std::vector<std::string> WebHost::labels() const {
  std::vector<std::string> out;
  for (const auto& [label, _] : windows_) out.push_back(label);
  return out;
}

// Called from GTK's destroy signal. The order matters: the hook still gets a live Window, the map
// then frees it, and the last-window hook comes after the other pages have been told.
void WebHost::window_destroyed(Window& window) {
  if (hooks_.window_event) hooks_.window_event(window, WindowEvent::kDestroyed);
  // A copy, because label() refers into the object that the erase destroys. `window` must not be
  // used after the next line.
  const std::string label = window.label();
  windows_.erase(label);
  // The pages of the other windows learn that it is gone (the main window watches the side
  // window's end).
  emit("window-destroyed", Json{{"label", label}});
  if (windows_.empty() && hooks_.all_windows_closed) hooks_.all_windows_closed();
}

// Checks a page's message step by step and passes it to the dispatcher. Each refusal goes through
// the pending reply, so the page's promise is rejected with a sentence instead of being left open.
void WebHost::handle_request(Window& window, void* raw_value, void* raw_reply) {
  ensure_setup();
  auto* value = static_cast<JSCValue*>(raw_value);
  auto pending = hold_reply(static_cast<WebKitScriptMessageReply*>(raw_reply), jsc_value_get_context(value));

  const char* page = webkit_web_view_get_uri(window.web_view());
  // Looks at the address the view shows now, before any of the message is read. A view without an
  // address is refused too.
  if (!page || !is_own_url(page)) {
    answer(pending, fail("Requests are taken only from the program's own pages."));
    return;
  }
  // Stays at its default when the value is not a string or cannot be read, so both cases fall into
  // the shape check below.
  Request read;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    if (auto r = read_request(text)) read = std::move(*r);
    g_free(text);
  }
  Json& request = read.value;
  // The order guards the later tests: the key is looked up only in an object, and its type is
  // tested only when it exists.
  if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
    answer(pending, fail("A request must be the JSON text of {cmd, args}."));
    return;
  }
  if (!dispatcher_) {
    answer(pending, fail("The program is still starting."));
    return;
  }
  const std::string cmd = request["cmd"].get<std::string>();
  // Absent and null args both become an empty object, so commands do not have to tell them apart.
  Json args = request.contains("args") && !request["args"].is_null() ? std::move(request["args"])
                                                                      : Json::object();
  CommandContext ctx{window.label(), this};
  try {
    // Holds the pending reply by value, so the callback can outlive this call and be used from
    // another thread.
    auto reply = [pending](Result<std::string> r) { answer(pending, std::move(r)); };
    // In this branch `args` is not passed on; the refusal needs only the command's name and what
    // was read about the depth.
    if (read.too_deep) {
      dispatcher_->refuse_too_deep(cmd, *read.too_deep, ctx, std::move(reply));
    } else {
      dispatcher_->handle_text(cmd, std::move(args), ctx, std::move(reply));
    }
  } catch (const std::exception& e) {
    // A main-mode command that throws: its request fails with the message.
    answer(pending, fail(e.what()));
  }
}

// An empty label means every window. The script text is finished on the calling thread, and the
// window map is read only on the main thread. The "&&" guard makes a message to a page that has
// not yet set up its receiver vanish without a script error.
void WebHost::push(std::string label, Json message) {
  std::string script =
      "window.__TUNEWELL_HOST__ && window.__TUNEWELL_HOST__.dispatch(" + wire_text(message) + ");";
  run_on_main([this, label = std::move(label), script = std::move(script)] {
    if (label.empty()) {
      for (auto& [_, w] : windows_) w->evaluate(script);
    } else if (Window* w = find(label)) {
      // A window that closed between queueing and running is simply not found, and the message is
      // dropped.
      w->evaluate(script);
    }
  });
}

void WebHost::emit(std::string_view event, const Json& payload) {
  push({}, Json{{"kind", "event"}, {"event", std::string(event)}, {"payload", payload}});
}

void WebHost::emit_to(std::string_view label, std::string_view event, const Json& payload) {
  // push would take an empty label as a broadcast, so a message meant for one window must stop
  // here. send_channel does the same.
  if (label.empty()) return;
  push(std::string(label), Json{{"kind", "event"}, {"event", std::string(event)}, {"payload", payload}});
}

void WebHost::send_channel(std::string_view window, std::uint32_t channel, const Json& frame) {
  if (window.empty()) return;
  push(std::string(window), Json{{"kind", "channel"}, {"id", channel}, {"frame", frame}});
}

void WebHost::relaunch() {
  if (options_.relaunch) options_.relaunch();
}

// ---- handlers ----

gboolean WebHost::Handlers::message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto* w = static_cast<Window*>(data);
  w->host_.handle_request(*w, value, reply);
  // TRUE tells WebKit that the reply is taken care of, even when the answer comes later through
  // the held reference.
  return TRUE;
}

// Fires for several stages of a load. Setup is due at the first of them, while the hook waits for
// the finished stage, which WebKit also reports after a failed load.
void WebHost::Handlers::load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* w = static_cast<Window*>(data);
  w->host_.ensure_setup();
  if (event == WEBKIT_LOAD_FINISHED && w->host_.hooks_.page_loaded) w->host_.hooks_.page_loaded(*w);
}

gboolean WebHost::Handlers::decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
  auto* w = static_cast<Window*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // The windows show the program's own pages only; links to the web go through the
      // opener, which hands them to the browser.
      if (uri && w->host_.is_own_url(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // Covers links that ask for a new window, whatever their address, the program's own
      // included.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      // FALSE leaves other decisions, such as those about responses, to WebKit's default handling.
      return FALSE;
  }
}

gboolean WebHost::Handlers::button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* w = static_cast<Window*>(data);
  // GDK reports double and triple clicks as extra events with types of their own; the plain press
  // before them has already been recorded.
  if (event->type == GDK_BUTTON_PRESS) {
    w->press_ = {event->button, event->x_root, event->y_root, event->time, true};
  }
  // FALSE lets the event travel on to the web view; otherwise the page would not see its
  // mouse-down.
  return FALSE;
}

gboolean WebHost::Handlers::button_release(GtkWidget*, GdkEventButton*, gpointer data) {
  // The release of any button ends the press, whichever one started it.
  static_cast<Window*>(data)->press_.down = false;
  return FALSE;
}

gboolean WebHost::Handlers::delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<Window*>(data);
  w->host_.ensure_setup();
  // The hook is told but has no say: its return type is void, and the close proceeds whatever it
  // does.
  if (w->host_.hooks_.window_event) w->host_.hooks_.window_event(*w, WindowEvent::kCloseRequested);
  return FALSE;  // the close goes ahead
}

void WebHost::Handlers::destroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<Window*>(data);
  w->host_.ensure_setup();
  // Frees the Window, so `w` must not be touched afterwards.
  w->host_.window_destroyed(*w);
}

}  // namespace tw::gtk
