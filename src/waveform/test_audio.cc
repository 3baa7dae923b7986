/*
 * Makes sound in memory and turns it into audio files for other code to read. Generated samples
 * are interleaved floats; WAV and AIFF files are put together as strings, with integer samples
 * going through one shared scaling step so that the formats agree on rounding and full scale.
 * Other formats go through FFmpeg: the samples are cut into frames, encoded, and written as
 * packets between a header and a trailer. That path reports failures as sentences and releases its
 * FFmpeg objects on every return.
 */
#include "waveform/test_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace tw::waveform::test_audio {
namespace {

// Appends the low `bytes` bytes of v, least significant first. A negative sample cast to unsigned
// keeps its two's complement bits, so -32768 in two bytes goes out as 00 80.
void put_le(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put_be(std::string& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Scales by the largest positive code and rounds: at 16 bits, 0.5 becomes 16383.5 and then 16384.
// Input beyond ±1.0 is clamped first. The work is done in double because a float cannot hold
// 2147483647, the 32-bit maximum, exactly.
std::int64_t scaled(float s, int bits) {
  const double max = std::ldexp(1.0, bits - 1) - 1;
  double v = std::round(std::clamp<double>(s, -1.0, 1.0) * max);
  if (s <= -1.0f) v = -max - 1;  // full negative scale reaches the lowest code
  return static_cast<std::int64_t>(v);
}

std::string describe(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof buf);
  return buf;
}

}  // namespace

Pcm sine(std::size_t frames, int channels, int rate, double hz, double amplitude) {
  Pcm pcm{channels, rate, {}};
  pcm.samples.resize(frames * static_cast<std::size_t>(channels));
  for (std::size_t f = 0; f < frames; ++f) {
    // The phase comes from the frame number rather than a running sum, so rounding errors do not
    // build up over long sounds.
    const auto s = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(f) / rate));
    for (int c = 0; c < channels; ++c) pcm.samples[f * static_cast<std::size_t>(channels) + c] = s;
  }
  return pcm;
}

Pcm silence(std::size_t frames, int channels, int rate) {
  return Pcm{channels, rate, std::vector<float>(frames * static_cast<std::size_t>(channels), 0.0f)};
}

std::string wav(const Pcm& pcm, WavFormat format) {
  int bits = 16;
  int tag = 1;  // integer PCM
  switch (format) {
    case WavFormat::kU8: bits = 8; break;
    case WavFormat::kS16: bits = 16; break;
    case WavFormat::kS24: bits = 24; break;
    case WavFormat::kS32: bits = 32; break;
    case WavFormat::kF32: bits = 32; tag = 3; break;
  }
  // Bytes of one frame over all channels: 24-bit stereo gives 2 * 24 / 8 = 6.
  const int block = pcm.channels * bits / 8;
  const std::uint64_t data_size = pcm.frames() * static_cast<std::uint64_t>(block);
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36.
  put_le(out, 36 + data_size, 4);
  out += "WAVEfmt ";
  put_le(out, 16, 4);
  put_le(out, tag, 2);
  put_le(out, pcm.channels, 2);
  put_le(out, pcm.rate, 4);
  put_le(out, static_cast<std::uint64_t>(pcm.rate) * block, 4);
  put_le(out, block, 2);
  put_le(out, bits, 2);
  out += "data";
  put_le(out, data_size, 4);
  out.reserve(out.size() + data_size);
  for (float s : pcm.samples) {
    switch (format) {
      // 8-bit WAV samples are unsigned, so -128..127 moves to 0..255 and silence is 128.
      case WavFormat::kU8: put_le(out, static_cast<std::uint64_t>(scaled(s, 8) + 128), 1); break;
      case WavFormat::kS16: put_le(out, static_cast<std::uint64_t>(scaled(s, 16)), 2); break;
      case WavFormat::kS24: put_le(out, static_cast<std::uint64_t>(scaled(s, 24)), 3); break;
      case WavFormat::kS32: put_le(out, static_cast<std::uint64_t>(scaled(s, 32)), 4); break;
      case WavFormat::kF32: {
        // Copies the float's bits unchanged; a cast would convert the value to an integer.
        std::uint32_t bitsv;
        std::memcpy(&bitsv, &s, 4);
        put_le(out, bitsv, 4);
        break;
      }
    }
  }
  return out;
}

std::string wav_header_only(int channels, int rate) { return wav(Pcm{channels, rate, {}}); }

std::string aiff(const Pcm& pcm) {
  const std::uint64_t frames = pcm.frames();
  const std::uint64_t data_size = frames * static_cast<std::uint64_t>(pcm.channels) * 2;
  std::string comm;
  put_be(comm, pcm.channels, 2);
  put_be(comm, frames, 4);
  put_be(comm, 16, 2);
  // Sample rate as an 80-bit extended float: sign and exponent, then a 64-bit mantissa.
  int exponent = 0;
  // Finds the place of the highest set bit, ⌊log2(rate)⌋: 15 for 44100, which lies between 32768
  // and 65536.
  for (std::uint32_t r = static_cast<std::uint32_t>(pcm.rate); r > 1; r >>= 1) ++exponent;
  put_be(comm, 16383 + exponent, 2);
  // This format stores the mantissa's leading 1, so the rate is shifted until its highest bit is
  // bit 63: 44100 (0xAC44) moves up by 48.
  put_be(comm, static_cast<std::uint64_t>(pcm.rate) << (63 - exponent), 8);

  std::string out = "FORM";
  // Counts "AIFF", the COMM header and body, the SSND header, its two 4-byte fields and the
  // samples. One stereo frame gives 4 + 8 + 18 + 8 + 8 + 4 = 50.
  put_be(out, 4 + 8 + comm.size() + 8 + 8 + data_size, 4);
  out += "AIFFCOMM";
  put_be(out, comm.size(), 4);
  out += comm;
  out += "SSND";
  put_be(out, 8 + data_size, 4);
  put_be(out, 0, 4);  // offset
  put_be(out, 0, 4);  // block size
  for (float s : pcm.samples) put_be(out, static_cast<std::uint64_t>(scaled(s, 16)), 2);
  return out;
}

Status encode(const std::filesystem::path& out, const char* muxer, const char* encoder, const Pcm& pcm,
              const std::string& muxer_options) {
  AVFormatContext* oc = nullptr;
  int rc = avformat_alloc_output_context2(&oc, nullptr, muxer, out.c_str());
  if (rc < 0 || !oc) return fail("muxer " + std::string(muxer) + ": " + describe(rc));
  // Owns the context from here on, so an early return also closes the file if it was opened. The
  // file must be closed before the context that points to it is freed.
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> output(oc, [](AVFormatContext* f) {
    if (f->pb) avio_closep(&f->pb);
    avformat_free_context(f);
  });
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
  if (!codec) return fail("no encoder " + std::string(encoder));
  AVStream* st = avformat_new_stream(oc, nullptr);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> ctx(
      avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
  ctx->sample_rate = pcm.rate;
  av_channel_layout_default(&ctx->ch_layout, pcm.channels);
  ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  // One tick per frame of sound, which lets the frame's position serve as its timestamp below.
  ctx->time_base = AVRational{1, pcm.rate};
  if (std::strcmp(encoder, "libmp3lame") == 0 || std::strcmp(encoder, "aac") == 0) ctx->bit_rate = 192000;
  // Must be set before the encoder opens: such containers keep the codec's setup data in their
  // header rather than in the packets.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((rc = avcodec_open2(ctx.get(), codec, nullptr)) < 0) return fail("open encoder: " + describe(rc));
  // Copied after opening, when the encoder has filled in its setup data.
  avcodec_parameters_from_context(st->codecpar, ctx.get());
  st->time_base = ctx->time_base;
  if ((rc = avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE)) < 0) return fail("open: " + describe(rc));
  AVDictionary* opts = nullptr;
  av_dict_parse_string(&opts, muxer_options.c_str(), "=", ",", 0);
  rc = avformat_write_header(oc, &opts);
  // Writing the header leaves unrecognised options in the dictionary, so it is freed before the
  // result is checked.
  av_dict_free(&opts);
  if (rc < 0) return fail("header: " + describe(rc));

  std::unique_ptr<AVPacket, void (*)(AVPacket*)> pkt(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  // Writes out the packets that are ready. Both "needs more input" and "fully flushed" end it
  // successfully, so it serves during the loop and at the end.
  auto drain = [&]() -> Status {
    for (;;) {
      int r = avcodec_receive_packet(ctx.get(), pkt.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return {};
      if (r < 0) return fail("encode: " + describe(r));
      // The muxer may have replaced the stream's time base while writing the header, so timestamps
      // are converted from the encoder's.
      av_packet_rescale_ts(pkt.get(), ctx->time_base, st->time_base);
      pkt->stream_index = st->index;
      // The write takes over the packet's data and leaves it blank, ready for the next receive.
      if ((r = av_interleaved_write_frame(oc, pkt.get())) < 0) return fail("write: " + describe(r));
    }
  };

  const std::size_t total = pcm.frames();
  // A frame size of 0 means the encoder sets no fixed size, so 4096 is used. The last frame may be
  // shorter.
  const std::size_t chunk = ctx->frame_size > 0 ? static_cast<std::size_t>(ctx->frame_size) : 4096;
  const bool planar = av_sample_fmt_is_planar(ctx->sample_fmt);
  // Lets one switch serve planar and interleaved layouts, which differ only in where a sample
  // goes.
  const AVSampleFormat packed = av_get_packed_sample_fmt(ctx->sample_fmt);
  const int ch = pcm.channels;
  for (std::size_t at = 0; at < total; at += chunk) {
    const std::size_t n = std::min(chunk, total - at);
    frame->nb_samples = static_cast<int>(n);
    frame->format = ctx->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
    frame->sample_rate = pcm.rate;
    frame->pts = static_cast<std::int64_t>(at);
    // Allocates by the format, sample count and layout, so those are set first.
    if ((rc = av_frame_get_buffer(frame.get(), 0)) < 0) return fail("frame: " + describe(rc));
    for (std::size_t f = 0; f < n; ++f) {
      for (int c = 0; c < ch; ++c) {
        const float s = pcm.samples[(at + f) * static_cast<std::size_t>(ch) + c];
        // For stereo, frame 3 on the right goes to index 3 of plane 1 when planar, or index 7 of
        // the single plane when interleaved.
        const std::size_t i = planar ? f : f * static_cast<std::size_t>(ch) + c;
        std::uint8_t* base = frame->extended_data[planar ? c : 0];
        switch (packed) {
          case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(base)[i] = s; break;
          case AV_SAMPLE_FMT_S16: reinterpret_cast<std::int16_t*>(base)[i] = static_cast<std::int16_t>(scaled(s, 16)); break;
          case AV_SAMPLE_FMT_S32: reinterpret_cast<std::int32_t*>(base)[i] = static_cast<std::int32_t>(scaled(s, 32)); break;
          default: return fail("unexpected sample format");
        }
      }
    }
    if ((rc = avcodec_send_frame(ctx.get(), frame.get())) < 0) return fail("encode: " + describe(rc));
    // Drops this side's reference to the buffer so that the next round can allocate a fresh one.
    av_frame_unref(frame.get());
    if (auto d = drain(); !d) return d;
  }
  // A null frame announces the end; the encoder then hands over what it held back, which must be
  // written before the trailer.
  avcodec_send_frame(ctx.get(), nullptr);
  if (auto d = drain(); !d) return d;
  if ((rc = av_write_trailer(oc)) < 0) return fail("trailer: " + describe(rc));
  return {};
}

}  // namespace tw::waveform::test_audio
