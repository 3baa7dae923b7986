#include "track_files/place_scan.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <memory>
#include <thread>

#include "lib/thread_pool.h"

namespace tw::track_files {
namespace {

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool is_permission_error(int error) { return error == EACCES || error == EPERM; }

// What the name of an entry says before its metadata is read.
struct NameFacts {
  std::optional<std::string> placeholder_of;  // inner name of a cloud placeholder
  bool dot_named = false;
  bool project = false, audio = false, archive = false;
  bool needs_metadata = false;
};

NameFacts facts_of(const FolderReader::Entry& entry) {
  NameFacts f;
  const std::string& name = entry.name;
  f.placeholder_of = placeholder_inner_name(name);
  if (f.placeholder_of) {
    f.needs_metadata = true;
    return f;
  }
  if (name.front() == '.' && is_valid_utf8(name)) {
    f.dot_named = true;
    return f;
  }
  if (auto ext = extension_of(name)) {
    f.project = listed(kProjectExtensions, *ext);
    f.audio = listed(kAudioExtensions, *ext);
    f.archive = listed(kArchiveExtensions, *ext);
  }
  // The listing's own kind spares a metadata query for what cannot matter: links and
  // special files are skipped anyway, and a plain file matters only by its extension.
  using Hint = FolderReader::Hint;
  if (entry.hint == Hint::kLink || entry.hint == Hint::kOther) return f;
  if (entry.hint == Hint::kFile && !f.project && !f.audio && !f.archive) return f;
  f.needs_metadata = true;
  return f;
}

// One folder as read from the disk: its entries (with their metadata where it matters)
// and the failures met, in the order the system listed them.
struct FolderRead {
  int open_error = 0;  // non-zero: the folder could not be opened
  struct Item {
    bool failed = false;  // the next entry could not be fetched (`error` says why)
    int error = 0;
    FolderReader::Entry entry;
    NameFacts facts;
    bool have_meta = false;
    Metadata meta;
  };
  std::vector<Item> items;
};

FolderRead read_folder_entries(FileSystem& fs, const std::string& raw) {
  FolderRead read;
  auto reader = fs.open_folder(raw, read.open_error);
  if (!reader) {
    if (read.open_error == 0) read.open_error = EIO;
    return read;
  }
  int failures_in_a_row = 0;
  for (;;) {
    FolderRead::Item item;
    auto step = reader->next(item.entry, item.error);
    if (step == FolderReader::Next::kEnd) break;
    if (step == FolderReader::Next::kFailed) {
      item.failed = true;
      read.items.push_back(std::move(item));
      // A directory whose next entry keeps failing is given up here, so it cannot hold
      // the scan for ever.
      if (++failures_in_a_row >= kMaxEntryFailures) break;
      continue;
    }
    failures_in_a_row = 0;
    item.facts = facts_of(item.entry);
    if (item.facts.needs_metadata) {
      item.have_meta = reader->stat(item.entry.name, item.meta, item.error);
    }
    read.items.push_back(std::move(item));
  }
  return read;
}

struct Pending {
  std::string raw;   // what the system is given
  std::string text;  // what the answer shows
  int depth;
  std::shared_future<FolderRead> ahead;  // valid once its reading was handed to a reader
};

// Folders near the top of the walk's stack are read ahead on a few threads while the walk
// files what was read before. The walk itself stays one sequence in the stack's order, so
// what it answers (the order of `unreadable`, where `incomplete` points, when progress is
// sent) is that of a walk reading one folder at a time.
constexpr std::size_t kReadAhead = 32;
unsigned reader_threads() { return std::min(4u, std::thread::hardware_concurrency()); }

class PlaceWalk {
 public:
  PlaceWalk(const std::string& path, const IndexProgress& progress, FileSystem& fs)
      : path_(path), progress_(progress), fs_(fs) {
    index_.root = path;
    if (unsigned n = reader_threads(); n > 1) readers_ = std::make_unique<ThreadPool>(n);
  }

  ~PlaceWalk() {
    // Readings handed out but no longer wanted (the walk stopped) end quickly.
    stopped_->store(true);
  }

  PlaceIndex run() {
    std::vector<Pending> stack;
    stack.push_back({path_, path_, 0, {}});
    while (!stack.empty() && !index_.incomplete) {
      Pending at = std::move(stack.back());
      stack.pop_back();
      read_ahead(stack);
      FolderRead read = at.ahead.valid() ? at.ahead.get() : read_folder_entries(fs_, at.raw);
      file_folder(at, read, stack);
    }
    sort_by_path(index_.audio);
    sort_by_path(index_.archives);
    sort_by_path(index_.cloud);
    std::sort(index_.projects.begin(), index_.projects.end());
    return std::move(index_);
  }

 private:
  void read_ahead(std::vector<Pending>& stack) {
    if (!readers_) return;
    std::size_t end = stack.size() > kReadAhead ? stack.size() - kReadAhead : 0;
    for (std::size_t i = stack.size(); i-- > end;) {
      Pending& p = stack[i];
      if (p.ahead.valid()) continue;
      auto task = std::make_shared<std::promise<FolderRead>>();
      p.ahead = task->get_future().share();
      readers_->post([task, raw = p.raw, &fs = fs_, stopped = stopped_] {
        if (stopped->load()) {
          task->set_value(FolderRead{ECANCELED, {}});
          return;
        }
        task->set_value(read_folder_entries(fs, raw));
      });
    }
  }

  // Asked after any failure: can the place's folder still be opened? If not, its drive
  // went away and the walk stops.
  bool root_still_readable() {
    int error = 0;
    return fs_.open_folder(path_, error) != nullptr;
  }

  // After a failure while reading `at`: true (and the walk stopped, naming `at`) when the
  // place itself is gone.
  bool place_gone(const Pending& at) {
    if (root_still_readable()) return false;
    index_.incomplete = at.text;
    return true;
  }

  void file_folder(const Pending& at, const FolderRead& read, std::vector<Pending>& stack) {
    if (read.open_error != 0) {
      if (place_gone(at)) return;
      if (is_permission_error(read.open_error)) index_.unreadable.push_back(at.text);
      return;
    }
    bool has_project = false;
    std::vector<Pending> waiting;  // project-only folders, entered when no project is here
    int failures_in_a_row = 0;
    for (const auto& item : read.items) {
      if (item.failed) {
        if (place_gone(at)) return;
        if (++failures_in_a_row >= kMaxEntryFailures) {  // given up on: the user is told
          index_.unreadable.push_back(at.text);
        }
        continue;
      }
      failures_in_a_row = 0;
      if (!file_entry_of(at, item, stack, waiting, has_project)) return;
    }
    if (has_project) return;
    for (auto& w : waiting) stack.push_back(std::move(w));
  }

  // Files one entry. False when the walk must stop (the place went away).
  bool file_entry_of(const Pending& at, const FolderRead::Item& item, std::vector<Pending>& stack,
                     std::vector<Pending>& waiting, bool& has_project) {
    const std::string& name = item.entry.name;
    const NameFacts& f = item.facts;
    if (f.placeholder_of) {
      index_.cloud.push_back(cloud_file_entry(join_path(at.text, *f.placeholder_of), item.have_meta ? &item.meta : nullptr));
      return true;
    }
    if (f.dot_named || !f.needs_metadata) return true;
    if (!item.have_meta) return !place_gone(at);
    const Metadata& meta = item.meta;
    if (meta.kind == Kind::kLink || meta.kind == Kind::kOther) return true;

    if (f.project) {
      index_.projects.push_back(join_path(at.text, path_text(name)));
      has_project = true;
      return true;
    }
    if (meta.kind == Kind::kFolder) {
      if (at.depth >= kMaxScanDepth) return true;
      const std::string lowered = is_valid_utf8(name) ? lower_text(name) : std::string();
      if (listed(kSkippedFolderNames, lowered)) return true;
      Pending sub{join_path(at.raw, name), join_path(at.text, path_text(name)), at.depth + 1, {}};
      if (listed(kProjectOnlyFolderNames, lowered)) {
        waiting.push_back(std::move(sub));
      } else {
        stack.push_back(std::move(sub));
      }
      return true;
    }
    if (f.audio) {
      index_.audio.push_back(file_entry(join_path(at.text, path_text(name)), meta));
      if (++audio_count_ % kProgressEvery == 0 && progress_) progress_(audio_count_);
    } else if (f.archive) {
      index_.archives.push_back(file_entry(join_path(at.text, path_text(name)), meta));
    }
    return true;
  }

  const std::string& path_;
  const IndexProgress& progress_;
  FileSystem& fs_;
  PlaceIndex index_;
  std::uint64_t audio_count_ = 0;
  std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<ThreadPool> readers_;  // last member: joined before the rest goes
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
