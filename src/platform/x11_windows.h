#pragma once
// Other programs' windows on an X11 display: which one is in front, whose it is, what it is
// called, bringing it back to the front and pressing Control+V in it (XTest).
//
// One XConnection belongs to one thread. Requests about a window that has gone away fail
// quietly: the answers below then read as "absent".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

typedef struct _XDisplay Display;

namespace tw::platform {

using XWindowId = unsigned long;

class XConnection {
 public:
  // The display named by DISPLAY; none when no X server can be reached.
  static std::unique_ptr<XConnection> open();
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // The window in front: the root's _NET_ACTIVE_WINDOW where the window manager keeps it,
  // else the top-level window that holds the input focus. 0 when there is none.
  XWindowId front_window();
  // The process of a top-level window from its _NET_WM_PID; 0 when it declares none.
  std::uint32_t window_pid(XWindowId window);
  // The desktop and panels: _NET_WM_WINDOW_TYPE names a desktop or a dock.
  bool is_shell_window(XWindowId window);
  bool window_exists(XWindowId window);
  // The class part of WM_CLASS, as stored; none when the window has no class.
  std::optional<std::string> window_class(XWindowId window);
  // Iconic by WM_STATE, or hidden by _NET_WM_STATE.
  bool is_minimised(XWindowId window);
  // De-iconifies a minimised window, then asks the window manager to activate it with a
  // _NET_ACTIVE_WINDOW message (without such a manager: raises and focuses it directly).
  void activate(XWindowId window);
  // Control down, V down, V up, Control up through XTest, V taken from the current keyboard
  // layout. False when XTest is missing or refuses an event.
  bool press_control_v();

  Display* display() const { return display_; }

 private:
  explicit XConnection(Display* display);
  Display* display_;
};

}  // namespace tw::platform
