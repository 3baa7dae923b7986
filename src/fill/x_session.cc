/*
 * Runs the X server, the window manager and the target programs as child processes for the fill
 * tests. Xvfb and the target each report readiness as one line on a pipe, which the parent reads
 * with a time limit. Xvfb must come first, because its answer gives the display number that
 * openbox and the targets inherit through DISPLAY.
 */
#include "fill/x_session.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tw::fill::testing {
namespace {

// 0 means not running; stop() sets it back to 0.
pid_t xvfb = 0;
pid_t openbox = 0;

// Starts a program with `out_fd` (when not -1) as its standard output.
pid_t spawn(const std::vector<std::string>& args, int out_fd = -1) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Ends with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(out_fd >= 0 ? out_fd : quiet, 1);
    dup2(quiet, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  return pid;
}

std::string read_line(int fd, std::chrono::milliseconds patience) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + patience;
  char c;
  while (std::chrono::steady_clock::now() < end) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    // Waits 50 ms at most, so the deadline is checked even when nothing arrives.
    timeval tv{0, 50'000};
    if (select(fd + 1, &set, nullptr, nullptr, &tv) <= 0) continue;
    // End of file, as when the child dies early, returns what has been read so far, possibly an
    // empty line.
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Collects the child so that no zombie stays. Clearing the pid makes a second stop do nothing.
  waitpid(pid, nullptr, 0);
  pid = 0;
}

}  // namespace

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void start_x_session() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // pipe() sets no close-on-exec flag, so the child keeps the write end under the same number, and
  // Xvfb can be told it as an argument.
  xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
  ::close(fds[1]);
  const std::string number = read_line(fds[0], std::chrono::seconds(20));
  ::close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  setenv("DISPLAY", (":" + number).c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  openbox = spawn({"openbox", "--sm-disable"});
  // The manager is ready once it announces itself on the root window.
  Display* d = XOpenDisplay(nullptr);
  if (!d) throw std::runtime_error("no display");
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  wait_until([&] {
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format, &n, &after,
                       &data);
    if (data) XFree(data);
    return n > 0;
  });
  XCloseDisplay(d);
}

void stop_x_session() {
  // The window manager is a client of the server, so it goes first.
  stop(openbox);
  stop(xvfb);
}

TargetProgram::TargetProgram(const std::filesystem::path& report, std::vector<std::string> extra) : report_(report) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args{TW_FILL_TARGET, report.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  pid_ = spawn(args, fds[1]);
  ::close(fds[1]);
  const std::string line = read_line(fds[0], std::chrono::seconds(20));
  ::close(fds[0]);
  if (line.rfind("ready ", 0) != 0) throw std::runtime_error("the target did not start: " + line);
  // Skips the six characters of "ready ": "ready 4194307" gives 4194307.
  window_ = std::stoul(line.substr(6));
}

TargetProgram::~TargetProgram() { close(); }

// May be called before the destructor, which then finds the pid cleared.
void TargetProgram::close() { stop(pid_); }

std::string TargetProgram::text() const {
  // The target replaces the report by a rename, so a read gets a whole text. Before the first
  // change there is no file, and the result is empty.
  std::ifstream in(report_, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace tw::fill::testing
