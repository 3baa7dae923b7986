#pragma once
// Test helpers: every test process runs with HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_CACHE_HOME and XDG_STATE_HOME inside a fresh temporary folder (see test_main.cc).

#include <filesystem>
#include <string>
#include <string_view>

namespace tw::testing {

// A fresh folder under the process's temporary root, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The temporary root that HOME points at for this process.
std::filesystem::path test_root();

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace tw::testing
