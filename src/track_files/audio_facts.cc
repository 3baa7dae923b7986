#include "track_files/audio_facts.h"

// TagLib's property headers rely on fileref.h being seen first.
#include <taglib/fileref.h>
#include <taglib/tdebuglistener.h>
// clang-format off
#include <taglib/aiffproperties.h>
#include <taglib/flacproperties.h>
#include <taglib/wavproperties.h>
// clang-format on

#include <mutex>

#include "lib/log.h"
#include "platform/media_server.h"
#include "track_files/file_entries.h"

namespace tw::track_files {
namespace {

// TagLib reports damaged files on standard error; a damaged file here is only a length of 0.
class QuietTagLib : public TagLib::DebugListener {
 public:
  void printMessage(const TagLib::String&) override {}
};

void quiet_taglib() {
  static QuietTagLib listener;
  static std::once_flag once;
  std::call_once(once, [] { TagLib::setDebugListener(&listener); });
}

// Whole milliseconds of the length, from the frame count where the format tells it (the
// reader's own millisecond figure is already rounded), else from the reader's figure.
std::optional<std::uint64_t> length_millis(const TagLib::AudioProperties& props) {
  std::uint64_t frames = 0;
  if (auto* wav = dynamic_cast<const TagLib::RIFF::WAV::Properties*>(&props)) {
    frames = wav->sampleFrames();
  } else if (auto* aiff = dynamic_cast<const TagLib::RIFF::AIFF::Properties*>(&props)) {
    frames = aiff->sampleFrames();
  } else if (auto* flac = dynamic_cast<const TagLib::FLAC::Properties*>(&props)) {
    frames = flac->sampleFrames();
  }
  const int rate = props.sampleRate();
  if (frames > 0 && rate > 0) {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(frames) * 1000 / static_cast<unsigned>(rate));
  }
  const int ms = props.lengthInMilliseconds();
  if (ms <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(ms);
}

class ServerScope : public MediaScope {
 public:
  bool admit_folder(const std::string& path) override {
    auto server = running();
    return server && server->admit_folder(path);
  }
  bool admit_file(const std::string& path) override {
    auto server = running();
    return server && server->admit_file(path);
  }

 private:
  static platform::MediaServer* running() {
    auto server = platform::shared_media_server();
    if (server) return *server;
    static std::once_flag logged;
    std::call_once(logged, [&] { log::error(log::kApp, server.error()); });
    return nullptr;
  }
};

}  // namespace

Json to_json(const AudioFacts& facts) {
  Json j = Json::object();
  j["path"] = facts.path;
  j["size"] = facts.size;
  j["duration_secs"] = facts.duration_secs ? Json(*facts.duration_secs) : Json(nullptr);
  j["cloud"] = facts.cloud;
  return j;
}

std::uint64_t seconds_from_millis(std::uint64_t ms) {
  return static_cast<std::uint64_t>((static_cast<unsigned __int128>(ms) + 500) / 1000);
}

std::uint64_t audio_duration_secs(const std::string& path) {
  int error = 0;
  auto meta = stat_path(path, error);
  // Only regular files are opened: reading a FIFO or a device would block for ever.
  if (!meta || meta->kind != Kind::kFile) return 0;
  quiet_taglib();
  try {
    TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
    if (file.isNull() || !file.audioProperties()) return 0;
    auto ms = length_millis(*file.audioProperties());
    return ms ? seconds_from_millis(*ms) : 0;
  } catch (...) {
    return 0;
  }
}

std::optional<AudioFacts> read_audio_entry(const std::string& path) {
  int error = 0;
  auto meta = stat_path(path, error);
  if (!meta) return std::nullopt;
  AudioFacts facts;
  facts.path = path;
  facts.size = meta->size;
  facts.duration_secs = meta->kind == Kind::kFile ? audio_duration_secs(path) : 0;
  facts.cloud = false;
  return facts;
}

std::vector<AudioFacts> read_audio_body(const std::vector<std::string>& paths) {
  std::vector<AudioFacts> out;
  for (const auto& path : paths) {
    if (auto facts = read_audio_entry(path)) out.push_back(std::move(*facts));
  }
  return out;
}

std::optional<MediaCandidate> allow_media_filter(const std::string& path) {
  int error = 0;
  auto meta = stat_path(path, error);
  if (!meta) return std::nullopt;
  if (meta->kind == Kind::kFolder) return MediaCandidate{path, true};
  if (meta->kind == Kind::kFile && is_audio_name(path)) return MediaCandidate{path, false};
  return std::nullopt;
}

std::vector<MediaCandidate> allow_media_body(const std::vector<std::string>& paths) {
  std::vector<MediaCandidate> out;
  for (const auto& path : paths) {
    if (auto c = allow_media_filter(path)) out.push_back(std::move(*c));
  }
  return out;
}

MediaScope& process_media_scope() {
  static auto* scope = new ServerScope;  // never destroyed, like the server behind it
  return *scope;
}

std::int64_t admit_media(const std::vector<MediaCandidate>& candidates, MediaScope& scope) {
  std::int64_t count = 0;
  for (const auto& c : candidates) {
    if (c.folder ? scope.admit_folder(c.path) : scope.admit_file(c.path)) ++count;
  }
  return count;
}

}  // namespace tw::track_files
