/*
 * Covers the name rules on plain strings first, then folder listing on a real temporary tree. The
 * ListFolder fixture builds one tree that mixes audio files with names and kinds the walk must
 * skip, and each test lists it afresh. Failures that are awkward to cause on a real disk come from
 * a file system wrapper passed in place of the default.
 */
#include "track_files/file_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/testing.h"
#include "track_files/test_fixtures.h"

namespace tw::track_files {
namespace {

namespace fs = std::filesystem;
using fixtures::make_tree;

// The near misses matter most: "x.aifc" shows that extensions match whole, "x.mp3.bak" that only
// the last one counts, and ".mp3" that a leading dot starts no extension.
TEST(AudioExtensions, NamesThatCountAsAudio) {
  struct Case {
    std::string name;
    bool audio;
  } cases[] = {
      {"Take 1.WAV", true}, {"x.Mp3", true},    {"a.flac", true},      {"b.AIFF", true},  {"c.aif", true},
      {"d.m4a", true},      {"e.ogg", true},    {"/m/sub/f.wav", true}, {"x.mp4", false}, {"x.aifc", false},
      {"x.mp3.bak", false}, {"x", false},       {".mp3", false},        {"song.", false}, {"wav", false},
      {"/m/x.wav/..", false}, {"x.w\xffv", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_audio_name(c.name), c.audio) << c.name;
}

TEST(AudioExtensions, ExtensionRules) {
  EXPECT_EQ(extension_of(".mp3"), std::nullopt);
  EXPECT_EQ(extension_of("song."), std::optional<std::string>(""));
  EXPECT_EQ(extension_of("a.B.WaV"), std::optional<std::string>("wav"));
  // The bytes C3 89 are a capital E with acute accent and C3 A9 the small one, so this takes the
  // GLib path instead of the ASCII loop.
  EXPECT_EQ(extension_of("a.\xC3\x89T"), std::optional<std::string>("\xC3\xA9t"));  // Unicode lower case
  EXPECT_EQ(extension_of("a.\xff"), std::nullopt);
}

// No files are created, since the target is worked out from the text. "/m/.mp3.icloud" has none
// because its inner name "mp3" has no dot, and ".iCloud" fails because the suffix is
// case-sensitive.
TEST(CloudPlaceholders, TargetsByNameAlone) {
  struct Case {
    std::string path;
    std::optional<std::string> target;
  } cases[] = {
      {".Take 3.wav.icloud", "Take 3.wav"},
      {"/m/.Mix.MP3.icloud", "/m/Mix.MP3"},
      {"/m/.notes.txt.icloud", std::nullopt},
      {"/m/.mp3.icloud", std::nullopt},
      {"/m/..icloud", std::nullopt},
      {"/m/.song.mp3.iCloud", std::nullopt},
      {"/m/song.mp3.icloud", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(icloud_placeholder_target(c.path), c.target) << c.path;
}

TEST(FileEntryJson, CloudKeyOnlyWhenTrue) {
  // Comparing the dumped text also pins the order of the keys.
  EXPECT_EQ(to_json(FileEntry{"/m/a.wav", 10, 20, false}).dump(), R"({"path":"/m/a.wav","size":10,"mtime":20})");
  EXPECT_EQ(to_json(FileEntry{"/m/a.wav", 0, 20, true}).dump(),
            R"({"path":"/m/a.wav","size":0,"mtime":20,"cloud":true})");
}

TEST(PathText, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(path_text("ok \xC3\xA9"), "ok \xC3\xA9");
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xff escape.
  EXPECT_EQ(path_text("a\xff" "b"), "a\xEF\xBF\xBD" "b");
  // After ED the second byte may be at most 9F, so A0 is refused and ED is replaced alone. A0 and
  // 80 cannot start a sequence, which makes three replacements.
  EXPECT_EQ(path_text("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // an encoded surrogate
  EXPECT_EQ(join_path("/m", "a.wav"), "/m/a.wav");
  EXPECT_EQ(join_path("/m/", "a.wav"), "/m/a.wav");
}

class ListFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    make_tree(dir.path(), {
        "B.wav", "a.wav", "c.WAV", "notes.txt", ".hidden.wav", "song.mp3", ".song.mp3.icloud",
        ".doc.pdf.icloud", ".mp3.icloud", "a b.wav", "a/x.wav", "sub/x.wav", "sub/deeper/y.wav",
        "live.wav/inner.wav", "live.wav/deeper.wav/z.wav", ".git/z.wav", "Project.als", "empty/",
    });
    // Both links lead to things that would be listed if they were followed, so a walk that follows
    // them adds extra paths.
    fs::create_symlink(dir / "a.wav", dir / "link.wav");
    fs::create_directory_symlink(dir / "sub", dir / "linkdir");
    ASSERT_EQ(mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
    // The content must be written before the time is set, because writing updates the modification
    // time.
    testing::write_file(dir / "song.mp3", "12345");
    fixtures::set_mtime(dir / "song.mp3", 1'700'000'000);
    fixtures::set_mtime(dir / ".song.mp3.icloud", 1'600'000'000);
    fixtures::set_mtime(dir / "c.WAV", -86'400);  // before 1970
  }

  std::string at(const std::string& rel) const { return (dir / rel).string(); }

  testing::TempDir dir;
};

// song.mp3 appears twice, once for the file and once for its placeholder. "sub/deeper/y.wav" lies
// too deep, and the FIFO, the links, the hidden names and the placeholders without an audio name
// leave no entry.
TEST_F(ListFolder, TheFolderAndOneLevelBelowSortedByBytes) {
  auto listed = list_folder_files(dir.path().string());
  ASSERT_TRUE(listed.ok()) << listed.error();
  std::vector<std::string> paths;
  for (const auto& e : *listed) paths.push_back(e.path);
  EXPECT_EQ(paths, (std::vector<std::string>{
                       at("B.wav"), at("a b.wav"), at("a.wav"), at("a/x.wav"), at("c.WAV"),
                       at("live.wav/inner.wav"), at("song.mp3"), at("song.mp3"), at("sub/x.wav"),
                   }));
}

TEST_F(ListFolder, EntriesCarrySizeTimeAndPlaceholderFacts) {
  auto listed = list_folder_files(dir.path().string());
  ASSERT_TRUE(listed.ok());
  std::vector<FileEntry> song;
  for (const auto& e : *listed) {
    if (e.path == at("song.mp3")) song.push_back(e);
    // The fixture dates this file one day before 1970, and entry_mtime turns the negative seconds
    // into 0 instead of letting them wrap to a huge unsigned value.
    if (e.path == at("c.WAV")) {
      EXPECT_EQ(e.mtime, 0u) << "a time before 1970";
    }
  }
  ASSERT_EQ(song.size(), 2u);
  // The real file and its placeholder share a path; which comes first is the listing's order.
  const FileEntry& real = song[0].cloud ? song[1] : song[0];
  // The two entries are told apart by their cloud flag, because the stable sort leaves them in
  // whatever order the directory gave.
  const FileEntry& cloud = song[0].cloud ? song[0] : song[1];
  EXPECT_EQ(real.size, 5u);
  EXPECT_EQ(real.mtime, 1'700'000'000u);
  EXPECT_FALSE(real.cloud);
  EXPECT_EQ(cloud.size, 0u);
  EXPECT_EQ(cloud.mtime, 1'600'000'000u);
  EXPECT_TRUE(cloud.cloud);
}

// join_path adds no second slash, so both spellings of the folder lead to equal entry paths.
TEST_F(ListFolder, TrailingSlashGivesTheSamePaths) {
  auto plain = list_folder_files(dir.path().string());
  auto slashed = list_folder_files(dir.path().string() + "/");
  ASSERT_TRUE(plain.ok() && slashed.ok());
  ASSERT_EQ(plain->size(), slashed->size());
  for (std::size_t i = 0; i < plain->size(); ++i) EXPECT_EQ((*plain)[i].path, (*slashed)[i].path);
}

TEST_F(ListFolder, FailuresNameTheFolderThatFailed) {
  auto missing = list_folder_files(at("nope"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), at("nope") + ": No such file or directory (os error 2)");

  // The folder is opened with O_DIRECTORY, so a regular file fails at once with this error.
  auto file = list_folder_files(at("notes.txt"));
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), at("notes.txt") + ": Not a directory (os error 20)");

  // The folder text is repeated as given, so an empty one leaves nothing before the colon.
  auto empty = list_folder_files("");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(), ": No such file or directory (os error 2)");

  fixtures::FaultyFileSystem faulty;
  // The error must name the subfolder that refused, not the folder the caller asked for.
  faulty.refuse_open[at("sub")] = EACCES;
  auto refused = list_folder_files(dir.path().string(), faulty);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), at("sub") + ": Permission denied (os error 13)");

  fixtures::FaultyFileSystem broken;
  broken.broken[dir.path().string()] = {2, EIO};
  auto cut = list_folder_files(dir.path().string(), broken);
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.error(), dir.path().string() + ": Input/output error (os error 5)");
}

TEST_F(ListFolder, ListFoldersKeysByPathAsGivenAndLeavesOutFailures) {
  fixtures::FaultyFileSystem faulty;
  faulty.refuse_open[at("sub")] = EACCES;
  // The five paths leave two keys: "empty" is given twice but is one key, "nope" does not exist,
  // and the top folder fails through "sub".
  auto listed = list_folders_body({at("empty"), at("nope"), dir.path().string(), at("live.wav"), at("empty")}, faulty);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_TRUE(listed.at(at("empty")).empty());
  // Here "live.wav" is itself the starting folder, so "deeper.wav" is one level below and gets
  // entered. From the top folder it was two levels down and stayed out.
  ASSERT_EQ(listed.at(at("live.wav")).size(), 2u);  // inner.wav and deeper.wav/z.wav
  EXPECT_EQ(listed.at(at("live.wav"))[0].path, at("live.wav/deeper.wav/z.wav"));
  EXPECT_EQ(listed.count(dir.path().string()), 0u) << "one unreadable subfolder fails the whole folder";
  EXPECT_TRUE(list_folders_body({}).empty());
}

TEST(ListFolderNames, UndecodableNamesAreShownWithReplacementCharacters) {
  testing::TempDir dir;
  // FF can never occur in UTF-8. The entry is found only if the raw name is used for the metadata
  // query, while the reported path shows the replacement character.
  testing::write_file(dir / "bad\xff.wav", "x");
  auto listed = list_folder_files(dir.path().string());
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].path, (dir / "bad\xEF\xBF\xBD.wav").string());
}

}  // namespace
}  // namespace tw::track_files
