#pragma once
// The start-up thread: the built-in configuration is built on a thread of its own with a
// large stack while the main thread waits.

#include <cstddef>
#include <functional>

#include "lib/result.h"

namespace tw::app {

inline constexpr std::size_t kStartupStackBytes = 8 * 1024 * 1024;

// Runs `work` on a new thread whose stack is `stack_bytes` long and waits for it to end.
// Fails when the thread cannot be created. An exception thrown by `work` is thrown again
// here, on the caller's thread.
Status run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work);

}  // namespace tw::app
