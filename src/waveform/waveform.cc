/*
 * Answers an audio file's overview from the cache, or decodes the file, reduces its windows to
 * buckets and stores the result. The cache is asked by path and version together, and by path
 * alone when the version cannot be read.
 */
#include "waveform/waveform.h"

#include <string>

#include "waveform/cache.h"
#include "waveform/decoder.h"

namespace tw::waveform {

Result<Peaks> waveform_peaks_cached(const std::filesystem::path& cache_folder, std::uint64_t budget,
                                    std::string_view path) {
  const std::string by_path = path_key(path);
  const std::filesystem::path file{std::string(path)};

  auto version = read_file_version(file);
  if (!version) {
    if (auto offline = read_by_reference(cache_folder, by_path)) return *offline;
    return fail(version.error());
  }

  const std::string by_version = version_key(path, *version);
  if (auto hit = read_peaks_cache(cache_folder / (by_version + ".bin"))) return *hit;

  auto windows = decode_windows(file);
  if (!windows) return fail(windows.error());
  if (windows->empty()) return fail("no sound in the file");

  Peaks peaks = reduce_to_buckets(*windows);
  // The outcome of storing is not passed on, so a cache that cannot be written still leaves the
  // caller with an answer.
  store_peaks(cache_folder, by_version, by_path, peaks, budget);
  return peaks;
}

Result<Peaks> waveform_task(const std::filesystem::path& cache_folder, std::string_view path) {
  return waveform_peaks_cached(cache_folder, kCacheBudget, path);
}

}  // namespace tw::waveform
