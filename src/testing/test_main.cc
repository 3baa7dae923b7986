// Test entry: no test may touch a real user's data, so before anything runs HOME and the
// XDG folders point into a fresh temporary folder that is removed at exit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tunewell-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 2;
  const std::filesystem::path root = tmpl;
  setenv("HOME", root.c_str(), 1);
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    auto dir = root / (std::string(name) + "-dir");
    std::filesystem::create_directories(dir);
    setenv(name, dir.c_str(), 1);
  }
  unsetenv("COMPUTERNAME");
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return rc;
}
