/*
 * Compares the embedded table with the interface's build folder and checks path lookup, content
 * types and decoding failures. Tests that call find_asset exercise lookup, decompression and
 * typing together, while asset_paths supplies the names that are not fixed here. The folder in
 * TW_INTERFACE_DIST must hold the same build that was embedded, or the byte comparison fails.
 */
#include "app/assets.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/testing.h"

namespace tw::app {
namespace {

namespace fs = std::filesystem;

// Works in both directions: each file on disk must be served with identical bytes, and the equal
// counts at the end then rule out table entries with no file behind them.
TEST(EmbeddedFiles, EveryBuiltFileIsServedAsBuilt) {
  const fs::path dist = TW_INTERFACE_DIST;
  std::size_t on_disk = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++on_disk;
    const std::string path = "/" + fs::relative(entry.path(), dist).generic_string();
    auto served = find_asset(path);
    ASSERT_TRUE(served.has_value()) << path;
    EXPECT_EQ(served->bytes, testing::read_file(entry.path())) << path;
  }
  // An empty folder and an empty table would agree on zero, so the count must also show real
  // content.
  EXPECT_GT(on_disk, 1u);
  EXPECT_EQ(asset_paths().size(), on_disk);
}

TEST(EmbeddedFiles, PageScriptsAndStyles) {
  auto page = find_asset("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->content_type, "text/html");
  EXPECT_NE(page->bytes.find("<div id=\"root\">"), std::string::npos);
  auto root = find_asset("/");
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->bytes, page->bytes);
  for (const auto& path : asset_paths()) {
    if (path.size() > 3 && path.substr(path.size() - 3) == ".js") {
      EXPECT_EQ(find_asset(path)->content_type, "text/javascript") << path;
    }
  }
}

// The style sheet asks for the variable face, the Windows form for 400 and 500; 600 to 800
// are served although nothing refers to them.
TEST(EmbeddedFiles, FontsUnderTheirFixedNames) {
  for (const char* path : {"/montserrat.woff2", "/montserrat-400.woff2", "/montserrat-500.woff2",
                           "/montserrat-600.woff2", "/montserrat-700.woff2", "/montserrat-800.woff2"}) {
    auto font = find_asset(path);
    ASSERT_TRUE(font.has_value()) << path;
    EXPECT_EQ(font->content_type, "application/font-woff") << path;
    // The type of a font is decided by these four bytes and not by its extension.
    EXPECT_EQ(font->bytes.substr(0, 4), "wOF2") << path;
  }
  // The sheet names the file itself: the build neither inlines the font nor renames it.
  bool sheet_seen = false;
  for (const auto& path : asset_paths()) {
    if (path.size() < 4 || path.substr(path.size() - 4) != ".css") continue;
    sheet_seen = true;
    const std::string sheet = find_asset(path)->bytes;
    EXPECT_NE(sheet.find("url(/montserrat.woff2)"), std::string::npos) << path;
    EXPECT_EQ(sheet.find("data:font"), std::string::npos) << path;
  }
  // Without this the loop would also pass if no style sheet were embedded.
  EXPECT_TRUE(sheet_seen);
}

// The first two paths fail for lack of a leading slash. The others lose one slash and then equal
// no table name, since lookup resolves no "..", ignores no letter case, trims no trailing slash
// and knows no folders.
TEST(EmbeddedFiles, PathsOutsideTheTableAreNotFound) {
  for (const char* path : {"", "index.html", "/missing.html", "/assets/../index.html", "/index.html/",
                           "//index.html", "/INDEX.HTML", "/assets", "/assets/"}) {
    EXPECT_FALSE(find_asset(path).has_value()) << path;
  }
}

TEST(ContentTypes, ByNameOrByFirstBytes) {
  struct Case {
    const char* path;
    // A std::string with explicit lengths below, because several samples contain zero bytes at
    // which a plain C string would end.
    std::string bytes;
    const char* type;
  } cases[] = {
      {"index.html", "<!doctype html>", "text/html"},
      {"assets/index-9n1lWzuQ.js", "export {}", "text/javascript"},
      {"assets/index-BAjt4jcq.css", "body{}", "text/css"},
      {"vite.svg", "<svg/>", "image/svg+xml"},
      {"montserrat-600.woff2", std::string("wOF2\0\1\0\0", 8), "application/font-woff"},
      {"assets/status-tick-DR_srlED.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), "audio/x-wav"},
      {"assets/sheet-map-Dx2J3xQ3.webp", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), "image/webp"},
      {"icon.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png"},
  };
  // The first four cases are settled by extension, the next three by their leading bytes, and the
  // PNG by GLib's type guess, so that last one depends on the system's type data.
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path, c.bytes), c.type) << c.path;
}

TEST(ContentTypes, DamagedStreamsFail) {
  EXPECT_FALSE(brotli_decompress("not brotli at all").ok());
  auto page = find_asset("/index.html");
  ASSERT_TRUE(page.has_value());
  // An empty input is not a complete stream either.
  EXPECT_FALSE(brotli_decompress("").ok());
}

}  // namespace
}  // namespace tw::app
