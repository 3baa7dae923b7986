/*
 * Runs the whole place scan over small folder trees and compares the index it returns, with paths
 * cut down to the part below the root. Audio, projects, archives and placeholders come back
 * sorted, so their expected lists are written in sorted order, while refused folders keep the
 * order in which the walk met them. Drive and permission failures come from FaultyFileSystem; its
 * faults are set before the scan starts, because reader threads may look them up while the walk
 * runs.
 */
#include "track_files/place_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/testing.h"
#include "track_files/test_fixtures.h"

namespace tw::track_files {
namespace {

namespace fs = std::filesystem;
using fixtures::make_tree;

// Cuts the root and one separator: with root "/t/p", "/t/p/a.wav" loses 5 characters and leaves
// "a.wav". The root must have no trailing separator, and an entry equal to the root would make
// substr throw.
std::vector<std::string> relative(const std::vector<FileEntry>& entries, const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.path.substr(root.string().size() + 1));
  return out;
}
std::vector<std::string> relative(const std::vector<std::string>& paths, const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& p : paths) out.push_back(p.substr(root.string().size() + 1));
  return out;
}

// deep(2, "a.wav") gives "d1/d2/a.wav", so the leaf lies in a folder at depth `levels`, the place
// itself being depth 0.
std::string deep(int levels, const std::string& leaf) {
  std::string p;
  for (int i = 1; i <= levels; ++i) p += "d" + std::to_string(i) + "/";
  return p + leaf;
}

struct PlaceCase {
  std::string name;
  std::vector<std::string> tree;
  std::vector<std::string> audio;
  std::vector<std::string> projects;
  std::vector<std::string> archives = {};
  std::vector<std::string> cloud = {};
};

TEST(PlaceScan, WhatEachKindOfFolderYields) {
  // In the depth case d10 is read at depth 10, where the walk stops adding subfolders, so d11 is
  // not entered; c.wav sorts first because "d9/c.wav" comes before "d9/d10/a.wav". In the p and q
  // case x.flp makes the walk drop the waiting p/Edits, while q has no project and its waiting
  // folders are entered.
  const PlaceCase cases[] = {
      {"a project keeps its recorded audio out",
       {"Song.als", "Audio/take1.wav", "Bounces/mix.wav"}, {"Bounces/mix.wav"}, {"Song.als"}},
      {"without the project the recorded audio is found",
       {"Audio/take1.wav", "Bounces/mix.wav"}, {"Audio/take1.wav", "Bounces/mix.wav"}, {}},
      {"a project folder is recorded and never entered",
       {"Beat.logicx/Resources/a.wav", "Beat.logicx/b.als"}, {}, {"Beat.logicx"}},
      {"skipped folders whatever their case",
       {"Backup/a.wav", "SAMPLES/b.wav", "Presets/c.wav", "User Library/d.wav", "ableton PROJECT info/e.wav",
        "Backups/f.wav", "Old backup/g.wav"},
       {"Backups/f.wav", "Old backup/g.wav"}, {}},
      {"project-only folders depend on their own folder's project",
       {"p/x.flp", "p/Edits/a.wav", "q/Edits/b.wav", "q/Freeze Files/c.wav"},
       {"q/Edits/b.wav", "q/Freeze Files/c.wav"}, {"p/x.flp"}},
      {"depth 10 is read, nothing below it",
       {deep(10, "song.als"), deep(10, "a.wav"), deep(10, "d11/b.wav"), deep(9, "c.wav")},
       {deep(9, "c.wav"), deep(10, "a.wav")}, {deep(10, "song.als")}},
      {"dot-named entries are skipped, placeholders taken",
       {".git/a.wav", ".hidden.wav", ".Take 3.wav.icloud", ".notes.txt.icloud"}, {}, {}, {}, {"Take 3.wav"}},
      {"archives by extension",
       {"stems.ZIP", "a.rar", "b.7z", "c.tar.gz", "d.mp4"}, {}, {}, {"a.rar", "b.7z", "stems.ZIP"}},
      {"a folder named like audio is a folder",
       {"live.wav/x.wav"}, {"live.wav/x.wav"}, {}},
      {"every project extension, files and folders alike",
       {"a.als", "b.FLP", "c.cpr", "d.npr", "e.rpp", "f.ptx", "g.song", "h.aup3", "i.logicx/", "j.reason",
        "k.ardour", "l.bwproject", "m.dawproject/"},
       {}, {"a.als", "b.FLP", "c.cpr", "d.npr", "e.rpp", "f.ptx", "g.song", "h.aup3", "i.logicx", "j.reason",
            "k.ardour", "l.bwproject", "m.dawproject"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    make_tree(dir.path(), c.tree);
    PlaceIndex index = scan_place(dir.path().string(), nullptr);
    EXPECT_EQ(index.root, dir.path().string());
    EXPECT_EQ(relative(index.audio, dir.path()), c.audio);
    EXPECT_EQ(relative(index.projects, dir.path()), c.projects);
    EXPECT_EQ(relative(index.archives, dir.path()), c.archives);
    EXPECT_EQ(relative(index.cloud, dir.path()), c.cloud);
    EXPECT_TRUE(index.unreadable.empty());
    EXPECT_FALSE(index.incomplete);
  }
}

TEST(PlaceScan, LinksMountsAndSpecialFilesAreNeverFollowedOrRead) {
  testing::TempDir outside;
  make_tree(outside.path(), {"far.wav", "folder/near.wav"});
  testing::TempDir dir;
  make_tree(dir.path(), {"real.wav"});
  fs::create_symlink(outside / "far.wav", dir / "link.wav");
  fs::create_directory_symlink(outside / "folder", dir / "linked folder");
  // The pipes carry an audio and an archive extension, so only their kind keeps them out of the
  // lists.
  ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "pipe.zip").c_str(), 0600), 0);

  PlaceIndex index = scan_place(dir.path().string(), nullptr);
  EXPECT_EQ(relative(index.audio, dir.path()), std::vector<std::string>{"real.wav"});
  EXPECT_TRUE(index.archives.empty());
}

TEST(PlaceScan, PlaceholderEntryFacts) {
  testing::TempDir dir;
  make_tree(dir.path(), {".Take 3.wav.icloud"});
  fixtures::set_mtime(dir / ".Take 3.wav.icloud", 1'650'000'000);
  int events = 0;
  PlaceIndex index = scan_place(dir.path().string(), [&](std::uint64_t) { ++events; });
  ASSERT_EQ(index.cloud.size(), 1u);
  EXPECT_EQ(index.cloud[0].path, (dir / "Take 3.wav").string());
  // make_tree wrote one byte into the placeholder, so 0 shows that its own size is not passed off
  // as the size of the real file. The time, however, is the placeholder's.
  EXPECT_EQ(index.cloud[0].size, 0u);
  EXPECT_EQ(index.cloud[0].mtime, 1'650'000'000u);
  EXPECT_TRUE(index.cloud[0].cloud);
  EXPECT_TRUE(index.audio.empty());
}

TEST(PlaceScan, ProgressEveryFiveHundredAudioFiles) {
  struct Case {
    int files;
    std::vector<std::uint64_t> events;
  } cases[] = {{499, {}}, {500, {500}}, {1234, {500, 1000}}};
  for (const auto& c : cases) {
    testing::TempDir dir;
    for (int i = 0; i < c.files; ++i) {
      // Seven folders share the files, at most 177 in each, so 500 is reached only if the count
      // runs on across folders. With 1234 files it passes 500 and 1000, and the last 234 send
      // nothing.
      testing::write_file(dir / ("f" + std::to_string(i % 7)) / ("t" + std::to_string(i) + ".wav"), "");
    }
    testing::write_file(dir / "not audio.txt", "");
    std::vector<std::uint64_t> events;
    PlaceIndex index = scan_place(dir.path().string(), [&](std::uint64_t n) { events.push_back(n); });
    EXPECT_EQ(index.audio.size(), static_cast<std::size_t>(c.files));
    EXPECT_EQ(events, c.events) << c.files << " files";
  }
}

TEST(PlaceScan, RefusedFoldersAreListedInTheOrderMetAndTheRestIsRead) {
  testing::TempDir dir;
  make_tree(dir.path(), {"A/a.wav", "Audio/b.wav", "ok/c.wav", "gone/d.wav"});
  fixtures::FaultyFileSystem faulty;
  // After a failed open the walk opens the place's own folder again. That still works here, so it
  // goes on, and the error code decides: EACCES lists the folder, ENOENT does not.
  faulty.refuse_open[(dir / "A").string()] = EACCES;
  faulty.refuse_open[(dir / "Audio").string()] = EACCES;
  faulty.refuse_open[(dir / "gone").string()] = ENOENT;  // vanished: no trace
  PlaceIndex index = scan_place(dir.path().string(), nullptr, faulty);
  EXPECT_EQ(relative(index.audio, dir.path()), std::vector<std::string>{"ok/c.wav"});
  // The waiting project-only folder is read before the ordinary ones.
  EXPECT_EQ(relative(index.unreadable, dir.path()), (std::vector<std::string>{"Audio", "A"}));
  EXPECT_FALSE(index.incomplete);
  EXPECT_FALSE(to_json(index).contains("cloud"));
  EXPECT_TRUE(to_json(index).contains("unreadable"));
}

TEST(PlaceScan, AFolderWhoseEntriesKeepFailingIsGivenUp) {
  for (int error : {EIO, EACCES}) {
    testing::TempDir dir;
    make_tree(dir.path(), {"sick/a.wav", "sick/b.wav", "sick/c.wav", "fine/d.wav"});
    fixtures::FaultyFileSystem faulty;
    faulty.broken[(dir / "sick").string()] = {1, error};
    PlaceIndex index = scan_place(dir.path().string(), nullptr, faulty);
    // The reader stops at the 16th failure in a row. Filing then counts the same failures from the
    // stored items without asking the folder again, so the number handed out stays exactly 16.
    EXPECT_EQ(faulty.failures_handed, kMaxEntryFailures);
    EXPECT_FALSE(index.incomplete);
    auto audio = relative(index.audio, dir.path());
    // Which file of sick came through depends on the system's listing order, so only the count and
    // the first sorted path are checked.
    ASSERT_EQ(audio.size(), 2u);  // fine/d.wav and the one entry of sick that came through
    EXPECT_EQ(audio.front(), "fine/d.wav");
    // Given up on for any reason, the folder is reported as unreadable.
    EXPECT_EQ(relative(index.unreadable, dir.path()), std::vector<std::string>{"sick"});
  }
}

TEST(PlaceScan, APlaceThatGoesAwayStopsTheWalkAndNamesWhereItStopped) {
  testing::TempDir dir;
  // The folders form a single chain, so no other folder can be read ahead when the drive goes. A
  // sibling of x could make the stopping point depend on thread timing.
  make_tree(dir.path(), {"top.wav", "x/y.wav", "x/z/deeper.wav"});
  fixtures::FaultyFileSystem faulty;
  // Reading x/z fails because the drive went away; from then on the place cannot be opened.
  faulty.gone_root = dir.path().string();
  // x itself still opens, because the fake tests its gone flag before setting it. So y.wav is
  // filed and z is put on the stack; opening z fails, the place cannot be reopened, and the walk
  // names z.
  faulty.gone_after_open = (dir / "x").string();
  faulty.refuse_open[(dir / "x/z").string()] = EIO;
  PlaceIndex index = scan_place(dir.path().string(), nullptr, faulty);
  ASSERT_TRUE(index.incomplete);
  EXPECT_EQ(*index.incomplete, (dir / "x/z").string());
  EXPECT_EQ(relative(index.audio, dir.path()), (std::vector<std::string>{"top.wav", "x/y.wav"}));
  EXPECT_EQ(to_json(index)["incomplete"], (dir / "x/z").string());
}

TEST(PlaceScan, JsonFormKeepsKeyOrderAndLeavesOutEmptyOptionalLists) {
  testing::TempDir dir;
  make_tree(dir.path(), {"a.wav", ".b.wav.icloud"});
  Json j = to_json(scan_place(dir.path().string(), nullptr));
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // The order is that of insertion; sorted keys would start with "archives". Projects and archives
  // stay even when empty, unlike unreadable and incomplete.
  EXPECT_EQ(keys, (std::vector<std::string>{"root", "audio", "projects", "archives", "cloud"}));
}

TEST(PlaceFolderCheck, RefusesWhatCannotBeListed) {
  testing::TempDir dir;
  testing::write_file(dir / "file.wav", "x");
  // In the last case a system call would stop at the NUL and see the existing folder, so the check
  // must refuse the path before opening it. The message is the same fixed text on whatever system
  // the test runs.
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {(dir / "missing").string(), "No such file or directory (os error 2)"},
      {(dir / "file.wav").string(), "Not a directory (os error 20)"},
      {"", "No such file or directory (os error 2)"},
      {dir.path().string() + std::string("\0x", 2), "strings passed to WinAPI cannot contain NULs"},
  };
  for (const auto& c : cases) {
    Status s = check_place_folder(c.path);
    ASSERT_FALSE(s.ok()) << c.path;
    EXPECT_EQ(s.error(), c.error);
  }
  EXPECT_TRUE(check_place_folder(dir.path().string()).ok());
}

}  // namespace
}  // namespace tw::track_files
