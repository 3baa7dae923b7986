/*
 * Lists audio files in a folder and one level below, and shapes them into sorted entries that
 * convert to JSON. The walk keeps folders on a stack, settles what it can from names and listing
 * hints, and queries metadata for the rest. Name rules build on each other: a placeholder holds an
 * audio name, and an audio name is one with a known extension. Raw bytes are used to reach the
 * disk, while entries carry readable text.
 */
#include "track_files/file_entries.h"

#include <glib.h>

#include <algorithm>

namespace tw::track_files {
namespace {

constexpr std::string_view kIcloudSuffix = ".icloud";

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The result is a view into the argument and lives no longer than it. For "/" it is empty.
std::string_view last_component(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string lower_text(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  // GLib expects valid UTF-8 here, which extension_of checks before calling. The result is a new
  // allocation that must go back through g_free.
  gchar* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  std::string out = lowered ? lowered : "";
  g_free(lowered);
  return out;
}

std::optional<std::string> extension_of(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string_view ext = name.substr(dot + 1);
  // Only the extension has to be valid; a stray byte before the dot does not stop a name from
  // counting as audio.
  if (!is_valid_utf8(ext)) return std::nullopt;
  return lower_text(ext);
}

bool is_audio_name(std::string_view path_or_name) {
  std::string_view name = last_component(path_or_name);
  if (name == "..") return false;
  auto ext = extension_of(name);
  if (!ext) return false;
  return std::find(kAudioExtensions.begin(), kAudioExtensions.end(), *ext) != kAudioExtensions.end();
}

std::optional<std::string> placeholder_inner_name(std::string_view name) {
  // Nine bytes are the leading dot, one inner byte and the seven of ".icloud". The check also
  // keeps the lengths computed below from wrapping under zero.
  if (name.size() < 9 || name.front() != '.') return std::nullopt;
  if (name.substr(name.size() - kIcloudSuffix.size()) != kIcloudSuffix) return std::nullopt;
  if (!is_valid_utf8(name)) return std::nullopt;
  // For ".song.mp3.icloud", 16 bytes long, this takes 16 - 1 - 7 = 8 bytes from position 1:
  // "song.mp3".
  std::string_view inner = name.substr(1, name.size() - 1 - kIcloudSuffix.size());
  if (inner.empty() || !is_audio_name(inner)) return std::nullopt;
  return std::string(inner);
}

std::optional<std::string> icloud_placeholder_target(std::string_view path) {
  std::string_view trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
  std::string_view name = last_component(trimmed);
  auto inner = placeholder_inner_name(name);
  if (!inner) return std::nullopt;
  // The folder part keeps its slash, so "/m/.Mix.MP3.icloud" gives "/m/" plus "Mix.MP3".
  std::string out(trimmed.substr(0, trimmed.size() - name.size()));
  out += *inner;
  return out;
}

FileEntry file_entry(std::string path, const Metadata& meta) {
  return FileEntry{std::move(path), meta.size, entry_mtime(meta), false};
}

FileEntry cloud_file_entry(std::string real_path, const Metadata* placeholder) {
  return FileEntry{std::move(real_path), 0, placeholder ? entry_mtime(*placeholder) : 0, true};
}

Json to_json(const FileEntry& entry) {
  Json j = Json::object();
  j["path"] = entry.path;
  j["size"] = entry.size;
  j["mtime"] = entry.mtime;
  if (entry.cloud) j["cloud"] = true;
  return j;
}

Json to_json(const std::vector<FileEntry>& entries) {
  Json j = Json::array();
  for (const auto& e : entries) j.push_back(to_json(e));
  return j;
}

void sort_by_path(std::vector<FileEntry>& entries) {
  // A real file and its placeholder can have equal paths, so the sort must be stable to keep their
  // found order. Bytes compare as unsigned values, which puts "a b.wav" before "a.wav" and that
  // before "a/x.wav".
  std::stable_sort(entries.begin(), entries.end(),
                   [](const FileEntry& a, const FileEntry& b) { return a.path < b.path; });
}

Result<std::vector<FileEntry>> list_folder_files(const std::string& folder, FileSystem& fs) {
  struct Pending {
    std::string raw;   // what the system is given
    std::string text;  // what the answer shows
    int depth;
  };
  std::vector<Pending> stack{{folder, folder, 0}};
  std::vector<FileEntry> found;

  while (!stack.empty()) {
    Pending at = std::move(stack.back());
    stack.pop_back();
    int error = 0;
    auto reader = fs.open_folder(at.raw, error);
    // One unreadable folder discards everything found so far; callers get a complete list or an
    // error.
    if (!reader) return fail(at.text + ": " + os_error_text(error));

    FolderReader::Entry entry;
    for (;;) {
      auto step = reader->next(entry, error);
      if (step == FolderReader::Next::kEnd) break;
      if (step == FolderReader::Next::kFailed) return fail(at.text + ": " + os_error_text(error));
      const std::string& name = entry.name;

      // This must come before the hidden-name test, which would drop placeholders for their
      // leading dot.
      if (auto inner = placeholder_inner_name(name)) {
        Metadata meta;
        int stat_error = 0;
        // A failed query still yields an entry, with time 0, because the name alone makes it a
        // placeholder.
        bool have = reader->stat(name, meta, stat_error);
        found.push_back(cloud_file_entry(join_path(at.text, *inner), have ? &meta : nullptr));
        continue;
      }
      if (name.front() == '.' && is_valid_utf8(name)) continue;
      // Only folders and audio files matter; the listing's own kind spares a metadata
      // query for everything else.
      if (entry.hint == FolderReader::Hint::kLink || entry.hint == FolderReader::Hint::kOther) continue;
      // An unknown hint passes on, and the metadata query below settles the kind.
      if (entry.hint == FolderReader::Hint::kFile && !is_audio_name(name)) continue;

      Metadata meta;
      int stat_error = 0;
      // An entry that cannot be described, for instance because it vanished after being listed, is
      // skipped without failing the folder.
      if (!reader->stat(name, meta, stat_error)) continue;
      // A mount point passes the hint test as a folder but is kLink here, so it matches neither
      // branch and is not entered.
      if (meta.kind == Kind::kFolder) {
        // Only the given folder, at depth 0, adds subfolders, which limits the walk to one level.
        // A folder named "live.wav" is entered, not listed as a file.
        if (at.depth == 0) stack.push_back({join_path(at.raw, name), join_path(at.text, path_text(name)), 1});
      } else if (meta.kind == Kind::kFile && is_audio_name(name)) {
        found.push_back(file_entry(join_path(at.text, path_text(name)), meta));
      }
    }
  }
  sort_by_path(found);
  return found;
}

std::map<std::string, std::vector<FileEntry>> list_folders_body(const std::vector<std::string>& paths,
                                                               FileSystem& fs) {
  std::map<std::string, std::vector<FileEntry>> out;
  for (const auto& path : paths) {
    auto listed = list_folder_files(path, fs);
    // A readable folder without audio gets an empty list, while a failed one gets no key. A
    // repeated path is listed again and replaces its earlier result.
    if (listed) out[path] = std::move(*listed);
  }
  return out;
}

}  // namespace tw::track_files
