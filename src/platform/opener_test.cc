/*
 * Checks that paths and addresses reach the desktop unchanged and that unwanted schemes are
 * refused. Most tests install a Recorder, which stands in for the launcher, notes the URIs it
 * receives and puts the former launcher back when it goes out of scope. The last test keeps the
 * real GIO launcher and registers a small script as the folder handler, then compares the
 * arguments the script wrote down with the path that was opened.
 */
#include "platform/opener.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "testing/testing.h"

namespace tw::platform {
namespace {

// Names that would change what runs if they ever reached a shell or an argument parser.
const char* const kHostileNames[] = {"a\"b", "$(x)", "-rf", "it's `here`; rm x", "sp ace"};

// Decodes with GLib, so a comparison with the original path covers the whole escaping round trip.
// A URI that can't be decoded gives an empty string, which fails such a comparison.
std::string path_of_uri(const std::string& uri) {
  char* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
  std::string out = path ? path : "";
  g_free(path);
  return out;
}

// The installed functions hold `this`, so a Recorder must stay where it was built and outlive any
// call made through them. Nested ones have to end in reverse order, or an outdated launcher would
// be put back; scopes take care of that.
class Recorder {
 public:
  explicit Recorder(Status show_result = {}) {
    previous_ = replace_launcher(Launcher{
        [this](const std::string& uri) { opened.push_back(uri); return Status(); },
        [this, show_result](const std::string& uri) { shown.push_back(uri); return show_result; },
    });
  }
  ~Recorder() { replace_launcher(previous_); }
  std::vector<std::string> opened;
  std::vector<std::string> shown;

 private:
  Launcher previous_;
};

TEST(Opener, HostileNamesReachTheLauncherAsOneIntactFileUri) {
  testing::TempDir dir;
  for (const char* name : kHostileNames) {
    // A new Recorder for each name starts with empty lists, so the count of 1 below holds on every
    // pass.
    Recorder rec;
    const auto path = dir / name;
    std::filesystem::create_directories(path);
    ASSERT_TRUE(open_in_explorer(path).ok());
    ASSERT_EQ(rec.opened.size(), 1u) << name;
    const std::string& uri = rec.opened[0];
    // Three slashes mean an empty host followed by an absolute path. The quote and space checks
    // then confirm that those characters were percent-escaped.
    EXPECT_EQ(uri.rfind("file:///", 0), 0u) << uri;
    EXPECT_EQ(uri.find('"'), std::string::npos) << uri;
    EXPECT_EQ(uri.find(' '), std::string::npos) << uri;
    EXPECT_EQ(path_of_uri(uri), path.string()) << name;
  }
}

TEST(Opener, RevealShowsTheItemElseOpensItsFolder) {
  testing::TempDir dir;
  const auto file = dir / "-rf" / "$(x).db";
  testing::write_file(file, "x");
  {
    Recorder rec;
    ASSERT_TRUE(reveal_item(file).ok());
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(path_of_uri(rec.shown[0]), file.string());
    EXPECT_TRUE(rec.opened.empty());
  }
  {
    // The failure handed in is not expected to surface: reveal_item still succeeds because opening
    // the parent folder does. The parent is itself named "-rf", so the fallback is tried with an
    // awkward name too.
    Recorder rec(fail("No file manager is available on the session bus."));
    ASSERT_TRUE(reveal_item(file).ok());
    ASSERT_EQ(rec.opened.size(), 1u);
    EXPECT_EQ(path_of_uri(rec.opened[0]), (dir / "-rf").string());
  }
}

TEST(Opener, OpenUrlTakesOnlyWebAndMailAddresses) {
  Recorder rec;
  for (const char* url : {"https://example.org/help?a=1&b=\"2\"", "HTTP://example.org",
                          "mailto:help@example.org?subject=x", "tel:+100"}) {
    EXPECT_TRUE(open_url(url).ok()) << url;
  }
  ASSERT_EQ(rec.opened.size(), 4u);
  // The quotes in the query must arrive unescaped, since open_url passes the address on without
  // rewriting it.
  EXPECT_EQ(rec.opened[0], "https://example.org/help?a=1&b=\"2\"");
  for (const char* url : {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)",
                          "https:", "-https://x", "smb://server/share"}) {
    auto r = open_url(url);
    ASSERT_FALSE(r.ok()) << url;
    EXPECT_EQ(r.error(), std::string("Only web and mail addresses can be opened: ") + url);
  }
  // Still four, so none of the refused addresses got as far as the launcher.
  EXPECT_EQ(rec.opened.size(), 4u);
}

// The real launcher, end to end: GIO picks the default application for folders from the
// user's own desktop files (pointed at by the test's XDG folders) and starts it. That
// application is a script that writes down the arguments it was given, one per line.
TEST(Opener, TheDesktopLaunchPassesThePathAsOneArgument) {
  testing::TempDir dir;
  const auto record = dir / "argv.txt";
  const auto script = dir / "record-args";
  // The arguments go to a temporary file that is then renamed within the same folder, so the
  // awaited file appears only once it is complete. One line per argument means a path that had
  // been split would show up as several lines.
  testing::write_file(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                  (dir / "argv.tmp").string() + "'\nmv '" +
                                  (dir / "argv.tmp").string() + "' '" + record.string() + "'\n");
  ::chmod(script.c_str(), 0755);
  const auto data = std::filesystem::path(getenv("XDG_DATA_HOME"));
  const auto config = std::filesystem::path(getenv("XDG_CONFIG_HOME"));
  // The %f in Exec stands for a single local path, and the MimeType line declares that the entry
  // handles folders. The entry in mimeapps.list below refers to this desktop file by its file
  // name, so the two must agree.
  testing::write_file(data / "applications" / "tw-record-args.desktop",
                      "[Desktop Entry]\nType=Application\nName=Record\nExec=" + script.string() +
                          " %f\nMimeType=inode/directory;\n");
  testing::write_file(config / "mimeapps.list",
                      "[Default Applications]\ninode/directory=tw-record-args.desktop\n");

  for (const char* name : kHostileNames) {
    const auto folder = dir / name;
    std::filesystem::create_directories(folder);
    // Without this, the record from the previous name would end the wait at once and be compared
    // with the wrong folder.
    std::filesystem::remove(record);
    Status opened = open_in_explorer(folder);
    ASSERT_TRUE(opened.ok()) << name << ": " << opened.error();
    // The launch returns before the script has run, so the record is polled every 10 ms for at
    // most 20 seconds. A steady clock keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(testing::read_file(record), folder.string() + "\n") << name;
  }
}

}  // namespace
}  // namespace tw::platform
