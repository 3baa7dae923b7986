#include "platform/render_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/testing.h"

namespace tw::platform {
namespace {

// A DRM folder holding `files` (openable) and `dangling` (links to nothing: entries that
// exist by name but cannot be opened).
struct DriCase {
  // Printed on failure to tell which row broke.
  const char* what;
  std::vector<std::string> files;
  std::vector<std::string> dangling;
  bool gpu;
};

TEST(RenderNode, OnlyAnOpenableRenderNodeCountsAsAGpu) {
  const DriCase cases[] = {
      {"empty folder (Xvfb in a container)", {}, {}, false},
      {"a display card without a render node", {"card0"}, {}, false},
      {"a render node", {"card0", "renderD128"}, {}, true},
      {"the prefix alone is no node", {"renderD"}, {}, false},
      {"a render node that cannot be opened", {"card0"}, {"renderD128"}, false},
      {"one usable node among unusable ones", {"renderD129"}, {"renderD128"}, true},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    for (const auto& name : c.files) testing::write_file(dir / name, "");
    // Nothing creates `gone`, so opening the link fails even for root, whom permission bits would
    // not stop.
    for (const auto& name : c.dangling) std::filesystem::create_symlink(dir / "gone", dir / name);
    EXPECT_EQ(has_gpu_render_node(dir.path()), c.gpu) << c.what;
  }
}

TEST(RenderNode, AMissingFolderMeansNoGpu) {
  testing::TempDir dir;
  EXPECT_FALSE(has_gpu_render_node(dir / "dri"));
  testing::write_file(dir / "file", "x");
  // A regular file can't be listed: the iterator reports an error and the loop never starts.
  EXPECT_FALSE(has_gpu_render_node(dir / "file"));
}

}  // namespace
}  // namespace tw::platform
