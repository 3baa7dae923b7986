#include "platform/render_node.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace tw::platform {

bool has_gpu_render_node(const std::filesystem::path& dri) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dri, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("renderD", 0) != 0 || name.size() == 7) continue;
    // Opening is the test that counts: the node may exist while this user may not use it.
    const int fd = ::open(it->path().c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
  }
  return false;
}

}  // namespace tw::platform
