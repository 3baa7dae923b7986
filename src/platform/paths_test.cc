/*
 * Points XDG_DATA_HOME and COMPUTERNAME at known values and checks the folders and names that
 * follow. The variables belong to the whole process, so a value set in one test stays for later
 * ones.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "testing/testing.h"

namespace tw::platform {
namespace {

TEST(Paths, DataAndLogFoldersFollowXdgDataHome) {
  testing::TempDir dir;
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  auto data = data_dir();
  ASSERT_TRUE(data.ok()) << data.error();
  EXPECT_EQ(*data, dir.path() / "com.korlem.tunewell");
  EXPECT_TRUE(std::filesystem::is_directory(*data));
  auto logs = log_dir();
  ASSERT_TRUE(logs.ok());
  EXPECT_EQ(*logs, dir.path() / "com.korlem.tunewell" / "logs");
}

TEST(Paths, UnusableDataFolderIsASentenceNotACrash) {
  testing::TempDir dir;
  testing::write_file(dir / "file", "x");
  // The value is absolute and so accepted; the failure comes from creating a folder beneath a
  // regular file.
  setenv("XDG_DATA_HOME", (dir / "file").c_str(), 1);
  auto data = data_dir();
  ASSERT_FALSE(data.ok());
  EXPECT_NE(data.error().find("could not be created"), std::string::npos);
}

TEST(Paths, MachineNamePrefersComputername) {
  setenv("COMPUTERNAME", "STUDIO-PC", 1);
  EXPECT_EQ(machine_name(), "STUDIO-PC");
  unsetenv("COMPUTERNAME");
  EXPECT_FALSE(machine_name().empty());
}

}  // namespace
}  // namespace tw::platform
