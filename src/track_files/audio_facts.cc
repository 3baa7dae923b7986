#include "track_files/audio_facts.h"

// TagLib's property headers rely on fileref.h being seen first.
#include <taglib/fileref.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tfilestream.h>
// clang-format off
#include <taglib/aiffproperties.h>
#include <taglib/flacproperties.h>
#include <taglib/wavproperties.h>
// clang-format on

#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "lib/log.h"
#include "platform/media_server.h"
#include "platform/regular_file.h"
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

// A stream that shows TagLib the path's name, so that its reader is chosen by the
// extension, while the bytes come from the descriptor already checked to be a file.
class NamedStream final : public TagLib::IOStream {
 public:
  NamedStream(TagLib::IOStream& bytes, std::string name) : bytes_(bytes), name_(std::move(name)) {}
  TagLib::FileName name() const override { return name_.c_str(); }
  TagLib::ByteVector readBlock(unsigned long length) override { return bytes_.readBlock(length); }
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return bytes_.isOpen(); }
  void seek(long offset, Position p) override { bytes_.seek(offset, p); }
  void clear() override { bytes_.clear(); }
  long tell() const override { return bytes_.tell(); }
  long length() override { return bytes_.length(); }
  void truncate(long) override {}

 private:
  TagLib::IOStream& bytes_;
  std::string name_;
};

// The length TagLib reads from the stream: by the reader its name's extension chooses, or,
// for a stream without a name, by the reader its first bytes choose.
std::optional<std::uint64_t> taglib_millis(TagLib::IOStream& stream) {
  stream.clear();
  stream.seek(0);
  TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Average);
  if (file.isNull() || !file.audioProperties()) return std::nullopt;
  return length_millis(*file.audioProperties());
}

// The length of a RIFF WAVE file from the sound its "data" chunk really holds: a file cut
// short (a copy that stopped, a download that broke off) declares more than is there, and
// readers that trust the declaration give it no length at all.
std::optional<std::uint64_t> wav_data_millis(TagLib::IOStream& stream) {
  stream.clear();
  stream.seek(0);
  const TagLib::ByteVector head = stream.readBlock(12);
  if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return std::nullopt;
  const long long file_length = stream.length();
  std::uint32_t rate = 0, byte_rate = 0;
  std::uint16_t block_align = 0;
  long long at = 12;
  // A file of a few chunks; the count only stops a walk through a file made of empty ones.
  for (int chunks = 0; chunks < 4096 && at + 8 <= file_length; ++chunks) {
    stream.seek(static_cast<long>(at));
    const TagLib::ByteVector header = stream.readBlock(8);
    if (header.size() != 8) return std::nullopt;
    const std::uint64_t size = header.toUInt(4, false);
    const long long body = at + 8;
    if (header.startsWith("fmt ")) {
      const TagLib::ByteVector fmt = stream.readBlock(16);
      if (fmt.size() < 16) return std::nullopt;
      rate = fmt.toUInt(4, false);
      byte_rate = fmt.toUInt(8, false);
      block_align = fmt.toUShort(12, false);
    } else if (header.startsWith("data")) {
      const std::uint64_t present = static_cast<std::uint64_t>(file_length - body);
      const std::uint64_t bytes = std::min(size, present);
      if (block_align > 0 && rate > 0) {
        return static_cast<std::uint64_t>(static_cast<unsigned __int128>(bytes / block_align) * 1000 / rate);
      }
      if (byte_rate > 0) return static_cast<std::uint64_t>(static_cast<unsigned __int128>(bytes) * 1000 / byte_rate);
      return std::nullopt;
    }
    at = body + static_cast<long long>(size) + static_cast<long long>(size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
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
  // Only regular files are read: reading a FIFO or a device would block for ever.
  auto opened = platform::open_regular_file(path);
  if (!opened) return 0;
  quiet_taglib();
  const int fd = opened->release();
  try {
    TagLib::FileStream bytes(fd, /*openReadOnly=*/true);  // takes the descriptor over
    if (!bytes.isOpen()) {
      ::close(fd);
      return 0;
    }
    // The extension tells the format first. A file whose name lies about its format (an
    // MP3 saved as .wav) gets no length from that reader, or a wrong 0 from one that
    // accepts anything; then its first bytes tell, and last a WAV's data present.
    NamedStream named(bytes, path);
    auto ms = taglib_millis(named);
    if (!ms || *ms == 0) ms = taglib_millis(bytes);
    if (!ms || *ms == 0) ms = wav_data_millis(bytes);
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
