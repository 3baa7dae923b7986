// libFuzzer target for the decoder wrapper: any bytes, under any of the names the probe
// may be hinted with, must end in windows or a sentence, never in a crash.
//
// The first input byte picks the file name; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "waveform/decoder.h"

namespace {
constexpr const char* kNames[] = {"a.wav", "a.aiff", "a.mp3", "a.flac", "a.m4a", "a.aac", "noext", "a.ogg"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  auto windows = tw::waveform::decode_windows_from_memory(bytes, name);
  if (windows.ok() && !windows->empty()) (void)tw::waveform::reduce_to_buckets(*windows);
  return 0;
}
