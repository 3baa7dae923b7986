#include "waveform/decoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include "platform/regular_file.h"

namespace tw::waveform {
namespace {

constexpr int kReadBufferSize = 65536;

// The only container readers used. A file the probe gives to any other reader (Ogg, Matroska,
// raw streams, playlists...) is refused before that reader sees more than its probe.
constexpr const char* kContainers[] = {"wav", "aiff", "mp3", "flac", "mov,mp4,m4a,3gp,3g2,mj2", "aac"};

bool container_allowed(const char* name) {
  if (!name) return false;
  for (const char* allowed : kContainers) {
    if (std::strcmp(name, allowed) == 0) return true;
  }
  return false;
}

bool codec_allowed(AVCodecID id) {
  // PCM and ADPCM each occupy one numbered block of codec ids.
  if (id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT) return true;
  if (id >= AV_CODEC_ID_ADPCM_IMA_QT && id < AV_CODEC_ID_AMR_NB) return true;
  switch (id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_FLAC:
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_ALAC:
      return true;
    default:
      return false;
  }
}

std::string describe(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof buf);
  return buf;
}

void quiet_library_log() {
  // The libraries print a line for every damaged frame they skip; a damaged file would
  // flood the program's output. Failures reach the caller as sentences instead.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The extension of `name` as a probe hint ("x.flac"), or nothing when it is not plain text.
std::string probe_hint(std::string_view name) {
  auto slash = name.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  auto dot = base.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string_view ext = base.substr(dot + 1);
  if (ext.empty()) return {};
  for (char c : ext) {
    if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) return {};
  }
  return "x." + std::string(ext);
}

// ---- byte sources behind the library's buffered reader ----

class Source {
 public:
  virtual ~Source() = default;
  virtual int read(std::uint8_t* buf, int size) = 0;
  virtual std::int64_t seek(std::int64_t offset, int whence) = 0;

  static int read_cb(void* opaque, std::uint8_t* buf, int size) {
    return static_cast<Source*>(opaque)->read(buf, size);
  }
  static std::int64_t seek_cb(void* opaque, std::int64_t offset, int whence) {
    return static_cast<Source*>(opaque)->seek(offset, whence);
  }
};

class FileSource final : public Source {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override { ::close(fd_); }

  int read(std::uint8_t* buf, int size) override {
    for (;;) {
      ssize_t n = ::read(fd_, buf, static_cast<std::size_t>(size));
      if (n > 0) return static_cast<int>(n);
      if (n == 0) return AVERROR_EOF;
      if (errno != EINTR) return AVERROR(errno);
    }
  }
  std::int64_t seek(std::int64_t offset, int whence) override {
    if (whence & AVSEEK_SIZE) {
      struct stat st {};
      if (::fstat(fd_, &st) != 0) return AVERROR(errno);
      return st.st_size;
    }
    off_t at = ::lseek(fd_, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
  }

 private:
  int fd_;
};

class MemorySource final : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

  int read(std::uint8_t* buf, int size) override {
    if (pos_ >= bytes_.size()) return AVERROR_EOF;
    std::size_t n = std::min(bytes_.size() - pos_, static_cast<std::size_t>(size));
    std::memcpy(buf, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<int>(n);
  }
  std::int64_t seek(std::int64_t offset, int whence) override {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return size;
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = static_cast<std::int64_t>(pos_); break;
      case SEEK_END: base = size; break;
      default: return AVERROR(EINVAL);
    }
    if (offset > INT64_MAX - base || offset < -base) return AVERROR(EINVAL);
    pos_ = static_cast<std::size_t>(base + offset);
    return base + offset;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// ---- the library's objects, each freed by its own deleter ----

struct IoFree {
  void operator()(AVIOContext* io) const {
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct FormatFree {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// ---- windows ----

// Collects frames into windows of a fixed length. Windows run on across packets.
class WindowBuilder {
 public:
  explicit WindowBuilder(std::size_t max_windows) : max_windows_(max_windows) {}

  // The window length is fixed before the first frame is added.
  bool started() const { return length_ > 0; }
  void start(std::uint64_t window_frames) { length_ = std::max<std::uint64_t>(window_frames, 1); }

  // Adds `frames` frames of `channels` samples. `sample(f, c)` gives channel c of frame f
  // as a float; samples are taken frame by frame, channel after channel. Answers false
  // once the file has made more windows than may be kept.
  template <class Sample>
  bool add(std::uint64_t frames, int channels, Sample sample) {
    std::uint64_t f = 0;
    while (f < frames) {
      // The run of frames that stays inside the current window.
      const std::uint64_t run = std::min(frames - f, length_ - frames_in_window_);
      float peak = current_.peak;
      double sum = current_.sum_squares;
      for (const std::uint64_t end = f + run; f < end; ++f) {
        for (int c = 0; c < channels; ++c) {
          const float s = sample(f, c);
          const float a = std::fabs(s);
          peak = a > peak ? a : peak;  // a NaN never replaces the peak
          sum += static_cast<double>(s) * static_cast<double>(s);
        }
      }
      current_.peak = peak;
      current_.sum_squares = sum;
      current_.samples += run * static_cast<std::uint64_t>(channels);
      frames_in_window_ += run;
      if (frames_in_window_ == length_) {
        if (windows_.size() >= max_windows_) return false;
        windows_.push_back(current_);
        current_ = PeakWindow{};
        frames_in_window_ = 0;
      }
    }
    return true;
  }

  std::vector<PeakWindow> finish() {
    if (current_.samples > 0 && windows_.size() < max_windows_) windows_.push_back(current_);
    current_ = PeakWindow{};
    return std::move(windows_);
  }

 private:
  std::size_t max_windows_;
  std::uint64_t length_ = 0;
  std::uint64_t frames_in_window_ = 0;
  PeakWindow current_;
  std::vector<PeakWindow> windows_;
};

template <class T, class Convert>
bool add_samples(WindowBuilder& builder, const AVFrame& frame, int channels, bool planar,
                 Convert convert) {
  const auto frames = static_cast<std::uint64_t>(frame.nb_samples);
  if (planar) {
    auto planes = reinterpret_cast<const T* const*>(frame.extended_data);
    return builder.add(frames, channels, [&](std::uint64_t f, int c) { return convert(planes[c][f]); });
  }
  auto data = reinterpret_cast<const T*>(frame.data[0]);
  const auto stride = static_cast<std::uint64_t>(channels);
  return builder.add(frames, channels,
                     [&](std::uint64_t f, int c) { return convert(data[f * stride + static_cast<std::uint64_t>(c)]); });
}

// Adds one decoded buffer, each sample converted to a 32-bit float where ±1.0 is full
// scale: signed integers over their full scale, unsigned ones after moving their midpoint
// to zero, 64-bit floats narrowed. A format that is not sampled sound is ignored.
bool add_frame(WindowBuilder& builder, const AVFrame& frame) {
  const int channels = frame.ch_layout.nb_channels;
  if (channels <= 0 || frame.nb_samples <= 0) return true;
  const auto format = static_cast<AVSampleFormat>(frame.format);
  const bool planar = av_sample_fmt_is_planar(format);
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
      return add_samples<std::uint8_t>(builder, frame, channels, planar, [](std::uint8_t v) {
        return static_cast<float>(static_cast<int>(v) - 0x80) * (1.0f / 0x80);
      });
    case AV_SAMPLE_FMT_S16:
      return add_samples<std::int16_t>(builder, frame, channels, planar,
                                       [](std::int16_t v) { return static_cast<float>(v) * (1.0f / (1 << 15)); });
    case AV_SAMPLE_FMT_S32:
      return add_samples<std::int32_t>(builder, frame, channels, planar, [](std::int32_t v) {
        return static_cast<float>(v) * (1.0f / static_cast<float>(1U << 31));
      });
    case AV_SAMPLE_FMT_S64:
      return add_samples<std::int64_t>(builder, frame, channels, planar, [](std::int64_t v) {
        return static_cast<float>(static_cast<double>(v) * (1.0 / 9223372036854775808.0));
      });
    case AV_SAMPLE_FMT_FLT:
      return add_samples<float>(builder, frame, channels, planar, [](float v) { return v; });
    case AV_SAMPLE_FMT_DBL:
      return add_samples<double>(builder, frame, channels, planar,
                                 [](double v) { return static_cast<float>(v); });
    default:
      return true;
  }
}

// The track's frame count as its container states it, or -1 when it does not.
std::int64_t stated_frames(const AVStream& track, int sample_rate) {
  if (track.duration == AV_NOPTS_VALUE || track.duration < 0 || sample_rate <= 0 ||
      track.time_base.num <= 0 || track.time_base.den <= 0) {
    return -1;
  }
  return av_rescale_q(track.duration, track.time_base, AVRational{1, sample_rate});
}

// Takes every frame the decoder has ready. Answers the failure to report, if any; sets
// `ended` when the decoder says the stream is over.
//
// The decoders report damaged data with many codes, not only AVERROR_INVALIDDATA (AAC, for
// one, answers feature and internal codes for garbage), so every decoding failure except
// running out of memory counts as malformed data and skips what is left of the packet.
Status receive_frames(AVCodecContext* codec, const AVStream& track, AVFrame* frame, WindowBuilder& builder,
                      bool& ended) {
  for (;;) {
    int rc = avcodec_receive_frame(codec, frame);
    if (rc == AVERROR(EAGAIN)) return {};
    if (rc == AVERROR_EOF) {
      ended = true;
      return {};
    }
    if (rc == AVERROR(ENOMEM)) return fail(describe(rc));
    if (rc < 0) return {};  // malformed data: the rest of the packet is skipped
    if (!builder.started()) {
      // Some readers learn the sample rate only from the first decoded frame, and the
      // stated length is in the track's own time units.
      builder.start(window_frames(stated_frames(track, frame->sample_rate > 0 ? frame->sample_rate
                                                                              : codec->sample_rate)));
    }
    bool kept = add_frame(builder, *frame);
    av_frame_unref(frame);
    if (!kept) return fail(kTooLong);
  }
}

Result<std::vector<PeakWindow>> decode(Source& source, const std::string& hint, std::size_t max_windows) {
  quiet_library_log();

  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kReadBufferSize));
  if (!buffer) return fail(describe(AVERROR(ENOMEM)));
  std::unique_ptr<AVIOContext, IoFree> io(
      avio_alloc_context(buffer, kReadBufferSize, 0, &source, &Source::read_cb, nullptr, &Source::seek_cb));
  if (!io) {
    av_free(buffer);
    return fail(describe(AVERROR(ENOMEM)));
  }

  const AVInputFormat* input = nullptr;
  int rc = av_probe_input_buffer2(io.get(), &input, hint.c_str(), nullptr, 0, 0);
  if (rc < 0) return fail("unsupported: " + describe(rc));
  if (!input || !container_allowed(input->name)) {
    return fail(std::string("unsupported: ") + (input && input->name ? input->name : "unknown") +
                " container");
  }

  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) return fail(describe(AVERROR(ENOMEM)));
  raw->pb = io.get();
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  // No gapless trimming: the overview covers every decoded sample, priming included, so
  // the decoded length matches the length the container states.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "ignore_editlist", "1", 0);
  rc = avformat_open_input(&raw, hint.c_str(), input, &options);  // frees `raw` on failure
  av_dict_free(&options);
  if (rc < 0) return fail("unsupported: " + describe(rc));
  std::unique_ptr<AVFormatContext, FormatFree> container(raw);

  // The first sound track, in the container's order, whose codec the container names.
  AVStream* track = nullptr;
  for (unsigned i = 0; i < container->nb_streams; ++i) {
    AVStream* st = container->streams[i];
    if (!track && st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
        st->codecpar->codec_id != AV_CODEC_ID_NONE) {
      track = st;
    } else {
      st->discard = AVDISCARD_ALL;
    }
  }
  if (!track) return fail("no audio in the file");

  const AVCodecParameters* params = track->codecpar;
  if (!codec_allowed(params->codec_id)) {
    return fail(std::string("unsupported: ") + avcodec_get_name(params->codec_id) + " codec");
  }
  const AVCodec* decoder = avcodec_find_decoder(params->codec_id);
  if (!decoder) return fail(std::string("unsupported: no decoder for ") + avcodec_get_name(params->codec_id));
  std::unique_ptr<AVCodecContext, CodecFree> codec(avcodec_alloc_context3(decoder));
  if (!codec) return fail(describe(AVERROR(ENOMEM)));
  codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
  // Decoders that can work on several frames at once (FLAC among them) take a few threads;
  // the others ignore this. More threads mostly trade work for hand-over between them.
  codec->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 4U));
  codec->thread_type = FF_THREAD_FRAME;
  if ((rc = avcodec_parameters_to_context(codec.get(), params)) < 0 ||
      (rc = avcodec_open2(codec.get(), decoder, nullptr)) < 0) {
    return fail("unsupported: " + describe(rc));
  }

  WindowBuilder builder(max_windows);

  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  if (!packet || !frame) return fail(describe(AVERROR(ENOMEM)));

  bool ended = false;
  while (!ended) {
    rc = av_read_frame(container.get(), packet.get());
    if (rc == AVERROR_EOF || (rc < 0 && avio_feof(io.get()))) break;  // the data ran out
    if (rc < 0) return fail(describe(rc));
    if (packet->stream_index != track->index) {
      av_packet_unref(packet.get());
      continue;
    }
    rc = avcodec_send_packet(codec.get(), packet.get());
    av_packet_unref(packet.get());
    if (rc == AVERROR_EOF) break;
    if (rc == AVERROR(ENOMEM)) return fail(describe(rc));
    if (rc < 0 && rc != AVERROR(EAGAIN)) continue;  // a malformed packet is skipped
    if (auto got = receive_frames(codec.get(), *track, frame.get(), builder, ended); !got) return fail(got.error());
  }
  // Whatever the decoder still holds belongs to the stream too.
  if (!ended && avcodec_send_packet(codec.get(), nullptr) >= 0) {
    if (auto got = receive_frames(codec.get(), *track, frame.get(), builder, ended); !got) return fail(got.error());
  }
  return builder.finish();
}

}  // namespace

std::uint64_t window_frames(std::int64_t stated_frames) {
  if (stated_frames < 0) return kUnknownCountWindow;
  return std::max<std::uint64_t>(static_cast<std::uint64_t>(stated_frames) / kWindowsPerCount, 1);
}

Result<std::vector<PeakWindow>> decode_windows(const std::filesystem::path& path) {
  // Only a regular file: a named pipe under an audio name would hold this worker for ever,
  // and a device would never end.
  auto file = platform::open_regular_file(path);
  if (!file) return fail(file.error());
  FileSource source(file->release());
  return decode(source, probe_hint(path.native()), kMaxWindows);
}

Result<std::vector<PeakWindow>> decode_windows_from_memory(std::string_view bytes, std::string_view name,
                                                           std::size_t max_windows) {
  MemorySource source(bytes);
  return decode(source, probe_hint(name), max_windows);
}

}  // namespace tw::waveform
