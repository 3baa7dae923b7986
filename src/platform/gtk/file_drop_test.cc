/*
 * Checks the two parts of a file drop that need no window or running loop: reading paths out of
 * uri-list text and building the event payload.
 */
#include "platform/gtk/file_drop.h"

#include <gtest/gtest.h>

namespace tw::gtk {
namespace {

TEST(UriList, GivesTheLocalPathsInOrder) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<std::string> paths;
  } cases[] = {
      {"one folder", "file:///home/ana/Music/Renders\r\n", {"/home/ana/Music/Renders"}},
      {"escapes decoded", "file:///home/ana/My%20Tracks/b%C3%A9b%C3%A9.wav", {"/home/ana/My Tracks/bébé.wav"}},
      {"two, with a comment and a blank line", "# from the file manager\r\nfile:///a\r\n\r\nfile:///b/c\r\n", {"/a", "/b/c"}},
      {"line feeds only, no final one", "file:///a\nfile:///b", {"/a", "/b"}},
      {"other schemes skipped", "https://example.com/x.wav\r\nsmb://server/share\r\nfile:///ok\r\n", {"/ok"}},
      {"a trailing NUL", std::string_view("file:///a\r\n\0", 12), {"/a"}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(paths_of_uri_list(c.text), c.paths) << c.name;
}

TEST(DropPayload, PositionIsInPhysicalPixels) {
  // A half-pixel input shows that nothing is rounded before scaling: 10.5 times 2 must give 21.
  const Json p = drop_payload({"/a", "/b"}, 10.5, 20, 2);
  EXPECT_EQ(p["paths"], Json::array({"/a", "/b"}));
  EXPECT_EQ(p["position"]["x"].get<double>(), 21.0);
  EXPECT_EQ(p["position"]["y"].get<double>(), 40.0);
}

}  // namespace
}  // namespace tw::gtk
