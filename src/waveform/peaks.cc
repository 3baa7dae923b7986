/*
 * Reduces analysis windows to peak and RMS bytes: each bucket takes the largest peak and the root
 * of summed squares over summed samples, and level_byte clamps and rounds both.
 */
#include "waveform/peaks.h"

#include <algorithm>
#include <cmath>

namespace tw::waveform {

std::uint8_t level_byte(double level) {
  // NaN would pass both comparisons below and reach the integer cast, which is undefined for it.
  if (std::isnan(level)) return 0;
  if (level < 0) level = 0;
  if (level > 1) level = 1;
  double scaled = std::round(level * 255.0);  // std::round takes halves away from zero
  if (scaled < 0) return 0;
  if (scaled > 255) return 255;
  return static_cast<std::uint8_t>(scaled);
}

Peaks reduce_to_buckets(const std::vector<PeakWindow>& windows) {
  Peaks out{};
  const std::uint64_t n = windows.size();
  if (n == 0) return out;
  for (std::uint64_t i = 0; i < kBucketCount; ++i) {
    std::uint64_t start = n * i / kBucketCount;
    // With 2500 windows, bucket 0 covers 0–1 and bucket 1 covers 2–4; with one window, start + 1
    // keeps every bucket from being empty.
    std::uint64_t end = std::max(n * (i + 1) / kBucketCount, start + 1);
    if (end > n) end = n;
    float peak = 0;
    std::uint64_t total = 0;
    double sum = 0;
    for (std::uint64_t w = start; w < end; ++w) {
      const PeakWindow& win = windows[w];
      if (win.peak > peak) peak = win.peak;  // a NaN never compares greater
      total += win.samples;
      sum += win.sum_squares;
    }
    double rms = total > 0 ? std::sqrt(sum / static_cast<double>(total)) : 0.0;
    out[2 * i] = level_byte(static_cast<double>(peak));
    out[2 * i + 1] = level_byte(rms);
  }
  return out;
}

}  // namespace tw::waveform
