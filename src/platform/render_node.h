#pragma once
// Whether this machine can draw web pages on a GPU.

#include <filesystem>

namespace tw::platform {

// True when `dri` (the DRM device folder, normally /dev/dri) holds a render node
// ("renderD" followed by its number) that this process may open for reading and writing.
// Under Xvfb and on many virtual machines there is none: GL is then done in software, and
// compositing the web view through it costs more than it saves.
bool has_gpu_render_node(const std::filesystem::path& dri = "/dev/dri");

}  // namespace tw::platform
