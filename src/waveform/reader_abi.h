#pragma once
// The plain-C table between the program and its audio reader module (reader_module.cc),
// which holds the decoder and with it the FFmpeg libraries, loaded on the first decode
// (decoder_loader.cc). Only C types cross: the two sides are built together, but nothing
// of one side's C++ runtime state has to be shared with the other.

#include <cstddef>
#include <cstdint>

extern "C" {

// One analysis window, laid out as tw::waveform::PeakWindow.
struct TwReaderWindow {
  double sum_squares;
  std::uint64_t samples;
  float peak;
};

// Where a decode answers: exactly one of the two calls, once, before the decode returns.
struct TwReaderSink {
  void* context;
  void (*windows)(void* context, const TwReaderWindow* windows, std::size_t count);
  void (*failed)(void* context, const char* sentence, std::size_t size);
};

struct TwAudioReader {
  // kTwAudioReaderAbi of the side that built the table.
  std::uint32_t abi;
  // The file at path[0, path_size) (its extension is the container hint).
  void (*decode_file)(const char* path, std::size_t path_size, TwReaderSink* sink);
  // The bytes held in memory; name[0, name_size) plays the part of the path.
  void (*decode_memory)(const char* bytes, std::size_t size, const char* name, std::size_t name_size,
                        std::size_t max_windows, TwReaderSink* sink);
};

// The module's one entry point.
inline constexpr const char* kTwAudioReaderEntry = "tw_audio_reader";
using TwAudioReaderEntry = const TwAudioReader* (*)();

// Raised whenever the table or the records change.
inline constexpr std::uint32_t kTwAudioReaderAbi = 1;

}  // extern "C"
