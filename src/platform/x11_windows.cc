/*
 * Asks the X server about windows through one display connection, mostly by reading window
 * properties, and brings a window forward or sends it keys. Whether the window manager announces
 * _NET_ACTIVE_WINDOW decides both how the front window is found and how one is activated. Opening
 * registers the connection for quiet errors, so a request about a vanished window comes back as an
 * empty, zero or false answer instead of ending the process.
 */
#include "platform/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

#include "platform/x11_errors.h"

namespace tw::platform {
namespace {

// One property of a window as 32-bit items (XIDs, cardinals, atoms); empty when absent.
std::vector<unsigned long> long_property(Display* d, XWindowId window, const char* name, Atom type) {
  std::vector<unsigned long> out;
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Atom property = XInternAtom(d, name, False);
  // Asks for at most 64 items, so a longer list is cut there. On a type mismatch the call still
  // succeeds but reports the real type and no items, hence the type check below.
  if (XGetWindowProperty(d, window, property, 0, 64, False, type, &actual_type, &format, &count, &after,
                         &data) != Success) {
    return out;
  }
  if (data && format == 32 && actual_type == type) {
    auto* items = reinterpret_cast<unsigned long*>(data);  // Xlib hands 32-bit items as longs
    out.assign(items, items + count);
  }
  if (data) XFree(data);
  return out;
}

// The child of the root that holds `window`: the window as a window manager sees it.
XWindowId top_level_of(Display* d, XWindowId window) {
  const Window root = DefaultRootWindow(d);
  while (window != 0 && window != root) {
    Window r = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    // A window destroyed during the climb makes the query fail, which ends it with 0.
    if (!XQueryTree(d, window, &r, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

// Searches the root's _NET_SUPPORTED list instead of testing for _NET_ACTIVE_WINDOW itself, so a
// manager that has no active window at the moment still counts as keeping one.
bool manager_keeps_active_window(Display* d) {
  Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
  Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &actual_type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    auto* atoms = reinterpret_cast<unsigned long*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == active;
  }
  if (data) XFree(data);
  return found;
}

}  // namespace

std::unique_ptr<XConnection> XConnection::open() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  // Must come before the first request about a window, since an error on an unregistered
  // connection goes to the process-wide handler.
  quiet_x_errors(d);
  return std::unique_ptr<XConnection>(new XConnection(d));
}

XConnection::XConnection(Display* display) : display_(display) {}

XConnection::~XConnection() {
  // Waits until the server has answered what was sent, so late errors arrive while the connection
  // is still registered as quiet.
  XSync(display_, False);
  forget_x_errors(display_);
  XCloseDisplay(display_);
}

XWindowId XConnection::front_window() {
  // Where the manager keeps the property, an absent or zero value means no front window; the input
  // focus is not consulted as a second guess.
  if (manager_keeps_active_window(display_)) {
    auto active = long_property(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active[0];
  }
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot) return 0;
  // The focus may sit on an inner child window, so climb to the one directly under the root.
  return top_level_of(display_, focus);
}

std::uint32_t XConnection::window_pid(XWindowId window) {
  auto pid = long_property(display_, window, "_NET_WM_PID", XA_CARDINAL);
  return pid.empty() ? 0 : static_cast<std::uint32_t>(pid[0]);
}

bool XConnection::is_shell_window(XWindowId window) {
  const Atom desktop = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
  const Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
  // A window may list several types in order of preference; one match is enough.
  for (unsigned long type : long_property(display_, window, "_NET_WM_WINDOW_TYPE", XA_ATOM)) {
    if (type == desktop || type == dock) return true;
  }
  return false;
}

bool XConnection::window_exists(XWindowId window) {
  if (window == 0) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window, &attributes) != 0;
}

std::optional<std::string> XConnection::window_class(XWindowId window) {
  XClassHint hint{nullptr, nullptr};
  if (!XGetClassHint(display_, window, &hint)) return std::nullopt;
  std::optional<std::string> out;
  // Copied before the frees below, because Xlib allocates the two strings separately and the
  // caller has to release both.
  if (hint.res_class) out = std::string(hint.res_class);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return out;
}

bool XConnection::is_minimised(XWindowId window) {
  const Atom wm_state = XInternAtom(display_, "WM_STATE", False);
  // WM_STATE is the name of the property and also of its type, so the same atom serves as the type
  // filter. The first item holds the state.
  auto state = long_property(display_, window, "WM_STATE", wm_state);
  if (!state.empty() && state[0] == IconicState) return true;
  const Atom hidden = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
  for (unsigned long s : long_property(display_, window, "_NET_WM_STATE", XA_ATOM)) {
    if (s == hidden) return true;
  }
  return false;
}

void XConnection::activate(XWindowId window) {
  // Mapping an iconic window is the ICCCM's way of asking for it back.
  if (is_minimised(window)) XMapRaised(display_, window);
  if (manager_keeps_active_window(display_)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source: a pager, which managers obey without focus-stealing checks
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = 0;
    // Sent to the root with the substructure masks, because that is where a window manager listens
    // for such requests.
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
  } else {
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  }
  // Nothing above waits for a reply after the last request, so without the flush it could stay in
  // Xlib's buffer.
  XFlush(display_);
}

bool XConnection::press_control_v() {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) return false;
  const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
  const KeyCode v = XKeysymToKeycode(display_, XK_v);
  // Keycode 0 means the current layout has no key for the symbol; giving up here avoids sending
  // half of the shortcut.
  if (control == 0 || v == 0) return false;
  // The releases are sent even if a press was refused, so Control is not left held down; success
  // needs the four events to be accepted.
  int sent = 0;
  sent += XTestFakeKeyEvent(display_, control, True, CurrentTime) ? 1 : 0;
  sent += XTestFakeKeyEvent(display_, v, True, CurrentTime) ? 1 : 0;
  sent += XTestFakeKeyEvent(display_, v, False, CurrentTime) ? 1 : 0;
  sent += XTestFakeKeyEvent(display_, control, False, CurrentTime) ? 1 : 0;
  XSync(display_, False);
  return sent == 4;
}

}  // namespace tw::platform
