/*
 * Turns an uncaught exception, a fatal signal or a call to panic into a single "panic:" line and
 * then lets the process end. install_panic_hook comes first: it stores the log path and the
 * earlier handlers that the two hooks read later. The terminate path and panic still run as
 * ordinary code, so they build strings and use the log; the signal path works in a fixed buffer
 * with raw writes. Whichever path first swaps g_logged to true writes the line. The abort that
 * ends the other two paths raises SIGABRT, which passes through on_fatal_signal without logging
 * again.
 */
#include "app/panic.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "lib/log.h"

namespace tw::app {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

std::terminate_handler g_previous_terminate = nullptr;
// Entry i holds the earlier action for kFatalSignals[i], so both arrays must keep the same order
// and length.
struct sigaction g_previous_actions[kSignalCount];
std::atomic<bool> g_installed{false};
// Set once a panic line has been written, so the abort that follows a logged panic does not
// write a second line from the signal handler.
std::atomic<bool> g_logged{false};
// The log file's path, copied at install: the signal handler may not allocate or lock.
char g_log_path[4096] = {};

// ---- async-signal-safe writing ----

struct Line {
  // Text beyond 1023 characters is dropped silently. There is no terminator, so readers must use
  // size.
  char text[1024];
  std::size_t size = 0;
  void add(const char* s) {
    while (*s && size < sizeof text - 1) text[size++] = *s++;
  }
  // Digits come out lowest first, are padded with zeros up to width, then copied in reverse: 7
  // with width 2 gives "07". The do loop makes 0 print as "0".
  void add_number(unsigned long long n, int width = 0) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n && count < 24);
    while (count < width && count < 24) digits[count++] = '0';
    while (count > 0 && size < sizeof text - 1) text[size++] = digits[--count];
  }
  void add_hex(unsigned long long n) {
    add("0x");
    char digits[20];
    int count = 0;
    do {
      digits[count++] = "0123456789abcdef"[n % 16];
      n /= 16;
    } while (n && count < 20);
    while (count > 0 && size < sizeof text - 1) text[size++] = digits[--count];
  }
};

// The log line's time stamp, "[YYYY-MM-DD][HH:MM:SS]" in UTC, from the civil calendar
// algorithm (gmtime_r is not async-signal-safe).
void add_stamp(Line& line) {
  struct timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long secs = now.tv_sec;
  long long days = secs / 86400;
  long long rem = secs % 86400;
  // Division truncates toward zero, so a clock before 1970 needs a borrow: -1 s becomes day -1
  // with 86399 s left, which is 23:59:59.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  // Counts days from 1 March of year 0, so that a leap day is the last day of its year. Example:
  // 2000-02-29 is day 11016, shifted to 730484; era 4, doe 146096, yoe 399, doy 365, mp 11, which
  // gives day 29, month 2 and year 1999, raised to 2000 below because January and February belong
  // to the next calendar year.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long year = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  if (month <= 2) ++year;
  line.add("[");
  line.add_number(static_cast<unsigned long long>(year), 4);
  line.add("-");
  line.add_number(static_cast<unsigned long long>(month), 2);
  line.add("-");
  line.add_number(static_cast<unsigned long long>(day), 2);
  line.add("][");
  line.add_number(static_cast<unsigned long long>(rem / 3600), 2);
  line.add(":");
  line.add_number(static_cast<unsigned long long>(rem / 60 % 60), 2);
  line.add(":");
  line.add_number(static_cast<unsigned long long>(rem % 60), 2);
  line.add("]");
}

// Continues after a partial write or an interrupted one. Other failures end it quietly, as a dying
// process has nowhere to report them.
void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// The kernel fills in at most 16 bytes with the terminator, so the zeroed array of 17 stays
// terminated.
void thread_name(char (&name)[17]) {
  std::memset(name, 0, sizeof name);
  if (prctl(PR_GET_NAME, name, 0, 0, 0) != 0) std::strcpy(name, "?");
}

void on_fatal_signal(int sig, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  // Only the first caller gets false back. A second thread that faults meanwhile skips the logging
  // but is still handed over below.
  if (!g_logged.exchange(true)) {
    Line line;
    add_stamp(line);
    line.add("[app_lib][ERROR] panic: thread '");
    char name[17];
    thread_name(name);
    line.add(name);
    line.add("': fatal signal ");
    line.add_number(static_cast<unsigned long long>(sig));
    line.add(" (");
    // Unlike strsignal, sigdescr_np does no translation, which keeps it usable in a signal
    // handler. It returns null for a number it does not know.
    const char* description = sigdescr_np(sig);
    line.add(description ? description : "unknown");
    line.add(")");
    if (sig != SIGABRT && info) {
      line.add(" at address ");
      line.add_hex(reinterpret_cast<unsigned long long>(info->si_addr));
    }
    line.add("\n");
    write_all(STDOUT_FILENO, line.text, line.size);
    // The file is opened anew by path, since the log's own state may be locked by the interrupted
    // thread. With no stored path the line goes to standard output alone.
    if (g_log_path[0]) {
      const int fd = ::open(g_log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) {
        write_all(fd, line.text, line.size);
        ::close(fd);
      }
    }
  }

  // Hand over to the handler that was in force before.
  int index = 0;
  while (index < kSignalCount && kFatalSignals[index] != sig) ++index;
  const struct sigaction& previous = g_previous_actions[index];
  // SA_SIGINFO tells which of the two handler fields is valid, as they may share storage.
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(sig, info, context);
    errno = saved_errno;
    return;
  }
  // SIG_DFL and SIG_IGN are markers rather than callable functions; both lead to the default
  // action below.
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
    previous.sa_handler(sig);
    errno = saved_errno;
    return;
  }
  // The default action: restore it and let the signal take its course (a fault re-raises
  // itself when the instruction runs again; a raised signal is raised once more).
  struct sigaction fallback{};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  // si_code is zero or negative for signals sent by a process, as with raise or kill, and positive
  // for faults from the kernel. The signal is normally blocked while its handler runs, so the one
  // raised here arrives after the return.
  if (!info || info->si_code <= 0) raise(sig);
  errno = saved_errno;
}

void on_terminate() {
  // Taken before the handover, while the exception is still the current one.
  const std::string description = on_this_thread(describe_current_exception());
  if (!g_logged.exchange(true)) log_panic(description);
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

}  // namespace

std::string on_this_thread(std::string_view what) {
  char name[17];
  thread_name(name);
  return "thread '" + std::string(name) + "': " + std::string(what);
}

std::string describe_current_exception() {
  std::exception_ptr current = std::current_exception();
  if (!current) return "terminate called without an active exception";
  std::string type = "unknown type";
  // The raw name is mangled: "St13runtime_error" becomes "std::runtime_error". If demangling
  // fails, the raw name is used.
  if (const std::type_info* t = abi::__cxa_current_exception_type()) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(t->name(), nullptr, nullptr, &status);
    type = status == 0 && demangled ? demangled : t->name();
    std::free(demangled);
  }
  try {
    // Throwing it again is the way to reach what() from an exception_ptr; types not derived from
    // std::exception yield just their name.
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return "uncaught exception " + type + ": " + e.what();
  } catch (...) {
    return "uncaught exception " + type;
  }
}

void log_panic(std::string_view description) {
  if (log::enabled(log::Level::kError)) log::error(log::kApp, "panic: " + std::string(description));
}

void panic(std::string_view description) {
  const std::string text = on_this_thread(description);
  // Before installation the log may not be set up, so the text goes to stderr instead. When
  // another path has already logged, nothing more is written.
  if (g_installed && !g_logged.exchange(true)) {
    log_panic(text);
  } else if (!g_installed) {
    std::fprintf(stderr, "tunewell: %s\n", text.c_str());
  }
  std::abort();
}

void install_panic_hook() {
  if (g_installed.exchange(true)) return;
  const std::string path = log::file_path().string();
  // A path of 4096 bytes or more does not fit with its terminator and leaves g_log_path empty.
  if (path.size() < sizeof g_log_path) std::memcpy(g_log_path, path.c_str(), path.size() + 1);

  // A stack of its own for the handler on this (the main) thread, so that running out of
  // stack can still be logged.
  static char alternate_stack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);

  g_previous_terminate = std::set_terminate(on_terminate);
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction action{};
    action.sa_sigaction = on_fatal_signal;
    // SA_ONSTACK has an effect only on threads that registered an alternate stack; others run the
    // handler on their normal stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(kFatalSignals[i], &action, &g_previous_actions[i]);
  }
}

}  // namespace tw::app
