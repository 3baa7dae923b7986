/*
 * Checks the text rules of the GTK host: which addresses count as the program's own, which labels
 * and event names are accepted, how a file extension becomes a dialog pattern, and how an unknown
 * command is worded. The tests pass literal strings to plain functions and compare the results,
 * creating no window of their own.
 */
#include "platform/gtk/web_host.h"

#include <gtest/gtest.h>

#include "platform/gtk/dialogs.h"
#include "platform/gtk/facilities.h"

namespace tw::gtk {
namespace {

constexpr std::string_view kOrigin = "tunewell://localhost";

TEST(PageAddresses, StayOnTheProgramsOrigin) {
  struct Case {
    std::string_view relative;
    const char* resolved;  // nullptr: refused
  } cases[] = {
      {"index.html", "tunewell://localhost/index.html"},
      {"/index.html", "tunewell://localhost/index.html"},
      {"index.html?window=side&mode=focus", "tunewell://localhost/index.html?window=side&mode=focus"},
      {"index.html?next=a:b", "tunewell://localhost/index.html?next=a:b"},
      {"tunewell://localhost/index.html", "tunewell://localhost/index.html"},
      {"https://example.com/index.html", nullptr},
      {"tunewell://localhost.example.com/index.html", nullptr},
      {"tunewell://other/index.html", nullptr},
      {"//example.com/index.html", nullptr},
      {"javascript:alert(1)", nullptr},
      {"data:text/html,hi", nullptr},
      {"file:///etc/passwd", nullptr},
  };
  // The streamed *r is evaluated only when the check fails, which is just when a value exists to
  // print.
  for (const auto& c : cases) {
    auto r = resolve_page_url(kOrigin, c.relative);
    if (c.resolved) {
      ASSERT_TRUE(r.ok()) << c.relative << ": " << r.error();
      EXPECT_EQ(*r, c.resolved);
    } else {
      EXPECT_FALSE(r.ok()) << c.relative << " resolved to " << *r;
    }
  }
}

// In the accepted cases the origin is followed by nothing, "/" or "?". A bare prefix comparison
// would also let through "localhostile", "localhost.evil" and the address with a port.
TEST(PageAddresses, OwnUrlNeedsTheWholeAuthority) {
  EXPECT_TRUE(is_own_url(kOrigin, "tunewell://localhost"));
  EXPECT_TRUE(is_own_url(kOrigin, "tunewell://localhost/"));
  EXPECT_TRUE(is_own_url(kOrigin, "tunewell://localhost/assets/x.js"));
  EXPECT_TRUE(is_own_url(kOrigin, "tunewell://localhost?window=side"));
  EXPECT_FALSE(is_own_url(kOrigin, "tunewell://localhostile/"));
  EXPECT_FALSE(is_own_url(kOrigin, "tunewell://localhost.evil/"));
  EXPECT_FALSE(is_own_url(kOrigin, "tunewell://localhost:8080/"));
  EXPECT_FALSE(is_own_url(kOrigin, "http://localhost/"));
  EXPECT_FALSE(is_own_url(kOrigin, "about:blank"));
}

TEST(Labels, LettersDigitsAndFourMarks) {
  for (std::string_view ok : {"main", "side", "a-b_c:d/e", "X9"}) EXPECT_TRUE(valid_label(ok)) << ok;
  for (std::string_view bad : {"", "side window", "side\"", "<main>", "side\n", "é"}) {
    EXPECT_FALSE(valid_label(bad)) << bad;
  }
  EXPECT_TRUE(valid_event_name("side:hello"));
  EXPECT_FALSE(valid_event_name("side hello"));
}

// Each letter becomes a bracket pair holding both cases, while a digit such as the 3 in "mp3"
// stays as it is. A leading dot is dropped.
TEST(Dialogs, ExtensionPatternsIgnoreLetterCase) {
  EXPECT_EQ(extension_pattern("csv"), "*.[cC][sS][vV]");
  EXPECT_EQ(extension_pattern(".xlsx"), "*.[xX][lL][sS][xX]");
  EXPECT_EQ(extension_pattern("mp3"), "*.[mM][pP]3");
  EXPECT_EQ(extension_pattern("*"), "*");
  EXPECT_EQ(extension_pattern(""), "*");
  // A star inside an extension is bracketed so that it matches a literal star; only a bare "*" or
  // an empty extension means every file.
  EXPECT_EQ(extension_pattern("a*b"), "*.[aA][*][bB]");
}

TEST(Facilities, UnknownCommandSentence) {
  EXPECT_EQ(unknown_command("window", "set_title").message, "Command plugin:window|set_title not found");
}

}  // namespace
}  // namespace tw::gtk
