#include "track_files/path_checks.h"

#include "platform/opener.h"

#include <mutex>
#include <string_view>

#include "track_files/disk.h"

namespace tw::track_files {
namespace {

std::mutex opener_mu;
PathOpener& opener() {
  static auto* current = new PathOpener;  // never destroyed: pool threads may open at exit
  return *current;
}

// The final name of a path and the folder text before it; none for an empty text, "/"
// and a path ending in "..". A trailing "/" or "/." does not change the final name.
std::optional<std::pair<std::string, std::string>> final_name(std::string_view path) {
  for (;;) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path.size() >= 2 && path.substr(path.size() - 2) == "/.") {
      path.remove_suffix(1);
      continue;
    }
    break;
  }
  auto slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  std::string folder(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
  return std::make_pair(folder, std::string(name));
}

}  // namespace

std::vector<bool> paths_exist(const std::vector<std::string>& paths) {
  std::vector<bool> out;
  out.reserve(paths.size());
  for (const auto& p : paths) out.push_back(existing(p).has_value());
  return out;
}

bool in_icloud_check(const std::string& path) {
  if (existing(path)) return false;
  auto parts = final_name(path);
  if (!parts) return false;
  return existing(parts->first + "." + parts->second + ".icloud").has_value();
}

std::optional<std::uint64_t> file_mtime_secs(const std::string& path) {
  auto found = existing(path);
  // A path vouched for only by its folder's listing has no time to tell.
  if (!found || found->from_listing || found->meta.kind == Kind::kFolder) return std::nullopt;
  if (found->meta.mtime_sec < 0) return std::nullopt;
  return static_cast<std::uint64_t>(found->meta.mtime_sec);
}

void set_path_opener(PathOpener o) {
  std::lock_guard lock(opener_mu);
  opener() = std::move(o);
}

Status open_existing_path(const std::string& path) {
  if (!existing(path)) return fail("not found");
  PathOpener o;
  {
    std::lock_guard lock(opener_mu);
    o = opener();
  }
  if (!o) return platform::open_in_explorer(path);
  return o(path);
}

}  // namespace tw::track_files
