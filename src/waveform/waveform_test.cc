/*
 * Tests waveform overviews from both ends: through the program's command, with its argument checks
 * and data folder, and through the cached function directly, with a cache folder of the test's
 * choosing. The audio is mostly a generated sine whose peak and RMS bytes are known in advance.
 * Cache behaviour is observed from outside, by comparing answers and by looking at the names,
 * contents and times of the files left on disk. Tests that need particular file times or
 * environment values set them explicitly.
 */
#include "waveform/waveform.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/command_set.h"
#include "lib/thread_pool.h"
#include "platform/paths.h"
#include "testing/commands.h"
#include "testing/testing.h"
#include "waveform/cache.h"
#include "waveform/test_audio.h"

namespace tw::waveform {
namespace {

namespace fs = std::filesystem;
namespace ta = test_audio;
using testing::read_file;
using testing::write_file;

// At 48,000 frames a second, 480 Hz repeats every 100 frames, so frame 25 of a cycle lands on the
// crest. The RMS is the amplitude over √2: amplitude 1.0 gives the bytes 255 and 180, amplitude
// 0.5 gives 128 and 90.
std::string sine_wav(double amplitude) { return ta::wav(ta::sine(400'000, 2, 48'000, 480, amplitude)); }

// Sets access and modification time alike, in whole seconds. A failed assertion here ends only
// this helper, not the test that called it.
void set_mtime(const fs::path& path, std::int64_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// If the file cannot be read, the zeroed record gives 0, which fails a check for a recent time.
std::int64_t mtime_s(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim.tv_sec;
}

// The audio file must exist, since its version is dereferenced unchecked. The name belongs to the
// file's present state, so take it after the last write or time change and before the file is
// moved.
std::string cache_name(const fs::path& audio) {
  return version_key(audio.string(), *read_file_version(audio)) + ".bin";
}

// Calls the program's `waveform_peaks` command as the interface would.
Result<Json> invoke_peaks(const Json& args) {
  // A new executor and dispatcher serve each call, so a repeated answer does not depend on an
  // earlier dispatcher. The executor is declared first and so outlives the dispatcher that was
  // given it.
  PoolExecutor executor;
  Dispatcher dispatcher(program_commands(), executor, nullptr);
  return testing::call_command(dispatcher, "waveform_peaks", args);
}

TEST(WaveformCommand, RunsOnTheBlockingPool) {
  const CommandTable table = program_commands();
  const Command* cmd = table.find("waveform_peaks");
  ASSERT_NE(cmd, nullptr);
  // A call may have to read and decode a file, so the command must be marked as blocking.
  EXPECT_EQ(cmd->mode, Mode::kBlocking);
}

TEST(WaveformCommand, AnswersCachesAndAnswersAgainWhenTheFileIsGone) {
  testing::TempDir music;
  const fs::path audio = music / "song.wav";
  write_file(audio, sine_wav(1.0));
  const fs::path cache = *platform::data_dir() / "peaks";
  const std::string bin = cache_name(audio);

  auto answer = invoke_peaks(Json{{"path", audio.string()}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  ASSERT_TRUE(answer->is_array());
  // 1,000 buckets with two bytes each.
  ASSERT_EQ(answer->size(), 2000u);
  // Element 1000 is the peak of bucket 500, in the middle of the song, and element 1001 is its
  // RMS.
  EXPECT_EQ((*answer)[1000], 255);
  EXPECT_EQ((*answer)[1001], 180);

  // The cache file is the magic and the answer, byte for byte; the reference names it.
  std::string expected(kMagic);
  for (const auto& v : *answer) expected.push_back(static_cast<char>(v.get<int>()));
  EXPECT_EQ(read_file(cache / bin), expected);
  EXPECT_EQ(read_file(cache / (path_key(audio.string()) + ".ref")), bin);

  // A hit answers the same and marks the cache file as just used.
  set_mtime(cache / bin, 1'000'000'000);
  auto again = invoke_peaks(Json{{"path", audio.string()}});
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, *answer);
  // The time was just set back to 1,000,000,000, so a value this high shows that the hit itself
  // renewed it.
  EXPECT_GT(mtime_s(cache / bin), 1'600'000'000);

  // With the file moved away, the answer comes through the reference file.
  fs::rename(audio, music / "moved.wav");
  // The version can no longer be read, which leaves the path's own key as the way to the stored
  // answer.
  auto offline = invoke_peaks(Json{{"path", audio.string()}});
  ASSERT_TRUE(offline.ok()) << offline.error();
  EXPECT_EQ(*offline, *answer);

  // Never computed: the system's description of the missing file.
  auto never = invoke_peaks(Json{{"path", (music / "never.wav").string()}});
  ASSERT_FALSE(never.ok());
  EXPECT_EQ(never.error(), "No such file or directory");

  // Once the cache file is pruned, the moved file has no answer either.
  fs::remove(cache / bin);
  auto pruned = invoke_peaks(Json{{"path", audio.string()}});
  ASSERT_FALSE(pruned.ok());
  // The reference file alone is not enough: it names a cache file that is gone, so the original
  // failure is reported.
  EXPECT_EQ(pruned.error(), "No such file or directory");
}

TEST(WaveformCommand, ARewrittenFileIsComputedAfreshUnderANewName) {
  testing::TempDir music;
  const fs::path audio = music / "song.wav";
  const fs::path cache = *platform::data_dir() / "peaks";
  write_file(audio, sine_wav(1.0));
  // Both sines have the same number of frames, so the two files are equally long. Times set 100
  // seconds apart keep the versions distinct however fast the test runs.
  set_mtime(audio, 1'600'000'000);
  const std::string first_bin = cache_name(audio);
  ASSERT_TRUE(invoke_peaks(Json{{"path", audio.string()}}).ok());

  write_file(audio, sine_wav(0.5));
  set_mtime(audio, 1'600'000'100);
  const std::string second_bin = cache_name(audio);
  ASSERT_NE(first_bin, second_bin);
  auto answer = invoke_peaks(Json{{"path", audio.string()}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ((*answer)[1000], 128);
  EXPECT_EQ((*answer)[1001], 90);
  EXPECT_TRUE(fs::exists(cache / first_bin));  // older versions stay until a prune
  // There is one reference per path, and it now names the newer version.
  EXPECT_EQ(read_file(cache / (path_key(audio.string()) + ".ref")), second_bin);
}

TEST(WaveformCommand, RefusesBadArguments) {
  auto missing = invoke_peaks(Json::object());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "invalid args `path` for command `waveform_peaks`: command waveform_peaks missing required key path");
  auto wrong = invoke_peaks(Json{{"path", 5}});
  ASSERT_FALSE(wrong.ok());
  // Only the start is fixed here; the rest of the sentence, about the wrong type, is left open.
  EXPECT_THAT(wrong.error(), ::testing::StartsWith("invalid args `path` for command `waveform_peaks`: "));
}

// Sets or clears environment variables for one test and puts the old values back.
class EnvScope {
 public:
  // The old value is saved before the change. A null `value` removes the variable.
  void set(const char* name, const char* value) {
    remember(name);
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvScope() {
    // Restores in reverse, so a name set twice ends at its first value: going from a to b to c
    // saves a, then b, and puts back b, then a.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  void remember(const char* name) {
    const char* old = std::getenv(name);
    // Copies the text, because a later change to the environment may invalidate the pointer. No
    // value stands for a variable that was not set, as distinct from an empty one.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(WaveformCommand, AnUnknownDataFolderRejectsWithItsFixedText) {
  testing::TempDir music;
  const fs::path audio = music / "song.wav";
  write_file(audio, sine_wav(1.0));
  // Declared after the temporary folder, so the environment is restored before that folder is
  // cleaned up.
  EnvScope env;
  env.set("XDG_DATA_HOME", nullptr);
  env.set("HOME", nullptr);
  auto answer = invoke_peaks(Json{{"path", audio.string()}});
  ASSERT_FALSE(answer.ok());
  // The audio file itself is readable, so the failure comes from having no data folder to work
  // with.
  EXPECT_EQ(answer.error(), "unknown path");
}

TEST(WaveformCommand, ADataFolderThatCannotBeMadeStillAnswers) {
  testing::TempDir music;
  const fs::path audio = music / "song.wav";
  write_file(audio, sine_wav(1.0));
  write_file(music / "blocker", "not a folder");
  EnvScope env;
  // A regular file stands where the data folder should be, so no folder can be created beneath it.
  env.set("XDG_DATA_HOME", (music / "blocker").c_str());
  auto answer = invoke_peaks(Json{{"path", audio.string()}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer->size(), 2000u);
  EXPECT_TRUE(fs::is_regular_file(music / "blocker"));  // nothing was stored under it
}

// Keeps the audio and the cache in one temporary folder. GoogleTest builds a new fixture for each
// test, so no test sees another's cache.
class PeaksCached : public ::testing::Test {
 protected:
  Result<Peaks> peaks_of(const std::string& name, const std::string& bytes) {
    write_file(dir_ / name, bytes);
    return waveform_peaks_cached(dir_ / "peaks", kCacheBudget, (dir_ / name).string());
  }
  testing::TempDir dir_;
};

TEST_F(PeaksCached, FailuresAreSentences) {
  // The Ogg bytes are given with their length, 6, because a plain C string would end at the NUL
  // after "OggS".
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"header.wav", ta::wav_header_only(2, 44100), "no sound in the file"},
      {"a.ogg", std::string("OggS\0\2", 6) + std::string(200, '\0'), "unsupported: ogg container"},
  };
  for (const Case& c : cases) {
    auto got = peaks_of(c.name, c.bytes);
    ASSERT_FALSE(got.ok()) << c.name;
    EXPECT_EQ(got.error(), c.error);
  }
  EXPECT_FALSE(fs::exists(dir_ / "peaks"));  // nothing was stored
}

TEST_F(PeaksCached, APathHoldingANulNamesNoFile) {
  // The system would read the text only up to the NUL, which names another file.
  write_file(dir_ / "song.wav", sine_wav(1.0));
  // The explicit length of 5 keeps the leading NUL, which would otherwise make the added text
  // empty.
  const std::string path = (dir_ / "song.wav").string() + std::string("\0.txt", 5);
  auto got = waveform_peaks_cached(dir_ / "peaks", kCacheBudget, path);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "Invalid argument");
  EXPECT_FALSE(fs::exists(dir_ / "peaks"));
}

TEST_F(PeaksCached, SilenceAnswersZeros) {
  auto got = peaks_of("quiet.wav", ta::wav(ta::silence(100'000, 2, 44100)));
  ASSERT_TRUE(got.ok()) << got.error();
  // Zeros are a valid overview: silence has samples, unlike the file with only a header, which is
  // refused.
  EXPECT_EQ(*got, Peaks{});
}

TEST_F(PeaksCached, ABrokenCacheFileIsIgnoredAndReplaced) {
  const fs::path audio = dir_ / "song.wav";
  write_file(audio, sine_wav(1.0));
  const fs::path bin = dir_ / "peaks" / cache_name(audio);
  // One byte short of the 4-byte magic plus 2,000 bytes of answer, so the size is wrong although
  // the beginning is right.
  write_file(bin, std::string(kMagic) + std::string(1999, '\0'));  // 2,003 bytes
  auto got = waveform_peaks_cached(dir_ / "peaks", kCacheBudget, audio.string());
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ((*got)[1000], 255);
  // The file was computed afresh and the full 2,004 bytes took the broken file's place under the
  // same name.
  EXPECT_EQ(fs::file_size(bin), kCacheFileSize);
}

TEST_F(PeaksCached, AnswersEvenWhenTheCacheFolderCannotBeMade) {
  const fs::path audio = dir_ / "song.wav";
  write_file(audio, sine_wav(1.0));
  write_file(dir_ / "blocked", "a file where the cache folder would go");
  auto got = waveform_peaks_cached(dir_ / "blocked" / "peaks", kCacheBudget, audio.string());
  ASSERT_TRUE(got.ok()) << got.error();
  // The right RMS shows that a real overview was computed although it could not be stored.
  EXPECT_EQ((*got)[1001], 180);
}

TEST_F(PeaksCached, TheNewFileSurvivesThePruneThatFollowsIt) {
  const fs::path audio = dir_ / "song.wav";
  write_file(audio, sine_wav(1.0));
  write_file(dir_ / "peaks" / "old.bin", std::string(3000, 'x'));
  // The new cache file takes 2,004 bytes, so it exceeds the budget of 100 by itself. The prune
  // must still spare it, or the result just computed would be lost at once.
  auto got = waveform_peaks_cached(dir_ / "peaks", 100, audio.string());  // a budget below one file
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_FALSE(fs::exists(dir_ / "peaks" / "old.bin"));
  EXPECT_TRUE(fs::exists(dir_ / "peaks" / cache_name(audio)));
}

}  // namespace
}  // namespace tw::waveform
