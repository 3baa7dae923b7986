#pragma once
// Audio facts (size and length of audio files) and media admission (letting the web view
// load folders and audio files through the local audio server).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.h"
#include "track_files/disk.h"

namespace tw::track_files {

struct AudioFacts {
  std::string path;
  std::uint64_t size = 0;
  std::optional<std::uint64_t> duration_secs;
  bool cloud = false;
};

// {path, size, duration_secs (integer or null), cloud}.
Json to_json(const AudioFacts& facts);

// The length of an audio file in whole seconds: the length's whole milliseconds (the
// fraction of a millisecond dropped), rounded to the nearest second, halves up. The format
// is told by the extension, else by the file's first bytes; a WAV cut short gets the length
// of the sound it still holds. 0 when the file cannot be read, is not a regular file, or no
// reader finds a length.
std::uint64_t audio_duration_secs(const std::string& path);

// Rounds a length given in whole milliseconds as audio_duration_secs does.
std::uint64_t seconds_from_millis(std::uint64_t ms);

// The facts of one path (links followed), or none when it has no metadata. Only a regular
// file is read; anything else (a folder, a FIFO) gets length 0.
std::optional<AudioFacts> read_audio_entry(const std::string& path);
std::vector<AudioFacts> read_audio_body(const std::vector<std::string>& paths);

// A path that may be admitted: a folder, or a regular file with an audio extension.
struct MediaCandidate {
  std::string path;  // as given
  bool folder = false;
};
std::optional<MediaCandidate> allow_media_filter(const std::string& path);
std::vector<MediaCandidate> allow_media_body(const std::vector<std::string>& paths);

// Where admissions go: the local audio server in the program, a recorder in tests.
class MediaScope {
 public:
  virtual ~MediaScope() = default;
  virtual bool admit_folder(const std::string& path) = 0;  // with everything below it
  virtual bool admit_file(const std::string& path) = 0;
};

// The process's local audio server as a scope (started on first use; when it cannot start,
// every admission fails).
MediaScope& process_media_scope();

// Admits the candidates in order and answers how many admissions succeeded.
std::int64_t admit_media(const std::vector<MediaCandidate>& candidates, MediaScope& scope);

}  // namespace tw::track_files
