#pragma once
// The GTK main loop owns every window and web view: GTK and WebKit objects may only be
// touched on the main thread. Work that starts elsewhere (task replies, native events)
// crosses over through this.

#include <functional>

namespace tw::gtk {

// Records the calling thread as the main thread. Called once, before any window exists.
void mark_main_thread();

// Whether the caller is the thread recorded by mark_main_thread.
bool on_main_thread();

// Runs `work` on the main thread: at once when called there, else queued on the default
// main context (run when the loop next turns).
void run_on_main(std::function<void()> work);

}  // namespace tw::gtk
