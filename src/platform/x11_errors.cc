/*
 * Drops X errors from registered connections and hands the rest to the handler that was in place
 * at the first registration. The list and that handler are shared by the whole process, so one
 * mutex guards both.
 */
#include "platform/x11_errors.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace tw::platform {
namespace {

std::mutex mu;
std::vector<Display*> quiet;
XErrorHandler previous = nullptr;
bool installed = false;

int on_error(Display* display, XErrorEvent* event) {
  XErrorHandler next = nullptr;
  {
    std::lock_guard lock(mu);
    if (std::find(quiet.begin(), quiet.end(), display) != quiet.end()) return 0;
    next = previous;
  }
  // Called with the lock released, so the earlier handler may itself call into this code.
  return next ? next(display, event) : 0;
}

}  // namespace

void quiet_x_errors(Display* display) {
  std::lock_guard lock(mu);
  quiet.push_back(display);
  if (!installed) {
    previous = XSetErrorHandler(on_error);
    installed = true;
  }
}

void forget_x_errors(Display* display) {
  std::lock_guard lock(mu);
  quiet.erase(std::remove(quiet.begin(), quiet.end(), display), quiet.end());
}

}  // namespace tw::platform
