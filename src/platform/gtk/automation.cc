/*
 * Connects the host's web context to WebDriver sessions, and separately installs a script that
 * ends the process after the first painted frame. A starting session is given the program's name
 * and version and a handler that supplies the main window's view. The probe runs the other way:
 * the page posts a message and the host prints and exits.
 */
#include "platform/gtk/automation.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tw::gtk {
namespace {

struct Automation {
  WebHost* host;
  std::string name;
  std::string version;
  bool main_handed_out = false;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* a = static_cast<Automation*>(data);
  // The flag is set only once the window is found, so a request that comes too early does not use
  // up the session's one turn.
  if (a->main_handed_out) return nullptr;
  Window* main = a->host->find("main");
  if (!main) return nullptr;
  a->main_handed_out = true;
  return main->web_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* a = static_cast<Automation*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, a->name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  char dot;
  // "1.3.3" gives 1, 3 and 3; for "2.5" the reading stops after the 5 and micro keeps its 0.
  std::istringstream(a->version) >> major >> dot >> minor >> dot >> micro;
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  a->main_handed_out = false;
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), a);
}

void on_probe(WebKitUserContentManager*, JSCValue*, gpointer) {
  std::fputs("first-paint\n", stdout);
  // std::_Exit may leave stdio buffers unwritten, so the line could be lost without this flush.
  std::fflush(stdout);
  std::_Exit(0);
}

// An animation callback runs before its own frame is painted, so the second, nested one shows that
// a frame has gone by. Disconnecting at the first match keeps later changes from posting again.
constexpr const char* kProbeScript = R"JS(
(() => {
  const painted = () => requestAnimationFrame(() => requestAnimationFrame(() => {
    window.webkit.messageHandlers.probe.postMessage("paint");
  }));
  const ready = () => document.documentElement && document.documentElement.dataset.catalog === "open";
  const watch = new MutationObserver(() => { if (ready()) { watch.disconnect(); painted(); } });
  watch.observe(document, { attributes: true, subtree: true, attributeFilter: ["data-catalog"] });
})();
)JS";

}  // namespace

void allow_automation(WebHost& host, const std::string& name, const std::string& version) {
  auto* a = new Automation{&host, name, version};  // lives as long as the process
  webkit_web_context_set_automation_allowed(host.context(), TRUE);
  g_signal_connect(host.context(), "automation-started", G_CALLBACK(on_automation_started), a);
}

void install_first_paint_probe(Window& window) {
  WebKitUserContentManager* ucm = window.user_content();
  webkit_user_content_manager_register_script_message_handler(ucm, "probe");
  // The detail after "::" must match the handler name registered above and the one the script
  // posts to.
  g_signal_connect(ucm, "script-message-received::probe", G_CALLBACK(on_probe), nullptr);
  WebKitUserScript* script = webkit_user_script_new(kProbeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, script);
  webkit_user_script_unref(script);
}

}  // namespace tw::gtk
