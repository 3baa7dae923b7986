// The decoder as the program links it: through the audio reader module, loaded on first use.
// This test binary links decoder_loader.cc, not decoder.cc, and no FFmpeg library.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "testing/testing.h"
#include "waveform/decoder.h"

namespace tw::waveform {
namespace {

bool ffmpeg_mapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libavformat") != std::string::npos) return true;
  }
  return false;
}

void put(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A 16-bit mono WAV of `frames` frames alternating +half and -half scale.
std::string half_scale_wav(std::uint32_t frames, std::uint32_t rate) {
  std::string w = "RIFF";
  put(w, 36 + frames * 2, 4);
  w += "WAVEfmt ";
  put(w, 16, 4);
  put(w, 1, 2);  // PCM
  put(w, 1, 2);  // mono
  put(w, rate, 4);
  put(w, rate * 2, 4);
  put(w, 2, 2);
  put(w, 16, 2);
  w += "data";
  put(w, frames * 2, 4);
  for (std::uint32_t f = 0; f < frames; ++f) put(w, f % 2 ? 0xC000 : 0x4000, 2);
  return w;
}

std::uint64_t total_samples(const std::vector<PeakWindow>& windows) {
  std::uint64_t n = 0;
  for (const auto& w : windows) n += w.samples;
  return n;
}

TEST(DecoderLoader, LoadsTheReaderOnTheFirstDecodeAndAnswersItsWindows) {
  // Nothing has decoded yet in this process (the other tests here run after this one).
  EXPECT_FALSE(ffmpeg_mapped());

  const std::string bytes = half_scale_wav(40'000, 8'000);
  auto windows = decode_windows_from_memory(bytes, "made.wav");
  ASSERT_TRUE(windows.ok()) << windows.error();
  EXPECT_TRUE(ffmpeg_mapped());
  EXPECT_EQ(windows->size(), 4000u);  // 40,000 frames with a stated count: 10 frames a window
  EXPECT_EQ(total_samples(*windows), 40'000u);
  for (const auto& w : *windows) {
    EXPECT_NEAR(w.peak, 0.5, 1e-3);
    EXPECT_NEAR(w.sum_squares / static_cast<double>(w.samples), 0.25, 1e-3);
  }

  // The same file read from disk answers the same windows.
  testing::TempDir dir;
  testing::write_file(dir / "made.wav", bytes);
  auto from_file = decode_windows(dir / "made.wav");
  ASSERT_TRUE(from_file.ok()) << from_file.error();
  ASSERT_EQ(from_file->size(), windows->size());
  EXPECT_EQ(total_samples(*from_file), total_samples(*windows));
}

TEST(DecoderLoader, FailuresArriveAsTheDecodersSentences) {
  testing::TempDir dir;
  auto missing = decode_windows(dir / "gone.wav");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory");

  auto garbage = decode_windows_from_memory(std::string(4096, 'x'), "noise.wav");
  ASSERT_FALSE(garbage.ok());
  EXPECT_FALSE(garbage.error().empty());

  // The window bound given by the caller reaches the decoder.
  auto bounded = decode_windows_from_memory(half_scale_wav(40'000, 8'000), "made.wav", 10);
  ASSERT_FALSE(bounded.ok());
  EXPECT_EQ(bounded.error(), kTooLong);
}

}  // namespace
}  // namespace tw::waveform
