#pragma once
// Test build only (never linked into the shipped program): lets WebKitWebDriver drive the
// real program, and reports the interface's first paint for the start-up benchmark.

#include <string>

#include "platform/gtk/web_host.h"

namespace tw::gtk {

// Allows automation sessions on the host's web context. The host must have been built
// with views controlled by automation. A session's first browsing context is the main
// window; the side window joins the session when the interface creates it. Requests for
// further windows from the driver are refused.
void allow_automation(WebHost& host, const std::string& name, const std::string& version);

// Prints "first-paint" on standard output and ends the process once the window's page has
// painted a frame with the catalogue open (the page marks that with
// <html data-catalog="open">). Call before the window's first page starts loading.
void install_first_paint_probe(Window& window);

}  // namespace tw::gtk
