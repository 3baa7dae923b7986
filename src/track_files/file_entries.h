#pragma once
// File entries: how a file found on disk is reported, which names count as audio, how a
// cloud placeholder stands for the audio file it replaces, and the listing of a folder with
// its direct subfolders.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"
#include "lib/result.h"
#include "track_files/disk.h"

namespace tw::track_files {

// AUDIO_EXTENSIONS
inline constexpr std::array<std::string_view, 7> kAudioExtensions = {"flac", "aiff", "mp3", "wav",
                                                                      "aif",  "m4a",  "ogg"};

// The Unicode lower-case form of a text (ASCII texts take a fast path).
std::string lower_text(std::string_view text);

// The extension of a file name (raw bytes), lower-cased: the text after its last ".".
// None for a name without ".", for a name whose only "." is its first byte, and for an
// extension that is not valid UTF-8; empty for a name ending in ".".
std::optional<std::string> extension_of(std::string_view name);

// Whether the last component of a path (or a bare name) has an audio extension.
bool is_audio_name(std::string_view path_or_name);

// The inner name of a cloud placeholder name (".{inner}.icloud", inner an audio name), or
// none. Looks at the name alone, whatever the entry is.
std::optional<std::string> placeholder_inner_name(std::string_view name);

// The path of the real audio file that the placeholder at `path` stands for (the same
// folder, the inner name), or none.
std::optional<std::string> icloud_placeholder_target(std::string_view path);

struct FileEntry {
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t mtime = 0;
  bool cloud = false;
};

FileEntry file_entry(std::string path, const Metadata& meta);
// `placeholder` is the placeholder's own metadata, or null when it could not be read.
FileEntry cloud_file_entry(std::string real_path, const Metadata* placeholder);

// {path, size, mtime} and `cloud: true` only for a placeholder entry.
Json to_json(const FileEntry& entry);
Json to_json(const std::vector<FileEntry>& entries);

// Sorts by the UTF-8 bytes of the path, keeping the found order of equal paths.
void sort_by_path(std::vector<FileEntry>& entries);

// The audio files of a folder and of its direct subfolders, sorted by path. Entry paths are
// the folder text as given joined with the names. Fails with "{folder}: {error}" when the
// folder, or a subfolder it enters, cannot be read to its end.
Result<std::vector<FileEntry>> list_folder_files(const std::string& folder,
                                                 FileSystem& fs = system_file_system());

// `list_folder_files` of each path, keyed by the path as given; failed folders left out.
std::map<std::string, std::vector<FileEntry>> list_folders_body(const std::vector<std::string>& paths,
                                                               FileSystem& fs = system_file_system());

}  // namespace tw::track_files
