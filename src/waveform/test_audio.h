#pragma once
// Made audio for the tests, the benchmark and the fuzz corpus: WAV and AIFF bytes written
// here byte by byte, and other formats encoded through the FFmpeg libraries.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/result.h"

namespace tw::waveform::test_audio {

// Interleaved samples, ±1.0 full scale.
struct Pcm {
  int channels = 1;
  int rate = 44100;
  std::vector<float> samples;
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// `frames` frames of a sine of `hz` at `amplitude` on every channel.
Pcm sine(std::size_t frames, int channels, int rate, double hz, double amplitude);
// `frames` frames of digital silence.
Pcm silence(std::size_t frames, int channels, int rate);

enum class WavFormat { kU8, kS16, kS24, kS32, kF32 };

// A canonical WAV file ("RIFF", "fmt ", "data"). Integer samples are scaled by the largest
// positive value and rounded; float samples are written as they are.
std::string wav(const Pcm& pcm, WavFormat format = WavFormat::kS16);
// A WAV whose "data" chunk is empty: a header and no sound.
std::string wav_header_only(int channels, int rate);
// A 16-bit big-endian AIFF file ("FORM", "COMM", "SSND").
std::string aiff(const Pcm& pcm);

// Encodes `pcm` to `out` with the named muxer and encoder ("flac"/"flac",
// "mp3"/"libmp3lame", "ipod"/"aac", "ipod"/"alac", "adts"/"aac", "ogg"/"flac"...).
// `options` are muxer options such as "write_xing=0".
Status encode(const std::filesystem::path& out, const char* muxer, const char* encoder, const Pcm& pcm,
              const std::string& muxer_options = "");

}  // namespace tw::waveform::test_audio
