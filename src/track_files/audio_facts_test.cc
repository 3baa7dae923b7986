/*
 * Checks how audio lengths are rounded and found, which paths yield facts and which are admitted
 * as media, mostly on real files in temporary folders. Lengths are taken from generated WAVs and,
 * where an ffmpeg program can be run, from encoded sines that are then renamed or cut. Admission
 * is tested in its two steps, allow_media_body and then admit_media, with a scope that records
 * each request in place of the audio server.
 */
#include "track_files/audio_facts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "testing/testing.h"
#include "track_files/test_fixtures.h"

namespace tw::track_files {
namespace {

namespace fs = std::filesystem;

TEST(AudioDuration, RoundsWholeMillisecondsToTheNearestSecond) {
  // The 22'049-frame row tells dropping from rounding: 499.977 ms cut to 499 gives 0, while
  // rounding to 500 ms first would give 1.
  struct Case {
    std::uint32_t rate;
    std::uint32_t frames;
    std::uint64_t secs;
  } cases[] = {
      {8000, 1'435'992, 179},  // 179.499 s
      {8000, 1'436'000, 180},  // 179.5 s
      {10000, 24'999, 2},      // 2.4999 s
      {10000, 25'000, 3},      // 2.5 s
      {10000, 4'999, 0},       // 0.4999 s
      {44100, 22'049, 0},      // 0.49998 s: the fraction of a millisecond is dropped first
      {44100, 22'050, 1},      // 0.5 s
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    // Rate and frame count both go into the name, so each case writes a file of its own.
    auto path = dir / ("t" + std::to_string(c.rate) + "-" + std::to_string(c.frames) + ".wav");
    fixtures::write_wav(path, c.rate, c.frames);
    EXPECT_EQ(audio_duration_secs(path.string()), c.secs) << c.frames << " frames at " << c.rate;
  }
}

TEST(AudioDuration, MillisecondRounding) {
  // The last row guards against overflow: UINT64_MAX ends in 615 ms and so rounds up, but adding
  // 500 before dividing would wrap around to 499 and answer 0.
  struct Case {
    std::uint64_t ms, secs;
  } cases[] = {{0, 0}, {499, 0}, {500, 1}, {2499, 2}, {2500, 3}, {179'499, 179}, {179'500, 180},
               {UINT64_MAX, UINT64_MAX / 1000 + 1}};
  for (const auto& c : cases) EXPECT_EQ(seconds_from_millis(c.ms), c.secs) << c.ms;
}

TEST(AudioDuration, ZeroForAnythingThatIsNotReadableAudio) {
  testing::TempDir dir;
  testing::write_file(dir / "notes.mp3", "these are not the notes you are looking for");
  testing::write_file(dir / "broken.wav", "RIFF\x10\0\0\0WAVEfmt ");
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so code
  // that opened it without checking its type could hang the test.
  ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
  // The empty name joined to dir gives the folder itself, so the last case asks for the length of
  // a directory.
  for (const char* name : {"notes.mp3", "broken.wav", "pipe.wav", "missing.wav", ""}) {
    EXPECT_EQ(audio_duration_secs((dir / name).string()), 0u) << name;
  }
}

// Audio made by the ffmpeg program: `seconds` of a sine in the format `out`'s extension names.
bool encode_sine(const fs::path& out, int seconds) {
  // The shell sees the path inside single quotes, so spaces are fine but the path must not hold a
  // single quote. The -y flag overwrites an existing file instead of asking.
  const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=" +
                              std::to_string(seconds) + " -ac 2 -ar 44100 '" + out.string() + "'";
  return std::system(command.c_str()) == 0;
}

TEST(AudioDuration, AFileWhoseNameLiesOrWhoseEndIsMissingGetsTheLengthItHolds) {
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg program";
  testing::TempDir dir;
  for (const char* made : {"six.mp3", "six.flac", "six.wav"}) ASSERT_TRUE(encode_sine(dir / made, 6)) << made;
  // In these three copies the extension contradicts the content, so a length can be found only if
  // the bytes get a say.
  fs::copy_file(dir / "six.mp3", dir / "mp3.wav");
  fs::copy_file(dir / "six.flac", dir / "flac.mp3");
  fs::copy_file(dir / "six.flac", dir / "flac.wav");
  // Cut at half its bytes: the "data" chunk still declares six seconds.
  fs::copy_file(dir / "six.wav", dir / "cut.wav");
  // The half kept includes the whole header, so slightly less than three seconds of sound is left,
  // which still rounds to 3.
  fs::resize_file(dir / "cut.wav", fs::file_size(dir / "six.wav") / 2);
  fs::copy_file(dir / "cut.wav", dir / "cut.mp3");

  struct Case {
    const char* name;
    std::uint64_t secs;
  } cases[] = {
      {"six.mp3", 6}, {"mp3.wav", 6}, {"flac.mp3", 6}, {"flac.wav", 6}, {"cut.wav", 3}, {"cut.mp3", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(audio_duration_secs((dir / c.name).string()), c.secs) << c.name;
}

TEST(ReadAudio, OneEntryPerDescribablePathInTheGivenOrder) {
  testing::TempDir dir;
  // 16000 frames at 8000 Hz last 2 s. The size of 16044 expected below is a 44-byte header plus
  // one byte per frame.
  fixtures::write_wav(dir / "a.wav", 8000, 16000);
  testing::write_file(dir / "notes.mp3", "text");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
  fs::create_symlink(dir / "a.wav", dir / "link.wav");
  // The target is never created, so following this link finds no metadata, just as for a missing
  // file.
  fs::create_symlink(dir / "gone.wav", dir / "broken.wav");

  auto facts = read_audio_body({(dir / "a.wav").string(), (dir / "missing.wav").string(),
                                (dir / "notes.mp3").string(), (dir / "pipe.wav").string(),
                                (dir / "link.wav").string(), (dir / "broken.wav").string(),
                                (dir / "a.wav").string()});
  // Of seven paths, missing.wav and the dangling broken.wav drop out. The repeated a.wav is not
  // merged, so five entries remain.
  ASSERT_EQ(facts.size(), 5u);
  EXPECT_EQ(to_json(facts[0]).dump(),
            Json({{"path", (dir / "a.wav").string()}, {"size", 16044}, {"duration_secs", 2}, {"cloud", false}}).dump());
  EXPECT_EQ(facts[1].path, (dir / "notes.mp3").string());
  EXPECT_EQ(facts[1].size, 4u);
  EXPECT_EQ(facts[1].duration_secs, 0u);
  EXPECT_EQ(facts[2].path, (dir / "pipe.wav").string());
  EXPECT_EQ(facts[2].duration_secs, 0u);
  EXPECT_EQ(facts[3].path, (dir / "link.wav").string());
  EXPECT_EQ(facts[3].size, 16044u) << "links are followed";
  EXPECT_EQ(facts[3].duration_secs, 2u);
  EXPECT_EQ(facts[4].path, (dir / "a.wav").string());

  // A folder has metadata and therefore gets an entry, unlike a missing path, but its length is 0.
  auto folder = read_audio_entry((dir / "folder").string());
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->duration_secs, 0u);
  EXPECT_TRUE(read_audio_body({}).empty());
}

// Notes each request before deciding on it, so a refused path still shows up in the record and a
// test can tell "asked and refused" from "never asked".
class RecordingScope : public MediaScope {
 public:
  bool admit_folder(const std::string& path) override {
    admitted.push_back("folder " + path);
    return refuse != path;
  }
  bool admit_file(const std::string& path) override {
    admitted.push_back("file " + path);
    return refuse != path;
  }
  std::vector<std::string> admitted;
  // The one path, compared as exact text, for which both admit methods answer false.
  std::string refuse;
};

TEST(AllowMedia, AdmitsFoldersAndRegularAudioFilesAndCountsEachSuccess) {
  testing::TempDir dir;
  fs::create_directory(dir / "music");
  testing::write_file(dir / "a.MP3", "x");
  testing::write_file(dir / "a.mp4", "x");
  ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
  fs::create_directory_symlink(dir / "music", dir / "junction");
  fs::create_symlink(dir / "gone", dir / "broken");

  const std::string music = (dir / "music").string();
  RecordingScope scope;
  scope.refuse = (dir / "junction").string();
  // Four of the eight paths pass the filter: music twice, a.MP3 despite its capitals, and the link
  // to a folder. The others have the wrong extension, do not exist, or are neither a folder nor a
  // regular file.
  auto candidates = allow_media_body({music, music, (dir / "a.MP3").string(), (dir / "a.mp4").string(),
                                      (dir / "b.wav").string(), (dir / "pipe.wav").string(),
                                      (dir / "junction").string(), (dir / "broken").string()});
  // Four requests are made and the one for junction is refused, which leaves 3. The refusal does
  // not undo or stop the other admissions.
  EXPECT_EQ(admit_media(candidates, scope), 3);
  EXPECT_EQ(scope.admitted, (std::vector<std::string>{
                                "folder " + music, "folder " + music, "file " + (dir / "a.MP3").string(),
                                "folder " + (dir / "junction").string()}));
  EXPECT_EQ(admit_media(allow_media_body({}), scope), 0);
}

}  // namespace
}  // namespace tw::track_files
