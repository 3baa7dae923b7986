#pragma once
// The desktop host on GTK 3 and WebKitGTK: one web context shared by every window (so
// local storage is shared and persists), the program's own secure scheme serving the
// embedded interface files, and the windows, each a GtkWindow holding one web view.
//
// Wire contract with the interface:
// - A request is window.webkit.messageHandlers.host.postMessage(JSON.stringify({cmd, args}))
//   on the handler "host"; the promise resolves with the JSON text of the answer (the page
//   parses it, so key order survives) or rejects with the error sentence.
// - Pushes run window.__TUNEWELL_HOST__.dispatch(msg) in the page, where msg is
//   {"kind":"event","event":name,"payload":...} or {"kind":"channel","id":N,"frame":{...}}.
// - Each page sees window.__TUNEWELL__ = {platform: "linux", windowLabel, ...page_facts}
//   from the start.
// All methods run on the main thread, except the HostHandle ones, which any thread may call.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/commands.h"
#include "lib/json.h"
#include "lib/result.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace tw::gtk {

struct WindowOptions {
  std::string label;
  std::string url;  // relative to the program's origin ("index.html?window=side")
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool center = false;
  bool decorations = true;  // false: the page draws its own caption and drag strip
  bool resizable = true;
  bool visible = true;
  bool focus = true;
  bool always_on_top = false;
  std::string background;  // "#rrggbb" painted before the page's own first paint; empty: default
};

// One file the scheme serves.
struct ServedFile {
  std::string content_type;
  std::string bytes;
};
using AssetLookup = std::function<std::optional<ServedFile>(std::string_view path)>;

enum class WindowEvent { kCloseRequested, kDestroyed };

class WebHost;

class Window {
 public:
  Window(WebHost& host, std::string label);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }
  WebKitUserContentManager* user_content() const { return ucm_; }

  void minimize();
  void toggle_maximize();
  bool is_maximized() const;
  void close();  // as the user's close: the close request, then destruction
  void show();
  void focus();
  Status start_dragging();
  void set_always_on_top(bool on);
  bool always_on_top() const { return always_on_top_; }

  // Runs script in the page, ignoring its result.
  void evaluate(const std::string& script);

 private:
  friend class WebHost;
  struct Press {
    unsigned button = 0;
    double x_root = 0, y_root = 0;
    std::uint32_t time = 0;
    bool down = false;
  };

  WebHost& host_;
  std::string label_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* ucm_ = nullptr;
  bool always_on_top_ = false;
  Press press_;
};

struct WebHostOptions {
  std::string scheme = "tunewell";
  std::string authority = "localhost";
  std::filesystem::path data_dir;  // the web site data lives in data_dir/webview
  AssetLookup assets;
  // The value of the Content-Security-Policy header of every served file.
  std::function<std::string()> content_policy;
  // Views carry the automation flag (test build only; see automation.h).
  bool controlled_by_automation = false;
  // False on a machine without a GPU: every view then composites without acceleration,
  // which on software GL halves frame times. True keeps WebKit's own choice.
  bool gpu_drawing = true;
  std::function<void()> relaunch;
  // Built-in facts every page sees in window.__TUNEWELL__ beside the platform and its
  // window's label (text values, set by the build).
  std::map<std::string, std::string> page_facts;
};

struct WebHostHooks {
  // A view exists and is about to load its first page (user scripts go in here).
  std::function<void(Window&)> view_created;
  std::function<void(Window&)> page_loaded;
  std::function<void(Window&, WindowEvent)> window_event;
  // The last window is gone.
  std::function<void()> all_windows_closed;
};

class WebHost final : public HostHandle {
 public:
  WebHost(WebHostOptions options, WebHostHooks hooks);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Requests from the pages go to `dispatcher` (before this, they are refused).
  void set_dispatcher(Dispatcher* dispatcher) { dispatcher_ = dispatcher; }

  // `setup` runs once on the main thread once the loop runs, after what the loop has
  // pending at its start (the web processes' launch), so that those processes start
  // while it works; and in any case before the first request, file, page load or window
  // event of any page is handled, which it may therefore hold back.
  void run_setup_in_loop(std::function<void()> setup);

  // Creates a window and starts loading its page. Fails when the label is taken, is not
  // a valid label, or the address leaves the program's origin.
  Result<Window*> create_window(const WindowOptions& options);
  Window* find(std::string_view label);
  std::vector<std::string> labels() const;

  // "tunewell://localhost"
  std::string origin() const;
  // Resolves an address relative to the origin; fails for any other origin.
  Result<std::string> page_url(std::string_view relative) const;
  bool is_own_url(std::string_view uri) const;

  WebKitWebContext* context() const { return context_; }
  bool controlled_by_automation() const { return options_.controlled_by_automation; }

  // Sends an event to one window (any thread).
  void emit_to(std::string_view label, std::string_view event, const Json& payload);

  // HostHandle (any thread).
  void emit(std::string_view event, const Json& payload) override;
  void send_channel(std::string_view window, std::uint32_t channel, const Json& frame) override;
  void relaunch() override;

 private:
  struct Handlers;
  friend class Window;
  void serve(void* request);
  void push(std::string label, Json message);
  void handle_request(Window& window, void* value, void* reply);
  void window_destroyed(Window& window);
  void ensure_setup();

  WebHostOptions options_;
  WebHostHooks hooks_;
  WebKitWebContext* context_ = nullptr;
  Dispatcher* dispatcher_ = nullptr;
  std::function<void()> setup_;
  unsigned setup_source_ = 0;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
};

// Whether `label` may name a window: letters, digits, "-", "/", ":" and "_", not empty.
bool valid_label(std::string_view label);

// Whether `uri` is `origin` itself or an address under it.
bool is_own_url(std::string_view origin, std::string_view uri);

// The full address of `relative` ("index.html?window=side") under `origin`. An address of
// any other origin, a scheme ("javascript:") or a network path ("//host/x") is refused.
Result<std::string> resolve_page_url(std::string_view origin, std::string_view relative);

}  // namespace tw::gtk
