#pragma once
// Test support: an X server of the test's own (Xvfb) with a window manager (openbox), and
// the test target program, a GTK window with one entry that reports its text to a file.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tw::fill::testing {

// Starts Xvfb and openbox and points DISPLAY at them; stops both at the end of the run.
void start_x_session();
void stop_x_session();

// Calls `done` until it answers true; false after `patience`.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds patience = std::chrono::seconds(8));

class TargetProgram {
 public:
  // Starts the target with its extra arguments and waits until its window is shown.
  explicit TargetProgram(const std::filesystem::path& report, std::vector<std::string> extra = {});
  ~TargetProgram();
  unsigned long window() const { return window_; }
  pid_t pid() const { return pid_; }
  // The entry's text as last reported ("" before any change).
  std::string text() const;
  void close();

 private:
  std::filesystem::path report_;
  pid_t pid_ = 0;
  unsigned long window_ = 0;
};

}  // namespace tw::fill::testing
