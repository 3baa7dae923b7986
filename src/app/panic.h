#pragma once
// The fatal-error hook: an uncaught exception (std::terminate) or a fatal signal on any
// thread writes "panic: {}" to the log, then hands over to the hook that was in force
// before (the default one ends the process and leaves a core dump).

#include <string>
#include <string_view>

namespace tw::app {

// Installs the hook for std::terminate and for SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT, keeping the previous handlers to hand over to. Call once the log is set up;
// calling it again does nothing.
void install_panic_hook();

// Writes "panic: {description}" as an error line of the program log (when error lines are
// enabled).
void log_panic(std::string_view description);

// A fatal error found by the program itself: logged like the others, then the process
// ends abnormally.
[[noreturn]] void panic(std::string_view description);

// "thread '{name}': {what}" for the calling thread.
std::string on_this_thread(std::string_view what);

// The description of the exception being handled ("uncaught exception std::runtime_error:
// boom"), or of a terminate call without one.
std::string describe_current_exception();

}  // namespace tw::app
