/*
 * Runs the cache against real files in temporary folders: keys, validation on read, storing,
 * pruning and lookup by reference. ramp supplies one known overview and cache_bytes the file
 * expected for it, so contents are compared byte for byte. Modification times are set by hand,
 * because they decide what is pruned first and show whether a hit was recorded; this spares the
 * tests from waiting for the clock.
 */
#include "waveform/cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "testing/testing.h"

namespace tw::waveform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// Values wrap at 256, so p[37] is 259 - 256 = 3. The pattern repeats only after 256 entries, so
// shifted or zeroed data does not compare equal.
Peaks ramp() {
  Peaks p;
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i * 7);
  return p;
}

// Assembled without write_peaks_file, so the tests check the file layout independently of the code
// that writes it.
std::string cache_bytes(const Peaks& p) {
  return std::string(kMagic) + std::string(reinterpret_cast<const char*>(p.data()), p.size());
}

// Sets access and modification time alike, on a link itself rather than its target. A failed
// assertion leaves only this helper; the calling test carries on.
void set_mtime(const fs::path& path, std::int64_t seconds, long nanos = 0) {
  const struct timespec times[2] = {{seconds, nanos}, {seconds, nanos}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A file that cannot be read answers 0, since `st` starts zeroed.
std::int64_t mtime_s(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim.tv_sec;
}

// Fixed digests pin the names used on disk: a change to the hash, its length or the text fed to it
// would leave existing cache files unfound.
TEST(CacheKeys, AreTheFirstHalfOfSha256InHex) {
  EXPECT_EQ(path_key("/music/a.wav"), "364336962dbd2ae92296175f7c2bd015");
  EXPECT_EQ(path_key("/Music/a.wav"), "45adc7820fbe4cf701fbab128b84c2bd");  // no case folding
  EXPECT_EQ(version_key("/music/a.wav", FileVersion{1234, 1700000000123456700}),
            "dca7e61bc7a24105522ecdf89021f14f");
  // Only 100 ns apart, so the key must use the time at full precision, not whole seconds.
  EXPECT_NE(version_key("/music/a.wav", FileVersion{1234, 1700000000123456800}),
            version_key("/music/a.wav", FileVersion{1234, 1700000000123456700}));
}

TEST(CacheKeys, FileVersionFollowsLinksAndClampsEarlyTimes) {
  testing::TempDir dir;
  write_file(dir / "a.wav", "12345");
  set_mtime(dir / "a.wav", 1'700'000'000, 123'456'789);
  fs::create_symlink(dir / "a.wav", dir / "link.wav");
  auto v = read_file_version(dir / "link.wav");
  ASSERT_TRUE(v.ok()) << v.error();
  // The five bytes of the target; the link's own size would be the length of the path it holds.
  EXPECT_EQ(v->size, 5u);
  EXPECT_EQ(v->mtime_ns, 1'700'000'000'123'456'789u);
  set_mtime(dir / "a.wav", -5);
  EXPECT_EQ(read_file_version(dir / "a.wav")->mtime_ns, 0u);
  auto missing = read_file_version(dir / "gone.wav");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST(ReadPeaksCache, AcceptsOnlyTheExactLengthWithTheMagic) {
  testing::TempDir dir;
  const std::string good = cache_bytes(ramp());
  std::string bad_magic = good;
  // Changes the magic but not the length, so only the magic check can refuse this case.
  bad_magic[3] = '2';
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"valid", good, true},
      {"2,003 bytes", good.substr(0, 2003), false},
      {"2,005 bytes", good + "x", false},
      {"other magic", bad_magic, false},
      {"magic only", std::string(kMagic), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    // The same name is rewritten for each case, so the content alone decides the outcome.
    write_file(dir / "x.bin", c.bytes);
    auto got = read_peaks_cache(dir / "x.bin");
    EXPECT_EQ(got.has_value(), c.valid) << c.what;
    if (got) {
      EXPECT_EQ(*got, ramp());
    }
  }
  EXPECT_FALSE(read_peaks_cache(dir / "missing.bin").has_value());
}

TEST(ReadPeaksCache, AHitMarksTheFileAsJustUsed) {
  testing::TempDir dir;
  write_file(dir / "x.bin", cache_bytes(ramp()));
  set_mtime(dir / "x.bin", 1'000'000'000);
  ASSERT_TRUE(read_peaks_cache(dir / "x.bin").has_value());
  // The time set above lies in 2001 and this bound in 2020, so the check holds for any current
  // clock without comparing exact times.
  EXPECT_GT(mtime_s(dir / "x.bin"), 1'600'000'000);

  write_file(dir / "short.bin", "PWF1");
  set_mtime(dir / "short.bin", 1'000'000'000);
  EXPECT_FALSE(read_peaks_cache(dir / "short.bin").has_value());
  EXPECT_EQ(mtime_s(dir / "short.bin"), 1'000'000'000);  // a miss touches nothing
}

TEST(StorePeaks, WritesTheCacheFileAndTheReference) {
  testing::TempDir dir;
  const fs::path folder = dir / "data" / "peaks";  // created with its parent
  // The budget is far above the 2,004 bytes stored, so the prune at the end of store_peaks deletes
  // nothing.
  ASSERT_TRUE(store_peaks(folder, "0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210",
                          ramp(), 52'428'800));
  EXPECT_EQ(read_file(folder / "0123456789abcdef0123456789abcdef.bin"), cache_bytes(ramp()));
  EXPECT_EQ(read_file(folder / "fedcba9876543210fedcba9876543210.ref"), "0123456789abcdef0123456789abcdef.bin");
  EXPECT_FALSE(fs::exists(folder / "0123456789abcdef0123456789abcdef.bin.tmp"));
}

// A regular file stands where a parent folder is needed, so create_directories reports an error
// and store_peaks returns before opening anything.
TEST(StorePeaks, AFolderThatCannotBeMadeStoresNothing) {
  testing::TempDir dir;
  write_file(dir / "plain", "a file where the folder would go");
  EXPECT_FALSE(store_peaks(dir / "plain" / "peaks", "v", "p", ramp(), 52'428'800));
}

// The temporary file is written in full and only the rename fails, which reaches the clean-up
// branch. That branch returns before the reference is written, hence no "p.ref" either.
TEST(StorePeaks, AFailedRenameLeavesNoTemporaryFile) {
  testing::TempDir dir;
  fs::create_directories(dir / "v.bin" / "inside");  // a non-empty folder cannot be replaced
  EXPECT_FALSE(store_peaks(dir.path(), "v", "p", ramp(), 52'428'800));
  EXPECT_FALSE(fs::exists(dir / "v.bin.tmp"));
  EXPECT_FALSE(fs::exists(dir / "p.ref"));
}

// All writers share one version and so one temporary name, truncating and renaming it under each
// other. Single stores may fail, so their results are ignored; what counts is what a reader can
// see under the final name.
TEST(StorePeaks, ConcurrentWritersNeverShowAValidFileWithMissingData) {
  testing::TempDir dir;
  const Peaks expected = ramp();
  const fs::path file = dir / "v.bin";
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!stop) {
      const std::string bytes = read_file(file);
      // A short file or a wrong magic is not counted, because read_peaks_cache would refuse it.
      // Only a file that passes both checks yet holds other data is bad.
      if (bytes.size() == kCacheFileSize && bytes.compare(0, 4, kMagic) == 0 && bytes != cache_bytes(expected)) {
        ++bad;
      }
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) store_peaks(dir.path(), "v", "p", expected, 52'428'800);
    });
  }
  // The writers are joined before `stop` is set, so the reader keeps looking during all 4,000
  // stores.
  for (auto& w : writers) w.join();
  stop = true;
  reader.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(read_file(file), cache_bytes(expected));
}

// A cache folder seeded with `.bin` files of chosen sizes and times.
class Prune : public ::testing::Test {
 protected:
  // The content is no valid cache file, which is fine here: pruning goes by name, size and time.
  // The time is set last because writing would replace it.
  void seed(const std::string& name, std::size_t size, std::int64_t seconds) {
    write_file(dir_ / name, std::string(size, 'x'));
    set_mtime(dir_ / name, seconds);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_.path())) out.push_back(e.path().filename().string());
    // Folder iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
  }
  testing::TempDir dir_;
};

// 600 + 400 is exactly 1,000, and pruning starts only above the budget.
TEST_F(Prune, NothingGoesAtExactlyTheBudget) {
  seed("a.bin", 600, 100);
  seed("b.bin", 400, 200);
  prune_peaks_cache(dir_.path(), 1000, dir_ / "b.bin");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.bin", "b.bin"}));
}

TEST_F(Prune, OldestGoFirstUntilWithinTheBudget) {
  seed("new.bin", 300, 400);
  seed("mid.bin", 300, 300);
  seed("old.bin", 300, 100);
  seed("older.bin", 300, 50);
  seed("kept.bin", 300, 10);           // the file just written: never deleted
  seed("x.bin.tmp", 5000, 1);          // temporary files are neither counted nor deleted
  seed("x.ref", 5000, 1);              // nor are references
  seed("tie-b.bin", 100, 200);
  seed("tie-a.bin", 100, 200);         // same time: the smaller path goes first
  // Total 1,700 bytes of .bin files; a budget of 1,001 must free 699 bytes.
  prune_peaks_cache(dir_.path(), 1001, dir_ / "kept.bin");
  // Deleting older.bin leaves 1,400 bytes, old.bin 1,100 and tie-a.bin 1,000, which is within
  // 1,001, so tie-b.bin stays although it is just as old.
  EXPECT_EQ(names(), (std::vector<std::string>{"kept.bin", "mid.bin", "new.bin", "tie-b.bin", "x.bin.tmp", "x.ref"}));
}

// The three files total 52,428,801 bytes. Deleting a.bin leaves 26,214,401, so b.bin survives.
TEST_F(Prune, OneByteOverTheBudgetDeletesTheOldest) {
  seed("a.bin", 52'428'800 / 2, 100);
  seed("b.bin", 52'428'800 / 2, 200);
  seed("c.bin", 1, 300);
  prune_peaks_cache(dir_.path(), 52'428'800, dir_ / "c.bin");
  EXPECT_EQ(names(), (std::vector<std::string>{"b.bin", "c.bin"}));
}

TEST_F(Prune, AFileThatCannotBeDeletedIsNotCountedAsFreed) {
  fs::create_directories(dir_ / "stuck.bin" / "inside");  // unlink fails on a folder
  // Set after "inside" is created, since adding an entry updates the folder's time. As the oldest
  // entry it is tried first.
  set_mtime(dir_ / "stuck.bin", 1);
  struct stat st {};
  ASSERT_EQ(::lstat((dir_ / "stuck.bin").c_str(), &st), 0);
  ASSERT_GT(st.st_size, 0);  // the folder counts against the budget at its own size
  // With a folder size of 4,096, say, the total is 14,106. The failed deletion leaves it there,
  // and deleting a.bin brings it to 9,106, within 10,010.
  seed("a.bin", 5000, 100);
  seed("b.bin", 5000, 200);
  seed("c.bin", 10, 300);
  // Had the failed deletion counted as freed, the prune would stop before "a.bin".
  prune_peaks_cache(dir_.path(), 10'010, dir_ / "c.bin");
  EXPECT_EQ(names(), (std::vector<std::string>{"b.bin", "c.bin", "stuck.bin"}));
}

// The link's own size is the length of its target path, so the total stays well under 1,000.
// Counted at the target's 100,000 bytes, link.bin would be deleted, being the only candidate
// besides the kept file.
TEST_F(Prune, ALinkCountsAtItsOwnSize) {
  seed("big.target", 100'000, 100);
  fs::create_symlink(dir_ / "big.target", dir_ / "link.bin");
  seed("a.bin", 10, 200);
  prune_peaks_cache(dir_.path(), 1000, dir_ / "a.bin");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.bin", "big.target", "link.bin"}));
}

// v.bin is valid throughout, so each refusal comes from the text of the reference or from the name
// it gives.
TEST(ReadByReference, FollowsTheTrimmedNameInsideTheFolder) {
  testing::TempDir dir;
  write_file(dir / "v.bin", cache_bytes(ramp()));
  struct Case {
    const char* what;
    std::string text;
    bool found;
  } cases[] = {
      {"plain", "v.bin", true},
      {"line break", "v.bin\n", true},
      {"Windows line break", "v.bin\r\n", true},
      {"Unicode spaces", "\u3000\u00a0v.bin\u2029", true},
      {"empty", "", false},
      {"another folder", "../v.bin", false},
      {"not UTF-8", "v.bin\xff", false},
      {"missing file", "w.bin", false},
  };
  for (const Case& c : cases) {
    write_file(dir / "p.ref", c.text);
    EXPECT_EQ(read_by_reference(dir.path(), "p").has_value(), c.found) << c.what;
  }
  // With no reference file at all the lookup also finds nothing, though v.bin is still there.
  fs::remove(dir / "p.ref");
  EXPECT_FALSE(read_by_reference(dir.path(), "p").has_value());
}

}  // namespace
}  // namespace tw::waveform
