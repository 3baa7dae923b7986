/*
 * Checks how levels become bytes and how analysis windows are folded into the buckets of an
 * overview. The windows are built by hand, so the expected bytes follow from simple arithmetic:
 * bucket i answers its peak at 2i and its RMS at 2i + 1. Window counts below and above the bucket
 * count, non-finite input and empty windows are covered.
 */
#include "waveform/peaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tw::waveform {
namespace {

TEST(LevelByte, RoundsHalvesAwayFromZeroAndHoldsToRange) {
  struct Case {
    double level;
    int byte;
  } cases[] = {
      {0.0, 0},       {1.0, 255},        {0.5, 128},  // 127.5 rounds up
      {0.7071, 180},  {0.35355, 90},     {1.5, 255},  // above full scale never wraps
      {-0.25, 0},     {1.0 / 255, 1},    {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 255},
  };
  for (const Case& c : cases) EXPECT_EQ(level_byte(c.level), c.byte) << c.level;
}

TEST(ReduceToBuckets, OneWindowFillsEveryBucket) {
  Peaks out = reduce_to_buckets({PeakWindow{0.25 * 4, 4, 0.5f}});
  for (std::size_t i = 0; i < kBucketCount; ++i) {
    ASSERT_EQ(out[2 * i], 128) << i;
    ASSERT_EQ(out[2 * i + 1], 128) << i;  // RMS of four samples at 0.5
  }
}

TEST(ReduceToBuckets, FewerWindowsThanBucketsAreShared) {
  // Three windows: bucket i covers window ⌊3i/1000⌋ only.
  std::vector<PeakWindow> w = {{0, 1, 0.0f}, {1, 1, 1.0f}, {0.25, 1, 0.5f}};
  Peaks out = reduce_to_buckets(w);
  for (std::size_t i = 0; i < kBucketCount; ++i) {
    // Bucket 333 gives ⌊999/1000⌋ = 0 and bucket 334 gives 1, so the first window fills 334
    // buckets.
    std::size_t covered = 3 * i / 1000;
    const int peak[] = {0, 255, 128};
    ASSERT_EQ(out[2 * i], peak[covered]) << i;
    ASSERT_EQ(out[2 * i + 1], peak[covered]) << i;
  }
}

TEST(ReduceToBuckets, MoreWindowsSplitEvenly) {
  // 2,500 windows, each loud only at its own index: bucket i covers ⌊2.5i⌋ to ⌊2.5(i+1)⌋.
  std::vector<PeakWindow> w(2500);
  w[0] = {1, 1, 1.0f};     // bucket 0 (windows 0, 1)
  w[2] = {0.25, 1, 0.5f};  // bucket 1 (windows 2, 3, 4)
  w[4] = {0.25, 1, 0.5f};  // bucket 1 as well
  w[2499] = {1, 1, 1.0f};  // bucket 999 (windows 2497..2499)
  // The silent windows need a sample too, or they would not weigh in the mean: bucket 0 is √(1/2),
  // byte 180, and bucket 1 is √(0.5/3), byte 104.
  for (auto& win : w) win.samples = 1;
  Peaks out = reduce_to_buckets(w);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], level_byte(std::sqrt(1.0 / 2)));
  EXPECT_EQ(out[2], 128);
  EXPECT_EQ(out[3], level_byte(std::sqrt(0.5 / 3)));
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(out[1998], 255);
  EXPECT_EQ(out[1999], level_byte(std::sqrt(1.0 / 3)));
}

TEST(ReduceToBuckets, NaNNeverWinsAndGivesZeroRms) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Peaks out = reduce_to_buckets({PeakWindow{std::nan(""), 2, nan}});
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  // Infinite energy and a peak of 3.0 must both stop at 255.
  out = reduce_to_buckets({PeakWindow{std::numeric_limits<double>::infinity(), 2, 3.0f}});
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 255);
}

TEST(ReduceToBuckets, EmptyWindowGivesZeroRms) {
  // With no samples the mean would be 0/0.
  Peaks out = reduce_to_buckets({PeakWindow{0, 0, 0}});
  EXPECT_EQ(out[1], 0);
}

}  // namespace
}  // namespace tw::waveform
