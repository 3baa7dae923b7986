#pragma once
// The overview of a recording: 1,000 buckets of (peak, RMS), each a byte where 255 stands
// for a full-scale sample. Built from analysis windows made while decoding.

#include <array>
#include <cstdint>
#include <vector>

namespace tw::waveform {

inline constexpr std::size_t kBucketCount = 1000;
inline constexpr std::size_t kPeaksSize = 2 * kBucketCount;

// 2,000 bytes: peak 0, RMS 0, peak 1, RMS 1, ... peak 999, RMS 999.
using Peaks = std::array<std::uint8_t, kPeaksSize>;

// One analysis window, in file order. All channels of a frame count in the same window.
struct PeakWindow {
  double sum_squares = 0;     // sum of the squares of all its samples
  std::uint64_t samples = 0;  // samples it holds, every channel counted
  float peak = 0;             // largest absolute sample value (never NaN)
};

// Spreads `windows` (at least one) over the 1,000 buckets. Every bucket covers at least
// one window, so with fewer than 1,000 windows neighbouring buckets share them; with more,
// the buckets split them as evenly as integer division allows.
Peaks reduce_to_buckets(const std::vector<PeakWindow>& windows);

// round(level × 255) with halves away from zero, the level held to 0..1; NaN gives 0.
std::uint8_t level_byte(double level);

}  // namespace tw::waveform
