#include "track_files/place_scan.h"

#include <algorithm>
#include <cerrno>

namespace tw::track_files {
namespace {

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool is_permission_error(int error) { return error == EACCES || error == EPERM; }

struct Pending {
  std::string raw;   // what the system is given
  std::string text;  // what the answer shows
  int depth;
};

// One walk over a place. Kept in a class so the loop reads as the rules it follows.
class PlaceWalk {
 public:
  PlaceWalk(const std::string& path, const IndexProgress& progress, FileSystem& fs)
      : path_(path), progress_(progress), fs_(fs) {
    index_.root = path;
  }

  PlaceIndex run() {
    std::vector<Pending> stack{{path_, path_, 0}};
    while (!stack.empty() && !index_.incomplete) {
      Pending at = std::move(stack.back());
      stack.pop_back();
      read_folder(at, stack);
    }
    sort_by_path(index_.audio);
    sort_by_path(index_.archives);
    sort_by_path(index_.cloud);
    std::sort(index_.projects.begin(), index_.projects.end());
    return std::move(index_);
  }

 private:
  // After any failure: is the place itself still there? If not, the walk stops here and
  // names the folder it was reading.
  bool place_gone(const Pending& at) {
    int error = 0;
    if (fs_.open_folder(path_, error)) return false;
    index_.incomplete = at.text;
    return true;
  }

  void read_folder(const Pending& at, std::vector<Pending>& stack) {
    int error = 0;
    auto reader = fs_.open_folder(at.raw, error);
    if (!reader) {
      if (place_gone(at)) return;
      if (is_permission_error(error)) index_.unreadable.push_back(at.text);
      return;
    }

    bool has_project = false;
    std::vector<Pending> waiting;  // project-only folders, entered when no project is here
    int failures_in_a_row = 0;
    FolderReader::Entry entry;
    for (;;) {
      auto step = reader->next(entry, error);
      if (step == FolderReader::Next::kEnd) break;
      if (step == FolderReader::Next::kFailed) {
        if (place_gone(at)) return;
        if (++failures_in_a_row >= kMaxEntryFailures) {
          if (is_permission_error(error)) index_.unreadable.push_back(at.text);
          break;
        }
        continue;
      }
      failures_in_a_row = 0;
      if (!take_entry(at, *reader, entry, stack, waiting, has_project)) return;
    }
    if (has_project) return;
    for (auto& w : waiting) stack.push_back(std::move(w));
  }

  // Files one entry. False when the walk must stop (the place went away).
  bool take_entry(const Pending& at, FolderReader& reader, const FolderReader::Entry& entry,
                  std::vector<Pending>& stack, std::vector<Pending>& waiting, bool& has_project) {
    const std::string& name = entry.name;
    if (auto inner = placeholder_inner_name(name)) {
      Metadata meta;
      int error = 0;
      bool have = reader.stat(name, meta, error);
      index_.cloud.push_back(cloud_file_entry(join_path(at.text, *inner), have ? &meta : nullptr));
      return true;
    }
    if (name.front() == '.' && is_valid_utf8(name)) return true;

    const std::optional<std::string> ext = extension_of(name);
    const std::string_view e = ext ? std::string_view(*ext) : std::string_view();
    const bool project = ext && listed(kProjectExtensions, e);
    const bool audio = ext && listed(kAudioExtensions, e);
    const bool archive = ext && listed(kArchiveExtensions, e);

    // The listing's own kind spares a metadata query for what cannot matter.
    if (entry.hint == FolderReader::Hint::kLink || entry.hint == FolderReader::Hint::kOther) return true;
    if (entry.hint == FolderReader::Hint::kFile && !project && !audio && !archive) return true;

    Metadata meta;
    int error = 0;
    if (!reader.stat(name, meta, error)) return !place_gone(at);
    if (meta.kind == Kind::kLink || meta.kind == Kind::kOther) return true;

    if (project) {
      index_.projects.push_back(join_path(at.text, path_text(name)));
      has_project = true;
      return true;
    }
    if (meta.kind == Kind::kFolder) {
      if (at.depth >= kMaxScanDepth) return true;
      const std::string lowered = is_valid_utf8(name) ? lower_text(name) : std::string();
      if (listed(kSkippedFolderNames, lowered)) return true;
      Pending sub{join_path(at.raw, name), join_path(at.text, path_text(name)), at.depth + 1};
      if (listed(kProjectOnlyFolderNames, lowered)) {
        waiting.push_back(std::move(sub));
      } else {
        stack.push_back(std::move(sub));
      }
      return true;
    }
    if (audio) {
      index_.audio.push_back(file_entry(join_path(at.text, path_text(name)), meta));
      if (++audio_count_ % kProgressEvery == 0 && progress_) progress_(audio_count_);
    } else if (archive) {
      index_.archives.push_back(file_entry(join_path(at.text, path_text(name)), meta));
    }
    return true;
  }

  const std::string& path_;
  const IndexProgress& progress_;
  FileSystem& fs_;
  PlaceIndex index_;
  std::uint64_t audio_count_ = 0;
};

}  // namespace

Json to_json(const PlaceIndex& index) {
  Json j = Json::object();
  j["root"] = index.root;
  j["audio"] = to_json(index.audio);
  j["projects"] = index.projects;
  j["archives"] = to_json(index.archives);
  if (!index.cloud.empty()) j["cloud"] = to_json(index.cloud);
  if (!index.unreadable.empty()) j["unreadable"] = index.unreadable;
  if (index.incomplete) j["incomplete"] = *index.incomplete;
  return j;
}

Status check_place_folder(const std::string& path, FileSystem& fs) {
  if (path.find('\0') != std::string::npos) return fail(std::string(kNulInPath));
  int error = 0;
  if (!fs.open_folder(path, error)) return fail(os_error_text(error));
  return {};
}

PlaceIndex scan_place(const std::string& path, const IndexProgress& progress, FileSystem& fs) {
  return PlaceWalk(path, progress, fs).run();
}

}  // namespace tw::track_files
