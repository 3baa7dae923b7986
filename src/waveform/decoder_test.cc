/*
 * Decodes made recordings and checks what comes back: the windows, the bytes they reduce to, or
 * the sentence of a failure. Signals built in memory go through decode_windows_from_memory, where
 * exact levels can be worked out by hand. Files made by the FFmpeg encoders are first written to a
 * temporary folder and mostly read through decode_windows. Level checks pass the windows on to
 * reduce_to_buckets, so they also depend on its rounding and clamping.
 */
#include "waveform/decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/testing.h"
#include "waveform/test_audio.h"

namespace tw::waveform {
namespace {

namespace ta = test_audio;
using ::testing::StartsWith;

// 400,000 frames at 48 kHz: windows of 100 frames, buckets of 400 frames, and a 480 Hz
// sine has a period of exactly 100 frames, so every bucket holds whole periods.
constexpr std::size_t kFrames = 400'000;
constexpr int kRate = 48'000;
constexpr double kHz = 480;

// At amplitude 1.0 a sine's RMS is 1/√2, about 0.7071; times 255 that is 180.3, hence the 180
// expected for full-scale sines below.
ta::Pcm full_sine(int channels) { return ta::sine(kFrames, channels, kRate, kHz, 1.0); }

// The pair of every interior bucket, which must all agree; fails the test otherwise.
std::pair<int, int> interior_pair(const Peaks& peaks) {
  // Bucket 1 is the reference and the loop ends at bucket 998, so the first and last buckets are
  // not compared. A mismatch is recorded without stopping, and bucket 1's pair is still returned.
  std::pair<int, int> first{peaks[2], peaks[3]};
  for (std::size_t i = 1; i + 1 < kBucketCount; ++i) {
    EXPECT_EQ(peaks[2 * i], first.first) << "bucket " << i;
    EXPECT_EQ(peaks[2 * i + 1], first.second) << "bucket " << i;
  }
  return first;
}

Result<Peaks> overview_of(const std::string& bytes, const std::string& name) {
  auto windows = decode_windows_from_memory(bytes, name);
  if (!windows) return fail(windows.error());
  // Reducing an empty list would give all zeros, the same as silence, so it is turned into a
  // failure here.
  if (windows->empty()) return fail("no windows");
  return reduce_to_buckets(*windows);
}

TEST(Decoder, MadePcmGivesTheExpectedLevels) {
  ta::Pcm left_half = ta::silence(kFrames, 2, kRate);
  ta::Pcm both_half = ta::silence(kFrames, 2, kRate);
  ta::Pcm over = ta::silence(kFrames, 1, kRate);
  ta::Pcm square = ta::silence(kFrames, 1, kRate);
  for (std::size_t f = 0; f < kFrames; ++f) {
    // Samples are interleaved: with two channels, 2f is the left sample of frame f and 2f + 1 the
    // right.
    left_half.samples[2 * f] = 0.5f;
    both_half.samples[2 * f] = both_half.samples[2 * f + 1] = 0.5f;
    // Both peak and RMS come to 1.5 here, so the expected 255 shows that levels above full scale
    // are clamped instead of wrapping round in a byte.
    over.samples[f] = f % 2 ? 1.5f : -1.5f;
    square.samples[f] = (f / 50) % 2 ? 1.0f : -1.0f;
  }
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
    // Expected bytes are round(level × 255): 0.5 gives 127.5, rounded up to 128, and a half-scale
    // sine's RMS of 0.3536 gives 90. With 0.5 on the left only, the silent channel still counts in
    // the divisor: √(0.25 / 2) is 0.3536 again, so the RMS is 90 while the peak stays 128.
    int peak, rms;
  } cases[] = {
      {"full-scale sine, 16-bit stereo WAV", ta::wav(full_sine(2)), "a.wav", 255, 180},
      {"full-scale sine, one channel", ta::wav(full_sine(1)), "a.wav", 255, 180},
      {"full-scale sine, 24-bit", ta::wav(full_sine(2), ta::WavFormat::kS24), "a.wav", 255, 180},
      {"full-scale sine, 32-bit", ta::wav(full_sine(1), ta::WavFormat::kS32), "a.wav", 255, 180},
      // 8-bit codes reach only 127/128 of full scale on the positive side.
      {"full-scale sine, 8-bit", ta::wav(full_sine(1), ta::WavFormat::kU8), "a.wav", 255, 179},
      {"full-scale sine, float", ta::wav(full_sine(2), ta::WavFormat::kF32), "a.wav", 255, 180},
      {"full-scale sine, AIFF", ta::aiff(full_sine(2)), "a.aiff", 255, 180},
      {"half-scale sine", ta::wav(ta::sine(kFrames, 2, kRate, kHz, 0.5)), "a.wav", 128, 90},
      {"silence", ta::wav(ta::silence(kFrames, 2, kRate)), "a.wav", 0, 0},
      {"full-scale square", ta::wav(square), "a.wav", 255, 255},
      {"0.5 on both channels", ta::wav(both_half, ta::WavFormat::kF32), "a.wav", 128, 128},
      {"0.5 left, silent right", ta::wav(left_half, ta::WavFormat::kF32), "a.wav", 128, 90},
      {"float samples beyond full scale", ta::wav(over, ta::WavFormat::kF32), "a.wav", 255, 255},
      {"no extension to hint", ta::wav(full_sine(1)), "noext", 255, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto peaks = overview_of(c.bytes, c.name);
    ASSERT_TRUE(peaks.ok()) << peaks.error();
    auto [peak, rms] = interior_pair(*peaks);
    EXPECT_EQ(peak, c.peak);
    EXPECT_EQ(rms, c.rms);
  }
}

TEST(Decoder, WindowLengthFollowsTheStatedFrameCount) {
  struct Case {
    std::size_t frames;
    std::size_t windows;
    // The window length is frames / 4000 in integer division, at least 1. So 3999 frames give
    // one-frame windows, and 8001 give two-frame windows: 4000 full ones and a last one holding
    // the single frame left over.
    std::uint64_t samples_per_window;  // two channels
  } cases[] = {{1, 1, 2}, {3999, 3999, 2}, {4000, 4000, 2}, {8000, 4000, 4}, {8001, 4001, 4}};
  for (const Case& c : cases) {
    auto windows = decode_windows_from_memory(ta::wav(ta::sine(c.frames, 2, kRate, kHz, 0.5)), "a.wav");
    ASSERT_TRUE(windows.ok()) << windows.error();
    ASSERT_EQ(windows->size(), c.windows) << c.frames;
    // The front window is checked because the last may be shorter, as with 8001 frames.
    EXPECT_EQ(windows->front().samples, c.samples_per_window) << c.frames;
  }
  // A negative count means the container states none, while zero is a stated count and falls under
  // the one-frame minimum.
  EXPECT_EQ(window_frames(-1), kUnknownCountWindow);
  EXPECT_EQ(window_frames(0), 1u);
  EXPECT_EQ(window_frames(7999), 1u);
}

TEST(Decoder, AFileThatOutrunsItsStatedLengthStopsAtTheWindowBound) {
  // The header states one frame, so every frame becomes a window of its own.
  std::string bytes = ta::aiff(ta::sine(10'000, 1, kRate, kHz, 0.5));
  // Byte 22 of an AIFF file whose COMM chunk comes first is the big-endian frame count, after the
  // 12-byte form header, the 8-byte chunk header and the 2-byte channel count. The explicit length
  // of 4 is needed because the leading zero bytes would otherwise end the string.
  bytes.replace(22, 4, std::string("\0\0\0\1", 4));
  // The bound is inclusive: exactly 10,000 windows are still accepted.
  auto within = decode_windows_from_memory(bytes, "a.aiff", 10'000);
  ASSERT_TRUE(within.ok()) << within.error();
  EXPECT_EQ(within->size(), 10'000u);
  auto beyond = decode_windows_from_memory(bytes, "a.aiff", 5'000);
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.error(), kTooLong);
}

TEST(Decoder, HeaderOnlyFileHasNoWindows) {
  auto windows = decode_windows_from_memory(ta::wav_header_only(2, 44100), "a.wav");
  // A stream without samples is a success with an empty list, so callers must test for emptiness
  // separately from failure.
  ASSERT_TRUE(windows.ok()) << windows.error();
  EXPECT_TRUE(windows->empty());
}

TEST(Decoder, RefusesWhatItDoesNotRead) {
  std::string unknown_codec = ta::wav(full_sine(1));
  // The tag is stored low byte first, so 0x34 goes in before 0x12.
  unknown_codec[20] = 0x34;  // format tag 0x1234: no codec the container can name
  unknown_codec[21] = 0x12;
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
    // A trailing space marks the entry as a prefix to match; otherwise the whole sentence must be
    // equal.
    std::string error;
  } cases[] = {
      {"Ogg", std::string("OggS\0\2", 6) + std::string(200, '\0'), "a.ogg", "unsupported: ogg container"},
      {"noise", std::string(5000, 'x'), "a.wav", "unsupported: "},
      {"empty file", "", "a.mp3", "unsupported: "},
      {"unknown WAV format tag", unknown_codec, "a.wav", "no audio in the file"},
  };
  for (const Case& c : cases) {
    auto windows = decode_windows_from_memory(c.bytes, c.name);
    ASSERT_FALSE(windows.ok()) << c.what;
    // The library's own description follows the prefix where none of ours is given.
    if (c.error.back() == ' ') {
      EXPECT_THAT(windows.error(), StartsWith(c.error)) << c.what;
      EXPECT_GT(windows.error().size(), c.error.size()) << c.what;
    } else {
      EXPECT_EQ(windows.error(), c.error) << c.what;
    }
  }
}

TEST(Decoder, MissingFileGivesTheSystemsDescription) {
  testing::TempDir dir;
  auto windows = decode_windows(dir / "gone.wav");
  ASSERT_FALSE(windows.ok());
  EXPECT_EQ(windows.error(), "No such file or directory");
}

// Files encoded with the FFmpeg encoders, read back from disk.
class EncodedFormats : public ::testing::Test {
 protected:
  std::filesystem::path make(const char* name, const char* muxer, const char* encoder,
                             const ta::Pcm& pcm, const std::string& options = "") {
    auto path = dir_ / name;
    // EXPECT is used because GoogleTest's ASSERT macros cannot return from a function that has a
    // value. After a failed encode the path is still returned, and the decode that follows may
    // fail too.
    auto made = ta::encode(path, muxer, encoder, pcm, options);
    EXPECT_TRUE(made.ok()) << name << ": " << made.error();
    return path;
  }
  // GoogleTest builds a new fixture for each test, so tests can reuse file names without meeting
  // each other's files.
  testing::TempDir dir_;
};

TEST_F(EncodedFormats, EveryAllowedContainerAndCodecIsRead) {
  const ta::Pcm pcm = full_sine(2);
  struct Case {
    const char* name;
    const char* muxer;
    const char* encoder;
    const char* options;
    bool lossy;
    bool stated;  // the container states the frame count
  } cases[] = {
      {"a.flac", "flac", "flac", "", false, true},
      {"a.mp3", "mp3", "libmp3lame", "", true, true},
      {"noxing.mp3", "mp3", "libmp3lame", "write_xing=0", true, false},
      {"a.mp2", "mp2", "mp2", "", true, false},
      {"aac.m4a", "ipod", "aac", "", true, true},
      {"alac.m4a", "ipod", "alac", "", false, true},
      {"a.mp4", "mp4", "aac", "movflags=+faststart", true, true},
      {"a.aac", "adts", "aac", "", true, false},
      {"ima.wav", "wav", "adpcm_ima_wav", "", true, true},
      {"ulaw.wav", "wav", "pcm_mulaw", "", true, true},
      {"b.aiff", "aiff", "pcm_s24be", "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto windows = decode_windows(make(c.name, c.muxer, c.encoder, pcm, c.options));
    ASSERT_TRUE(windows.ok()) << windows.error();
    ASSERT_FALSE(windows->empty());
    if (c.stated) {
      // A count of 400,000 gives 100-frame windows and 4000 of them. Encoder padding may raise the
      // count, but flooring the window length keeps any count from 4000 up below 8000 windows.
      EXPECT_GE(windows->size(), 4000u);
      EXPECT_LT(windows->size(), 8000u);
    } else {
      // Without a stated count a window is 256 frames, which is 512 samples over two channels.
      EXPECT_EQ(windows->front().samples, 2 * kUnknownCountWindow);
    }
    Peaks peaks = reduce_to_buckets(*windows);
    const int tolerance = c.lossy ? 16 : 1;
    // Indexes 1000 and 1001 are the peak and RMS of bucket 500, in the middle, away from encoder
    // delay and padding at the ends. The formats with no stated count are all lossy ones, so the
    // wider tolerance also absorbs 256-frame windows that do not hold whole 100-frame periods.
    EXPECT_NEAR(peaks[1000], 255, tolerance);
    EXPECT_NEAR(peaks[1001], 180, tolerance);
  }
}

TEST_F(EncodedFormats, OtherContainersAndCodecsAreRefused) {
  const ta::Pcm pcm = ta::sine(48'000, 2, kRate, kHz, 0.5);
  struct Case {
    const char* name;
    const char* muxer;
    const char* encoder;
    // The first three carry a codec that is allowed elsewhere, so the container alone causes the
    // refusal; the last has an allowed container and fails on its codec.
    const char* error;
  } cases[] = {
      {"a.ogg", "ogg", "flac", "unsupported: ogg container"},
      {"a.mka", "matroska", "flac", "unsupported: matroska,webm container"},
      {"a.w64", "w64", "pcm_s16le", "unsupported: w64 container"},
      {"opus.m4a", "mp4", "libopus", "unsupported: opus codec"},
  };
  for (const Case& c : cases) {
    auto windows = decode_windows(make(c.name, c.muxer, c.encoder, pcm));
    ASSERT_FALSE(windows.ok()) << c.name;
    EXPECT_EQ(windows.error(), c.error) << c.name;
  }
}

TEST_F(EncodedFormats, DamageInTheMiddleIsSkippedAndACutFileIsReadToItsEnd) {
  const ta::Pcm pcm = full_sine(2);
  const char* names[] = {"a.flac", "a.mp3", "a.m4a", "a.aac", "a.wav"};
  make("a.flac", "flac", "flac", pcm);
  make("a.mp3", "mp3", "libmp3lame", pcm);
  // With faststart the MP4 index sits ahead of the audio data. Left at the end, it would be lost
  // when the file is cut in half, and the rest could not be read.
  make("a.m4a", "ipod", "aac", pcm, "movflags=+faststart");
  make("a.aac", "adts", "aac", pcm);
  testing::write_file(dir_ / "a.wav", ta::wav(pcm));
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string bytes = testing::read_file(dir_ / name);
    const auto whole = decode_windows(dir_ / name);
    ASSERT_TRUE(whole.ok()) << whole.error();
    std::uint64_t whole_samples = 0;
    for (const auto& w : *whole) whole_samples += w.samples;

    std::string damaged = bytes;
    std::srand(7);
    // The range assumes a file of at least 4000 bytes. The fixed seed gives the same byte sequence
    // for every format and every run.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 2000; ++i) damaged[i] = static_cast<char>(std::rand());
    auto from_damaged = decode_windows_from_memory(damaged, name);
    ASSERT_TRUE(from_damaged.ok()) << from_damaged.error();
    EXPECT_FALSE(from_damaged->empty());

    auto from_cut = decode_windows_from_memory(std::string_view(bytes).substr(0, bytes.size() / 2), name);
    ASSERT_TRUE(from_cut.ok()) << from_cut.error();
    std::uint64_t cut_samples = 0;
    for (const auto& w : *from_cut) cut_samples += w.samples;
    // Half the bytes should hold about half the samples; 40 to 60 percent leaves room for headers
    // and uneven compression.
    EXPECT_GT(cut_samples, whole_samples * 4 / 10);
    EXPECT_LT(cut_samples, whole_samples * 6 / 10);
  }
}

}  // namespace
}  // namespace tw::waveform
