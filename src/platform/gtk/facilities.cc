/*
 * Serves the window, webview, event, app and opener commands: reads the JSON arguments, acts on
 * the host or on stored functions, and answers through the reply. A failed read or an unknown
 * command is answered with an error and an early return, so the code after it works on checked
 * values. The make functions at the end hide the classes behind Facility. Those built from a host
 * keep only a reference to it, so the host must outlive them.
 */
#include "platform/gtk/facilities.h"

#include <atomic>
#include <cmath>

namespace tw::gtk {

Error unknown_command(std::string_view facility, std::string_view command) {
  return fail("Command plugin:" + std::string(facility) + "|" + std::string(command) + " not found");
}

// Event names share the rule for labels, so a change to valid_label changes what both accept.
bool valid_event_name(std::string_view name) { return valid_label(name); }

namespace {

// Reads an optional boolean, keeping `fallback` when absent.
Result<bool> flag(const Args& a, std::string_view key, bool fallback) {
  auto v = a.optional<bool>(key);
  // Only an absent key falls back; a value that cannot be read as a boolean is passed on as an
  // error.
  if (!v) return Error{v.error()};
  return v->value_or(fallback);
}

// Reads an optional size in logical pixels.
Result<int> pixels(const Args& a, std::string_view key, int fallback) {
  auto v = a.optional<double>(key);
  if (!v) return Error{v.error()};
  if (!v->has_value()) return fallback;
  const double d = **v;
  // Checked before rounding, because lround has no defined result for NaN or for values outside
  // its range. The limits apply to the raw number: -0.4 is refused although it would round to 0,
  // and exactly 100000 passes.
  if (!std::isfinite(d) || d < 0 || d > 100000) {
    return fail("invalid args `" + std::string(key) + "` for command `" + a.command() +
                "`: a size must be between 0 and 100000 pixels");
  }
  // Halves round away from zero, so 640.5 becomes 641.
  return static_cast<int>(std::lround(d));
}

// Commands that only act on the window share the null reply at the end of `handle`; queries,
// failures and close return earlier with their own answer.
class WindowFacility final : public Facility {
 public:
  explicit WindowFacility(WebHost& host) : host_(host) {}

  void handle(std::string_view command, const Json& json, const CommandContext& ctx, Reply reply) override {
    Args a(command, json, ctx);
    // Comes before the label is read, since the list concerns no single window and must not fail
    // over one.
    if (command == "get_all_windows") {
      Json labels = Json::array();
      for (const auto& l : host_.labels()) labels.push_back(l);
      reply(labels);
      return;
    }
    auto label = a.optional<std::string>("label");
    if (!label) return reply(Error{label.error()});
    // Only an absent label means the calling window; a label that matches no window is an error.
    // This is settled before the command is looked at, so an unknown command for a missing window
    // reports the window.
    Window* w = host_.find(label->value_or(ctx.window));
    if (!w) return reply(fail("window not found"));

    if (command == "minimize") {
      w->minimize();
    } else if (command == "toggle_maximize" || command == "internal_toggle_maximize") {
      w->toggle_maximize();
    } else if (command == "is_maximized") {
      return reply(Json(w->is_maximized()));
    } else if (command == "is_always_on_top") {
      return reply(Json(w->always_on_top()));
    } else if (command == "show") {
      w->show();
    } else if (command == "set_focus") {
      w->focus();
    } else if (command == "start_dragging") {
      if (auto s = w->start_dragging(); !s) return reply(Error{s.error()});
    } else if (command == "set_always_on_top") {
      auto on = a.get<bool>("value");
      if (!on) return reply(Error{on.error()});
      w->set_always_on_top(*on);
    } else if (command == "close") {
      // Answer first: closing the calling window takes its page with it.
      reply(Json(nullptr));
      w->close();
      // Falling through would reach the shared reply below and answer a second time.
      return;
    } else {
      return reply(unknown_command("window", command));
    }
    reply(Json(nullptr));
  }

 private:
  WebHost& host_;
};

// Creates windows from JSON options. The stored AppInfo supplies the title when the request gives
// none.
class WebviewFacility final : public Facility {
 public:
  WebviewFacility(WebHost& host, AppInfo app) : host_(host), app_(std::move(app)) {}

  void handle(std::string_view command, const Json& json, const CommandContext& ctx, Reply reply) override {
    if (command != "create_webview_window") return reply(unknown_command("webview", command));
    Args a(command, json, ctx);
    auto options = read_options(a);
    if (!options) return reply(Error{options.error()});
    auto created = host_.create_window(*options);
    if (!created) return reply(Error{created.error()});
    reply(Json(nullptr));
  }

 private:
  // Starts from the defaults in WindowOptions and stops at the first bad argument, so
  // create_window never receives half-read options.
  Result<WindowOptions> read_options(const Args& a) const {
    WindowOptions options;
    auto label = a.get<std::string>("label");
    if (!label) return Error{label.error()};
    auto url = a.get<std::string>("url");
    if (!url) return Error{url.error()};
    auto title = a.optional<std::string>("title");
    if (!title) return Error{title.error()};
    auto background = a.optional<std::string>("backgroundColor");
    if (!background) return Error{background.error()};
    options.label = *label;
    options.url = *url;
    options.title = title->value_or(app_.title);
    options.background = background->value_or("");

    struct {
      const char* key;
      int* out;
    } sizes[] = {{"width", &options.width}, {"height", &options.height},
                 {"minWidth", &options.min_width}, {"minHeight", &options.min_height}};
    // `out` points into `options` and serves as both fallback and target: without a "width" key
    // the default is read and written back unchanged.
    for (auto& s : sizes) {
      auto v = pixels(a, s.key, *s.out);
      if (!v) return Error{v.error()};
      *s.out = *v;
    }
    struct {
      const char* key;
      bool* out;
    } flags[] = {{"alwaysOnTop", &options.always_on_top}, {"visible", &options.visible},
                 {"focus", &options.focus}, {"center", &options.center},
                 {"decorations", &options.decorations}};
    for (auto& f : flags) {
      auto v = flag(a, f.key, *f.out);
      if (!v) return Error{v.error()};
      *f.out = *v;
    }
    return options;
  }

  WebHost& host_;
  AppInfo app_;
};

// Checks the event name before looking at the command, so unlisten needs a valid one too. No
// listeners are recorded here, which is why unlisten only checks that `eventId` can be read and
// then answers null.
class EventFacility final : public Facility {
 public:
  explicit EventFacility(WebHost& host) : host_(host) {}

  void handle(std::string_view command, const Json& json, const CommandContext& ctx, Reply reply) override {
    Args a(command, json, ctx);
    auto event = a.get<std::string>("event");
    if (!event) return reply(Error{event.error()});
    if (!valid_event_name(*event)) {
      return reply(fail("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."));
    }
    // Testing for an object first keeps the key lookup off other JSON types; a missing payload is
    // sent as null.
    Json payload = json.is_object() && json.contains("payload") ? json["payload"] : Json(nullptr);

    if (command == "emit") {
      host_.emit(*event, payload);
    } else if (command == "emit_to") {
      // Read from the raw JSON because the target may take two forms: "side" and {"label": "side"}
      // both give the label side. Any other shape leaves the label empty and is refused below, as
      // is an empty label.
      const Json* target = json.is_object() && json.contains("target") ? &json["target"] : nullptr;
      std::string label;
      if (target && target->is_string()) label = target->get<std::string>();
      if (target && target->is_object() && target->contains("label") && (*target)["label"].is_string()) {
        label = (*target)["label"].get<std::string>();
      }
      if (label.empty()) {
        return reply(fail("invalid args `target` for command `emit_to`: expected a window label"));
      }
      host_.emit_to(label, *event, payload);
    } else if (command == "listen") {
      // fetch_add returns the value from before the addition, so the first call answers 1 and the
      // next 2. All windows draw on the same counter, and unlisten gives no number back.
      return reply(Json(next_id_.fetch_add(1)));
    } else if (command == "unlisten") {
      auto id = a.get<std::int64_t>("eventId");
      if (!id) return reply(Error{id.error()});
    } else {
      return reply(unknown_command("event", command));
    }
    reply(Json(nullptr));
  }

 private:
  WebHost& host_;
  std::atomic<std::int64_t> next_id_{1};
};

// Answers from its own copy of AppInfo and reads no arguments, so the JSON and the context are
// ignored.
class AppFacility final : public Facility {
 public:
  explicit AppFacility(AppInfo app) : app_(std::move(app)) {}

  void handle(std::string_view command, const Json&, const CommandContext&, Reply reply) override {
    if (command == "version") return reply(Json(app_.version));
    if (command == "name") return reply(Json(app_.name));
    reply(unknown_command("app", command));
  }

 private:
  AppInfo app_;
};

// Asks `allowed_` before `open_`, so a refused address is never handed to the system.
class OpenerFacility final : public Facility {
 public:
  OpenerFacility(std::function<bool(std::string_view)> allowed, std::function<Status(const std::string&)> open)
      : allowed_(std::move(allowed)), open_(std::move(open)) {}

  void handle(std::string_view command, const Json& json, const CommandContext& ctx, Reply reply) override {
    if (command != "open_url") return reply(unknown_command("opener", command));
    Args a(command, json, ctx);
    auto url = a.get<std::string>("url");
    if (!url) return reply(Error{url.error()});
    // Calling an empty std::function throws, so each is tested first. Without an `allowed_`
    // function every address is refused.
    if (!allowed_ || !allowed_(*url)) return reply(fail("Not allowed to open url " + *url));
    if (!open_) return reply(fail("Opening web addresses is not available."));
    // The null answer below is sent only when `open_` reports success; its error text otherwise
    // goes back to the page.
    if (auto s = open_(*url); !s) return reply(Error{s.error()});
    reply(Json(nullptr));
  }

 private:
  std::function<bool(std::string_view)> allowed_;
  std::function<Status(const std::string&)> open_;
};

}  // namespace

std::shared_ptr<Facility> make_window_facility(WebHost& host) {
  return std::make_shared<WindowFacility>(host);
}
std::shared_ptr<Facility> make_webview_facility(WebHost& host, AppInfo app) {
  return std::make_shared<WebviewFacility>(host, std::move(app));
}
std::shared_ptr<Facility> make_event_facility(WebHost& host) {
  return std::make_shared<EventFacility>(host);
}
std::shared_ptr<Facility> make_app_facility(AppInfo app) {
  return std::make_shared<AppFacility>(std::move(app));
}
std::shared_ptr<Facility> make_opener_facility(std::function<bool(std::string_view)> allowed,
                                               std::function<Status(const std::string&)> open) {
  return std::make_shared<OpenerFacility>(std::move(allowed), std::move(open));
}

}  // namespace tw::gtk
