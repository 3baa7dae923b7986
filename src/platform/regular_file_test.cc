/*
 * Runs open_regular_file() and check_file_or_nothing() over one set of paths of different kinds,
 * built afresh by Kinds for each test. The tables differ for a missing path, which the first
 * refuses and the second accepts. Calls go through testing::within, as a wrong open could wait for
 * ever.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/testing.h"

namespace tw::platform {
namespace {

namespace fs = std::filesystem;

// Bounds a call that would hang, such as a blocking open of the pipe, which has no writer here.
constexpr std::chrono::seconds kPatience{60};

// `dir` must stay the first member: the paths after it are built from it in order of declaration.
// `missing` is never created.
struct Kinds {
  testing::TempDir dir;
  fs::path file = dir / "a.txt", missing = dir / "none.txt", folder = dir / "folder", fifo = dir / "pipe.txt",
           socket = dir / "sock.txt", link = dir / "link.txt";
  Kinds() {
    testing::write_file(file, "hello");
    fs::create_directory(folder);
    testing::make_fifo(fifo);
    testing::make_socket(socket);
    fs::create_symlink(file, link);
  }
};

TEST(RegularFile, OpensOnlyRegularFilesAndSaysWhatElseThePathNames) {
  Kinds k;
  struct Case {
    fs::path path;
    const char* error;  // null: opens
  } cases[] = {
      {k.file, nullptr},
      {k.link, nullptr},
      {k.missing, "No such file or directory"},
      {k.folder, "Is a directory"},
      {k.fifo, "That isn’t a file."},
      {k.socket, "That isn’t a file."},
      {"/dev/zero", "That isn’t a file."},
      {fs::path(k.file.string() + std::string("\0x", 2)), "Invalid argument"},
  };
  for (const auto& c : cases) {
    // The row with a NUL would open a.txt if the path reached the system call, which stops reading
    // at the NUL.
    auto opened = testing::within(kPatience, [&] { return open_regular_file(c.path); });
    if (!c.error) {
      ASSERT_TRUE(opened.ok()) << c.path << ": " << opened.error();
      EXPECT_EQ(opened->size(), 5u);
      // Larger than the five bytes of "hello", so the count read shows the end of the file too.
      char buf[8] = {};
      EXPECT_EQ(::read(opened->fd(), buf, sizeof buf), 5);  // blocking mode, plain reads
    } else {
      ASSERT_FALSE(opened.ok()) << c.path;
      EXPECT_EQ(opened.error(), c.error) << c.path;
    }
  }
}

TEST(RegularFile, AWriteMayReplaceOnlyAFileOrNothing) {
  Kinds k;
  struct Case {
    fs::path path;
    // Null when the path is accepted.
    const char* error;
  } cases[] = {
      {k.file, nullptr},
      {k.link, nullptr},
      {k.missing, nullptr},
      {k.dir / "no" / "such.txt", nullptr},  // the write itself says why it fails
      {k.folder, "Is a directory"},
      {k.fifo, "That isn’t a file."},
      {k.socket, "That isn’t a file."},
      {"/dev/null", "That isn’t a file."},
      {fs::path(k.file.string() + std::string("\0x", 2)), "Invalid argument"},
  };
  for (const auto& c : cases) {
    auto checked = testing::within(kPatience, [&] { return check_file_or_nothing(c.path); });
    if (!c.error) {
      EXPECT_TRUE(checked.ok()) << c.path << ": " << checked.error();
    } else {
      ASSERT_FALSE(checked.ok()) << c.path;
      EXPECT_EQ(checked.error(), c.error) << c.path;
    }
  }
}

}  // namespace
}  // namespace tw::platform
