#pragma once
// The place scan: reads one music folder ("place") from top to bottom and reports its audio
// files, music projects, archives, cloud placeholders, the folders it was refused, and,
// when the place's drive went away during the reading, where the reading stopped.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.h"
#include "lib/result.h"
#include "track_files/disk.h"
#include "track_files/file_entries.h"

namespace tw::track_files {

// PROJECT_EXTENSIONS
inline constexpr std::array<std::string_view, 13> kProjectExtensions = {
    "als", "flp", "cpr", "npr", "rpp", "ptx", "song", "aup3", "logicx", "reason", "ardour", "bwproject", "dawproject"};
// ARCHIVE_EXTENSIONS
inline constexpr std::array<std::string_view, 3> kArchiveExtensions = {"zip", "rar", "7z"};
// SKIPPED_FOLDER_NAMES: never entered.
inline constexpr std::array<std::string_view, 5> kSkippedFolderNames = {"backup", "samples", "presets",
                                                                        "user library", "ableton project info"};
// PROJECT_ONLY_FOLDER_NAMES: entered only when the folder holding them has no project.
inline constexpr std::array<std::string_view, 8> kProjectOnlyFolderNames = {
    "audio", "edits", "recorded", "imported", "audio files", "freeze files", "processed files", "consolidated files"};

inline constexpr int kMaxScanDepth = 10;        // MAX_SCAN_DEPTH
inline constexpr std::uint64_t kProgressEvery = 500;  // PROGRESS_EVERY
// A folder whose next entry fails this many times in a row is given up (the rest of it is
// not read), so a sick directory cannot hold a scan for ever.
inline constexpr int kMaxEntryFailures = 16;

struct PlaceIndex {
  std::string root;
  std::vector<FileEntry> audio;
  std::vector<std::string> projects;
  std::vector<FileEntry> archives;
  std::vector<FileEntry> cloud;
  std::vector<std::string> unreadable;
  std::optional<std::string> incomplete;
};

// {root, audio, projects, archives}, then cloud, unreadable and incomplete only when present.
Json to_json(const PlaceIndex& index);

// Called with the audio count each time it reaches a multiple of kProgressEvery.
using IndexProgress = std::function<void(std::uint64_t done)>;

// The check `index_place` makes before it scans: the folder can be opened for listing.
// Fails with the system's error text ("... (os error N)").
Status check_place_folder(const std::string& path, FileSystem& fs = system_file_system());

PlaceIndex scan_place(const std::string& path, const IndexProgress& progress,
                      FileSystem& fs = system_file_system());

}  // namespace tw::track_files
