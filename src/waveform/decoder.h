#pragma once
// Decodes an audio file once, front to back, into analysis windows. Only the containers
// WAV, AIFF, MPEG audio, FLAC, MP4/M4A and ADTS AAC are read, with the codecs PCM, ADPCM,
// MPEG audio layers I–III, FLAC, AAC and ALAC; anything else is "unsupported: {}".
//
// A corrupt or hostile file fails with a sentence; it must never crash the program.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "lib/result.h"
#include "waveform/peaks.h"

namespace tw::waveform {

// Window length, in frames, when the container does not state the track's frame count.
inline constexpr std::uint64_t kUnknownCountWindow = 256;
// A stated frame count is divided into this many windows (at least one frame each).
inline constexpr std::uint64_t kWindowsPerCount = 4000;
// Upper bound on the windows kept for one file, about 400 MB of records. Real recordings
// stay far below it (an hour at 44.1 kHz with no stated length makes about 620,000); a
// file that claims a tiny length and then decodes without end would otherwise take all
// the memory there is.
inline constexpr std::size_t kMaxWindows = std::size_t{1} << 24;

// The window length for a stated frame count (none when the container does not tell).
std::uint64_t window_frames(std::int64_t stated_frames);

// Reads the file at `path` (its extension is a hint for the container probe) and answers
// its windows in file order; the list is empty when the stream held no samples.
Result<std::vector<PeakWindow>> decode_windows(const std::filesystem::path& path);

// The sentence for a file that makes more windows than may be kept.
inline constexpr const char* kTooLong = "the file is too long for an overview";

// The same over bytes held in memory; `name` plays the part of the path for the probe.
// `max_windows` lowers the bound on kept windows.
Result<std::vector<PeakWindow>> decode_windows_from_memory(std::string_view bytes, std::string_view name,
                                                           std::size_t max_windows = kMaxWindows);

}  // namespace tw::waveform
