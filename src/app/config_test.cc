/*
 * Pins down the built-in configuration and the functions that interpret it: policy rendering, the
 * opener's address scope and the window permissions. Each test builds its own configuration, so
 * none depends on another. Values written in the source are compared exactly, while those supplied
 * by the build, such as the update service and support addresses, are checked only for their form
 * and for passing the opener's scope.
 */
#include "app/config.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace tw::app {
namespace {

TEST(BuiltInConfiguration, IdentityAndMainWindow) {
  const AppConfig c = build_context();
  EXPECT_EQ(c.identity.product_name, "Tunewell");
  // Comes from kVersion, so a version change has to be repeated here.
  EXPECT_EQ(c.identity.version, "1.3.3");
  EXPECT_EQ(c.identity.identifier, "com.korlem.tunewell");
  EXPECT_EQ(c.identity.short_name, "tunewell");
  const auto& w = c.main_window;
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Tunewell");
  EXPECT_EQ(w.width, 1440);
  EXPECT_EQ(w.height, 900);
  EXPECT_EQ(w.min_width, 1040);
  EXPECT_EQ(w.min_height, 640);
  EXPECT_TRUE(w.center);
  EXPECT_FALSE(w.decorations);
  EXPECT_TRUE(w.resizable);
  EXPECT_TRUE(w.visible);
  EXPECT_FALSE(w.always_on_top);
}

// The whole header value is compared, so the order of directives and sources matters as well as
// their content. The placeholder occurs in img-src, media-src and connect-src, and the port is
// only a sample.
TEST(BuiltInConfiguration, ContentPolicy) {
  const AppConfig c = build_context();
  EXPECT_EQ(render_content_policy(c.content_policy, "http://127.0.0.1:41234"),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; "
            "img-src 'self' data: http://127.0.0.1:41234; media-src 'self' http://127.0.0.1:41234; "
            "connect-src 'self' http://127.0.0.1:41234; object-src 'none'; frame-src 'none'; "
            "base-uri 'self'; form-action 'none'");
  // With no media server running, no origin but the program's own is allowed for audio.
  EXPECT_EQ(render_content_policy(c.content_policy, ""),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; "
            "img-src 'self' data:; media-src 'self'; connect-src 'self'; object-src 'none'; "
            "frame-src 'none'; base-uri 'self'; form-action 'none'");
}

TEST(BuiltInConfiguration, OpenerScope) {
  const AppConfig c = build_context();
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.com/track?id=1", true},
      {"http://example.com", true},
      {"HTTP://example.com/", true},  // schemes are case-insensitive
      {"Https://example.com/", true},
      {"mailto:support@example.com", true},
      {"tel:+4912345", true},
      {"file:///home/user/a.wav", false},
      {"/home/user/a.wav", false},
      {"C:\\Users\\a.wav", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"https:example.com", false},
      {"https:/example.com", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"", false},
  };
  for (const auto& k : cases) EXPECT_EQ(scope_allows(c.opener_scope, k.url), k.allowed) << k.url;
}

TEST(BuiltInConfiguration, UpdateEndpointAndKey) {
  const AppConfig c = build_context();
  ASSERT_EQ(c.updater.endpoints.size(), 1u);
  // The service address varies with the build, so only the start and the tail are fixed. The
  // double-braced placeholders are still unfilled in the configuration.
  const std::string& endpoint = c.updater.endpoints[0];
  EXPECT_EQ(endpoint.rfind("https://", 0), 0u) << endpoint;
  const std::string tail = "/update/{{target}}/{{arch}}/{{current_version}}";
  // Keeps the subtraction below from wrapping around on a short endpoint.
  ASSERT_GE(endpoint.size(), tail.size());
  EXPECT_EQ(endpoint.substr(endpoint.size() - tail.size()), tail);

  // A minisign public key: 152 Base64 characters for a comment line and a key line of 56
  // characters each, both ended by a line feed.
  ASSERT_EQ(c.updater.public_key.size(), 152u);
  gsize size = 0;
  guchar* raw = g_base64_decode(c.updater.public_key.c_str(), &size);
  const std::string text(reinterpret_cast<char*>(raw), size);
  g_free(raw);
  // Unpadded Base64 turns 4 characters into 3 bytes, so 152 give 114, which is two lines of 56
  // plus their line feeds. The first line feed is therefore at index 56, the key line starts at
  // 57, and the last line feed is at 113.
  ASSERT_EQ(text.size(), 114u);
  EXPECT_EQ(text.rfind("untrusted comment: ", 0), 0u);
  EXPECT_EQ(text[56], '\n');
  EXPECT_EQ(text.substr(57, 2), "RW");  // "Ed", the Ed25519 algorithm tag, in Base64
  EXPECT_EQ(text[113], '\n');
}

TEST(BuiltInConfiguration, WebsiteIsAnAddressTheOpenerMayOpen) {
  const AppConfig c = build_context();
  EXPECT_EQ(c.website.rfind("https://", 0), 0u) << c.website;
  EXPECT_TRUE(scope_allows(c.opener_scope, c.website)) << c.website;
}

TEST(BuiltInConfiguration, SupportAddressesAreOnesTheOpenerMayOpen) {
  const AppConfig c = build_context();
  EXPECT_NE(c.support_email.find('@'), std::string::npos) << c.support_email;
  // The configured e-mail address is bare, and without the "mailto:" prefix no pattern in the
  // scope would match it.
  EXPECT_TRUE(scope_allows(c.opener_scope, "mailto:" + c.support_email)) << c.support_email;
  // An empty form address is a valid setting meaning there is none; scope_allows would refuse the
  // empty string, so the checks are skipped.
  if (!c.support_form.empty()) {
    EXPECT_EQ(c.support_form.rfind("https://", 0), 0u) << c.support_form;
    EXPECT_TRUE(scope_allows(c.opener_scope, c.support_form)) << c.support_form;
  }
}

// Refusals cover both sides of the rule: a window with an unknown label is denied even what "main"
// may do, and the known windows are denied commands outside their grants.
TEST(BuiltInConfiguration, PermissionsFollowTheWindowLabel) {
  const AppConfig c = build_context();
  ASSERT_TRUE(c.permissions);
  struct Case {
    const char* window;
    const char* facility;
    const char* command;
    bool allowed;
  } cases[] = {
      {"main", "window", "minimize", true},
      {"side", "window", "start_dragging", true},
      {"side", "webview", "create_webview_window", true},
      {"main", "sql", "load", true},
      {"side", "event", "emit_to", true},
      {"main", "dialog", "open", true},
      {"main", "opener", "open_url", true},
      {"main", "app", "version", true},
      {"third", "window", "minimize", false},
      {"third", "sql", "select", false},
      {"main", "window", "set_title", false},
      {"side", "window", "hide", false},
      {"side", "window", "destroy", false},
      {"main", "webview", "set_webview_zoom", false},
      {"main", "updater", "check", false},
      {"main", "log", "log", false},
  };
  for (const auto& k : cases) {
    // Window, facility and command are all plain text, so swapping them would still compile; the
    // order here must follow the check's own.
    EXPECT_EQ(c.permissions(k.window, k.facility, k.command), k.allowed)
        << k.window << " " << k.facility << "|" << k.command;
  }
}

}  // namespace
}  // namespace tw::app
