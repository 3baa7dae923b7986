#pragma once
// Waveform overviews of audio files, cached on disk in the `peaks` folder of the program
// data folder. Nothing is kept in memory between calls; calls for the same or different
// files may run at once on any threads.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "lib/result.h"
#include "waveform/peaks.h"

namespace tw::waveform {

// The cache folder's budget: only `.bin` files count.
inline constexpr std::uint64_t kCacheBudget = 52'428'800;  // 50 MiB
inline constexpr std::string_view kCacheFolderName = "peaks";

// The overview of the audio file at `path` (the text exactly as the caller gave it):
// from the cache when a file of this version was computed before; otherwise decoded,
// reduced, stored and answered. When the file's metadata cannot be read (its drive is
// gone, it was moved), answers the last overview computed for this path, if still cached.
// Failures: the system's description of a file failure, "unsupported: {}",
// "no audio in the file", "no sound in the file", or the decoder's description.
Result<Peaks> waveform_peaks_cached(const std::filesystem::path& cache_folder, std::uint64_t budget,
                                    std::string_view path);

// The command's body: the program's own budget over `cache_folder`.
Result<Peaks> waveform_task(const std::filesystem::path& cache_folder, std::string_view path);

}  // namespace tw::waveform
