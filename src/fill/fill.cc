#include "fill/fill.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/x11_clipboard.h"
#include "platform/x11_windows.h"

namespace tw::fill {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::ClipboardOwner;
using platform::XConnection;

// Shared without a lock; the window and its process are written by two exchanges, so a
// reader between them may pair the new window with the previous process (and name the
// previous program) while the paste still goes to the window it read.
std::atomic<bool> watching{false};
std::atomic<std::uint64_t> target_window{0};
std::atomic<std::uint32_t> target_pid{0};

constexpr auto kPollPause = 200ms;
constexpr auto kSaveWait = 100ms;  // ten tries of 10 ms for the user's clipboard text
constexpr auto kFrontStep = 15ms;
constexpr auto kFrontLimit = 800ms;
constexpr auto kSettle = 40ms;
constexpr auto kRestoreLeast = 500ms;
constexpr auto kRestoreMost = 5000ms;
constexpr auto kRestoreStep = 20ms;

void track_foreground_window() {
  const auto own = static_cast<std::uint32_t>(getpid());
  std::unique_ptr<XConnection> x;
  while (watching.load()) {
    if (!x) x = XConnection::open();
    if (x) {
      const auto window = x->front_window();
      const auto pid = window ? x->window_pid(window) : 0;
      // Windows without a process, the program's own windows, the desktop and docks are
      // passed over: the previous target stays.
      if (window != 0 && pid != 0 && pid != own && !x->is_shell_window(window)) {
        target_window.exchange(window);
        target_pid.exchange(pid);
      }
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

// Puts the user's text back once the target has had its value: on X11 a program fetches
// the clipboard only when it handles the paste, which a busy program may do late. So the
// restore waits at least 500 ms and until the value was fetched after the keys went out,
// 5 s at most, and gives up as soon as anything else takes the clipboard.
void restore_clipboard_later(std::shared_ptr<ClipboardOwner> owner, std::optional<std::string> saved,
                             std::uint64_t fetches_before_keys, Clock::time_point keys_sent) {
  if (!saved) return;
  for (;;) {
    if (!owner->owns()) return;
    const auto waited = Clock::now() - keys_sent;
    if (waited >= kRestoreMost) break;
    if (waited >= kRestoreLeast && owner->fetches() > fetches_before_keys) break;
    std::this_thread::sleep_for(kRestoreStep);
  }
  if (owner->owns()) owner->replace(std::move(*saved));
}

std::string trim(std::string_view text) {
  const char* space = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(space);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::uint64_t remembered_window() { return target_window.load(); }
std::uint32_t remembered_pid() { return target_pid.load(); }

std::optional<std::string> name_from_class(std::string_view window_class) {
  while (!window_class.empty() && window_class.back() == '\0') window_class.remove_suffix(1);
  std::string name = trim(window_class);
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<std::string> name_from_exe_path(std::string_view path) {
  const auto slash = path.rfind('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (name.size() >= 4) {
    const std::string_view ending = std::string_view(name).substr(name.size() - 4);
    if (ending == ".exe" || ending == ".EXE") name.resize(name.size() - 4);
  }
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<std::string> app_name_of_process(XConnection& x, std::uint64_t window, std::uint32_t pid) {
  if (auto cls = x.window_class(window)) {
    if (auto name = name_from_class(*cls)) return name;
  }
  if (pid == 0) return std::nullopt;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  if (ec) return std::nullopt;
  return name_from_exe_path(exe.string());
}

void fill_watch(bool on) {
  if (!on) {
    watching.exchange(false);
    return;
  }
  if (watching.exchange(true)) return;
  try {
    std::thread(track_foreground_window).detach();
  } catch (const std::system_error&) {
    // No watcher could start: leave watching off so that the next request tries again.
    watching.exchange(false);
  }
}

std::optional<std::string> fill_target() {
  const auto window = target_window.load();
  if (window == 0) return std::nullopt;
  auto x = XConnection::open();
  if (!x || !x->window_exists(window)) return std::nullopt;
  return app_name_of_process(*x, window, target_pid.load());
}

Result<std::string> fill_paste(const std::string& text) {
  const auto window = target_window.load();
  auto x = window != 0 ? XConnection::open() : nullptr;
  if (!x || !x->window_exists(window)) return fail(std::string(kNoTarget));
  const std::string name = app_name_of_process(*x, window, target_pid.load()).value_or("");

  // Only text is saved: whatever else the clipboard held is gone once the value is on it.
  std::optional<std::string> saved = platform::read_clipboard_text(*x, kSaveWait);
  auto owner = ClipboardOwner::take(text);
  if (!owner) return fail(std::string(kClipboard));

  x->activate(window);
  const auto start = Clock::now();
  while (x->front_window() != window) {
    if (Clock::now() - start > kFrontLimit) return fail(std::string(kNoFocus));
    std::this_thread::sleep_for(kFrontStep);
  }
  std::this_thread::sleep_for(kSettle);

  const auto fetches = owner->fetches();
  if (!x->press_control_v()) return fail(std::string(kInput));
  const auto keys_sent = Clock::now();
  try {
    std::thread(restore_clipboard_later, owner, std::move(saved), fetches, keys_sent).detach();
  } catch (const std::system_error&) {
    // No restore thread: the clipboard keeps the pasted value, as when nothing was saved.
  }
  return name;
}

FillStatus fill_status() {
  FillStatus status;
  status.supported = XConnection::open() != nullptr;
  return status;
}

}  // namespace tw::fill
