/*
 * Tests pasting end to end on an X server of its own, with a separate GTK program as the target,
 * and checks the name helpers and the command layer. A global environment starts the server before
 * the first test and stops it after the last. FillTest keeps the watcher on during each of its
 * tests, and remembered_target() blocks until the watcher has stored the new window. The
 * remembered window and the clipboard outlive a single test, so order matters: the first test
 * needs a process that has remembered nothing.
 */
#include "fill/fill.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "app/command_set.h"
#include "fill/x_session.h"
#include "lib/thread_pool.h"
#include "platform/x11_clipboard.h"
#include "platform/x11_windows.h"
#include "testing/commands.h"
#include "testing/testing.h"

// Last: Xlib defines macros (None, Bool, Status) that clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tw::fill {
namespace {

using namespace std::chrono_literals;
using platform::ClipboardOwner;
using platform::XConnection;
using testing::TargetProgram;
using testing::wait_until;


// Leaves the clipboard without an owner; every ClipboardOwner of this process lets go.
void clear_clipboard() {
  if (Display* d = XOpenDisplay(nullptr)) {
    XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), None, CurrentTime);
    // Closing the connection also sends the queued request, so no separate flush is needed.
    XCloseDisplay(d);
  }
}

class XSessionEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { testing::start_x_session(); }
  // Connections still open when the server goes make Xlib end the process: stop the
  // watcher and let every clipboard owner go (an owner of None clears the selection) first.
  void TearDown() override {
    fill_watch(false);
    clear_clipboard();
    // Longer than the watcher's 200 ms pause and the restore loop's 20 ms step, so both threads
    // get time to notice and end.
    std::this_thread::sleep_for(500ms);
    testing::stop_x_session();
  }
};
// Initialised before main, so the environment is registered before the tests run. GoogleTest owns
// the object and deletes it.
const auto* const x_session = ::testing::AddGlobalTestEnvironment(new XSessionEnvironment);

// Reads on a fresh connection, as another program would. The two marker texts let a failed
// comparison show whether the text or the display was missing.
std::string clipboard_text() {
  auto x = XConnection::open();
  return x ? platform::read_clipboard_text(*x, 500ms).value_or("<none>") : "<no display>";
}

// A window of this test's own process, to stand in front while the target is behind.
class OwnWindow {
 public:
  OwnWindow() : d_(XOpenDisplay(nullptr)) {
    window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 200, 100, 0, 0, 0);
    // Xlib takes 32-bit property items as an array of long, even where long has 64 bits, so the
    // pid must not be an int here. The watcher compares this property with its own pid to pass the
    // window over.
    long pid = getpid();
    XChangeProperty(d_, window_, XInternAtom(d_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XMapWindow(d_, window_);
    // Waits until the server has handled the requests, so that other connections can already find
    // the window.
    XSync(d_, False);
  }
  ~OwnWindow() {
    XDestroyWindow(d_, window_);
    XCloseDisplay(d_);
  }
  // Brings this window to the front and waits until it is there.
  void bring_to_front() {
    auto x = XConnection::open();
    // Activation is asked for again on each try until the window is in front. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_TRUE(wait_until([&] {
      if (x->front_window() == window_) return true;
      x->activate(window_);
      return false;
    }));
  }

 private:
  Display* d_;
  Window window_;
};

// Turning the watcher off doesn't clear what it remembered, so a test may start with the previous
// test's window still stored. A test that needs a live target has to call remembered_target()
// first.
class FillTest : public ::testing::Test {
 protected:
  void SetUp() override { fill_watch(true); }
  void TearDown() override { fill_watch(false); }
  // Starts a target and waits until the watcher remembers it.
  std::unique_ptr<TargetProgram> remembered_target(std::vector<std::string> extra = {}) {
    auto target = std::make_unique<TargetProgram>(dir_ / "entry.txt", std::move(extra));
    // A closed target's window id may come back for a new window: wait for the process too.
    EXPECT_TRUE(wait_until([&] {
      return remembered_window() == target->window() &&
             remembered_pid() == static_cast<std::uint32_t>(target->pid());
    })) << "the target was never remembered";
    return target;
  }
  tw::testing::TempDir dir_;
};

// Runs first: the remembered window lasts as long as the process.
TEST_F(FillTest, NothingRememberedYetIsNoTargetAndLeavesTheClipboard) {
  auto user = ClipboardOwner::take("the user's text");
  ASSERT_TRUE(user);
  EXPECT_EQ(fill_target(), std::nullopt);
  auto pasted = fill_paste("value");
  ASSERT_FALSE(pasted.ok());
  EXPECT_EQ(pasted.error(), "no-target");
  // fill_paste checks the window before it takes the clipboard, so a refused paste leaves the
  // owner in place.
  EXPECT_TRUE(user->owns());
  EXPECT_EQ(clipboard_text(), "the user's text");
}

TEST_F(FillTest, ClosedTargetIsNoTargetAndLeavesTheClipboard) {
  auto target = remembered_target();
  target->close();
  auto x = XConnection::open();
  // The remembered id stays set after the window closes, so fill_target and fill_paste must ask
  // the server whether it still exists. The wait makes sure the server has dropped it before they
  // ask.
  ASSERT_TRUE(wait_until([&] { return !x->window_exists(target->window()); }));
  auto user = ClipboardOwner::take("kept");
  EXPECT_EQ(fill_target(), std::nullopt);
  auto pasted = fill_paste("value");
  ASSERT_FALSE(pasted.ok());
  EXPECT_EQ(pasted.error(), "no-target");
  EXPECT_TRUE(user->owns());
  EXPECT_EQ(clipboard_text(), "kept");
}

TEST_F(FillTest, WatcherPassesOverOwnWindowsAndDocks) {
  auto target = remembered_target();
  OwnWindow own;
  own.bring_to_front();
  // Three polls with our own window in front.
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(remembered_window(), target->window());

  // Unlike the window above, the dock belongs to another process, so the pid check lets it through
  // and only is_shell_window keeps it from becoming the target.
  TargetProgram dock(dir_ / "dock.txt", {"--dock"});
  auto x = XConnection::open();
  EXPECT_TRUE(x->is_shell_window(dock.window()));
  EXPECT_FALSE(x->is_shell_window(target->window()));
  x->activate(dock.window());
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(remembered_window(), target->window());
}

TEST_F(FillTest, NamesFromTheWindowClassElseTheExecutable) {
  {
    auto target = remembered_target({"--class", "  Upload Studio  "});
    EXPECT_EQ(fill_target(), "Upload Studio");
  }
  {
    auto target = remembered_target({"--no-class"});
    // Without WM_CLASS the name comes from the /proc link to the executable, so this text must
    // match the target's file name.
    EXPECT_EQ(fill_target(), "tunewell-fill-target");
  }
}

TEST(FillNames, ExecutableFileNames) {
  // Only two spellings of the ending are dropped, so "mixer.Exe" stays whole. ".exe" alone is
  // exactly four characters and leaves an empty name, which counts as none, as does a path that
  // ends in a slash.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"/opt/mixer/mixer.exe", "mixer"}, {"/opt/MIXER.EXE", "MIXER"}, {"/opt/mixer.Exe", "mixer.Exe"},
      {"/usr/bin/firefox-esr", "firefox-esr"}, {"plain", "plain"}, {"/opt/.exe", std::nullopt},
      {"/opt/dir/", std::nullopt}, {"", std::nullopt}};
  for (const auto& [path, name] : cases) EXPECT_EQ(name_from_exe_path(path), name) << path;
}

TEST(FillNames, WindowClasses) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL characters: "Padded\0\0"s has 8 characters, where a plain literal
  // would stop at 6. In " \0"s the NUL goes first, then trimming removes the space, and nothing is
  // left.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"Firefox", "Firefox"}, {"  Spaced \t", "Spaced"}, {"Padded\0\0"s, "Padded"}, {" \0"s, std::nullopt},
      {"", std::nullopt}};
  for (const auto& [cls, name] : cases) EXPECT_EQ(name_from_class(cls), name) << cls;
}

TEST_F(FillTest, PastesIntoTheTargetAndPutsTheUsersTextBack) {
  auto target = remembered_target({"--class", "Upload Studio"});
  OwnWindow own;
  // With another window in front, the paste succeeds only if fill_paste brings the target back
  // itself.
  own.bring_to_front();
  auto user = ClipboardOwner::take("the user's text");
  // The dash and the tick take three bytes in UTF-8 and the clef four, so text cut or converted
  // wrongly on the way would show.
  auto pasted = fill_paste("Midnight Run — ✓ 𝄞");
  ASSERT_TRUE(pasted.ok()) << pasted.error();
  EXPECT_EQ(*pasted, "Upload Studio");
  EXPECT_TRUE(wait_until([&] { return target->text() == "Midnight Run — ✓ 𝄞"; })) << target->text();
  EXPECT_TRUE(wait_until([&] { return clipboard_text() == "the user's text"; })) << clipboard_text();
}

TEST_F(FillTest, MinimisedTargetIsRestoredAndPastedInto) {
  auto target = remembered_target();
  auto x = XConnection::open();
  XIconifyWindow(x->display(), target->window(), DefaultScreen(x->display()));
  XFlush(x->display());
  // The window manager does the minimising in its own time, so pasting at once could meet a window
  // that is still open.
  ASSERT_TRUE(wait_until([&] { return x->is_minimised(target->window()); }));
  auto pasted = fill_paste("from the tray");
  ASSERT_TRUE(pasted.ok()) << pasted.error();
  EXPECT_TRUE(wait_until([&] { return target->text() == "from the tray"; })) << target->text();
  EXPECT_FALSE(x->is_minimised(target->window()));
}

TEST_F(FillTest, ACopyRightAfterThePasteIsKept) {
  auto target = remembered_target();
  auto user = ClipboardOwner::take("old");
  ASSERT_TRUE(fill_paste("value").ok());
  ASSERT_TRUE(wait_until([&] { return target->text() == "value"; }));
  // Taking the clipboard makes the paste's owner lose it. The restore thread sees that through
  // owns() and ends without writing "old" back.
  auto copy = ClipboardOwner::take("copied meanwhile");
  // Past the restore's earliest moment, the copy still stands.
  std::this_thread::sleep_for(900ms);
  EXPECT_TRUE(copy->owns());
  EXPECT_EQ(clipboard_text(), "copied meanwhile");
}

TEST_F(FillTest, ATargetThatFetchesLateStillGetsTheValue) {
  // 1500 ms lies between the restore's 500 ms minimum and its 5000 ms limit. A restore that went
  // by the minimum alone would hand the target the user's text instead of the value.
  auto target = remembered_target({"--busy", "1500"});
  OwnWindow own;
  own.bring_to_front();
  auto user = ClipboardOwner::take("the user's text");
  ASSERT_TRUE(fill_paste("late value").ok());
  // The target's text is awaited before the clipboard is read, because a read by the test might
  // itself count as a fetch and let the restore go ahead early.
  EXPECT_TRUE(wait_until([&] { return !target->text().empty(); }));
  EXPECT_EQ(target->text(), "late value");
  EXPECT_TRUE(wait_until([&] { return clipboard_text() == "the user's text"; })) << clipboard_text();
}

TEST_F(FillTest, WithoutUserTextTheValueStays) {
  auto target = remembered_target();
  // With no owner there is no text to save, so the restore thread returns at once and nothing
  // replaces the value.
  clear_clipboard();
  ASSERT_TRUE(fill_paste("only value").ok());
  ASSERT_TRUE(wait_until([&] { return target->text() == "only value"; }));
  std::this_thread::sleep_for(900ms);
  EXPECT_EQ(clipboard_text(), "only value");
}

TEST_F(FillTest, TwoQuickPastesBothArrive) {
  auto target = remembered_target();
  auto user = ClipboardOwner::take("mine");
  // The pastes may interleave: if both key presses are handled after the second value is on the
  // clipboard, the entry holds that value twice, such as "B2B2". The check below therefore counts
  // four characters and doesn't compare the text.
  auto first = std::async(std::launch::async, [] { return fill_paste("A1"); });
  auto second = std::async(std::launch::async, [] { return fill_paste("B2"); });
  ASSERT_TRUE(first.get().ok());
  ASSERT_TRUE(second.get().ok());
  // Each Control+V pastes whatever the clipboard holds at that moment.
  EXPECT_TRUE(wait_until([&] { return target->text().size() == 4; })) << target->text();
  // At most one restore runs, and the clipboard settles on a text one of the pastes saved.
  std::this_thread::sleep_for(1200ms);
  const std::string last = clipboard_text();
  // The later paste may save the earlier one's value as if it were the user's text, so "A1" or
  // "B2" can be what comes back.
  EXPECT_TRUE(last == "mine" || last == "A1" || last == "B2") << last;
}

TEST(FillStatus, SupportedOnlyWithADisplay) {
  PoolExecutor executor;
  Dispatcher dispatcher(program_commands(), executor, nullptr);
  auto with = tw::testing::call_command_text(dispatcher, "fill_status", Json::object());
  ASSERT_TRUE(with.ok());
  EXPECT_EQ(*with, R"({"trusted":true,"supported":true})");

  // Copied into a string, because the pointer from getenv may not survive the unsetenv below.
  const std::string display = getenv("DISPLAY");
  unsetenv("DISPLAY");
  auto without = tw::testing::call_command_text(dispatcher, "fill_status", Json::object());
  EXPECT_EQ(fill_target(), std::nullopt);
  auto pasted = fill_paste("value");
  // Put back before the assertions: a failed ASSERT returns at once and would leave later tests
  // without a display.
  setenv("DISPLAY", display.c_str(), 1);
  ASSERT_TRUE(without.ok());
  EXPECT_EQ(*without, R"({"trusted":true,"supported":false})");
  ASSERT_FALSE(pasted.ok());
  EXPECT_EQ(pasted.error(), "no-target");
}

TEST(FillCommands, AnswersThroughTheCommandLayer) {
  PoolExecutor executor;
  Dispatcher dispatcher(program_commands(), executor, nullptr);
  const std::vector<std::pair<std::string, Json>> calls = {
      {"fill_watch", Json{{"on", true}}}, {"fill_return", Json::object()}, {"fill_watch", Json{{"on", false}}}};
  for (const auto& [name, args] : calls) {
    auto r = tw::testing::call_command_text(dispatcher, name, args);
    ASSERT_TRUE(r.ok()) << name;
    EXPECT_EQ(*r, "null") << name;
  }
  // The missing argument is refused before fill_paste is called, so the clipboard isn't touched.
  auto refused = tw::testing::call_command(dispatcher, "fill_paste", Json::object());
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("invalid args `text` for command `fill_paste`"), std::string::npos);
}

}  // namespace
}  // namespace tw::fill
