/*
 * Tests the check of a catalog file, the comparison of a copy with its source, and the listing and
 * pruning of a folder of copies. The tests build small files in temporary folders, run a routine
 * and compare its answer or the names left behind. header_file forges just enough of an SQLite
 * header to pass or fail the check. Times come from the file names, so the order doesn't depend on
 * when a test writes its files; the one listed copy without a time gets a fixed modification time
 * instead.
 */
#include "backups/copies.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>
#include <set>

#include "backups/backup_fixture.h"
#include "backups/files.h"
#include "testing/testing.h"

namespace tw::backups {
namespace {

using tw::testing::TempDir;
using tw::testing::write_file;

// A file of `size` bytes that starts like an SQLite database with the given header values.
std::string header_file(std::size_t size, unsigned page_size_field, unsigned page_count) {
  // Zero-filled, so header fields not set below read as 0. The size must be at least 32, because
  // bytes up to offset 31 are written.
  std::string bytes(size, '\0');
  // The length is passed because the magic ends in a zero byte, where a plain literal would stop:
  // 15 characters and the zero make 16.
  const std::string magic("SQLite format 3\0", 16);
  std::copy(magic.begin(), magic.end(), bytes.begin());
  // SQLite stores its header numbers high byte first: 4096 (0x1000) becomes 0x10, 0x00. A page
  // size of 65536 doesn't fit two bytes, so the format writes it as 1.
  bytes[16] = static_cast<char>(page_size_field >> 8);
  bytes[17] = static_cast<char>(page_size_field & 0xff);
  bytes[28] = static_cast<char>(page_count >> 24);
  bytes[29] = static_cast<char>(page_count >> 16);
  bytes[30] = static_cast<char>(page_count >> 8);
  bytes[31] = static_cast<char>(page_count);
  return bytes;
}

// A set, because what pruning leaves is looked up by name and a directory is read in no particular
// order.
std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The order of the checks matters: 300 bytes of 'x' are both too short and not SQLite, and the
// answer is about the size. Two pages of 4096 need 8192 bytes, so a 4096-byte file counts as
// partial, while a page count of 0 leaves nothing to compare with.
TEST(CatalogFileCheck, AnswersTheFirstFailedTest) {
  TempDir dir;
  struct Case {
    std::string label;
    std::optional<std::string> bytes;  // none: no file at all
    // none: the file passes
    std::optional<std::string> problem;
  } cases[] = {
      {"missing", std::nullopt, "The file isn’t there any more."},
      {"empty", std::string(), "The file is empty — your cloud folder may have moved its contents off this disk."},
      {"300 bytes", std::string(300, 'x'), "Too small to be a catalog."},
      {"511 bytes", header_file(511, 4096, 0), "Too small to be a catalog."},
      {"not sqlite", std::string(4096, 'x'), "That isn’t a tunewell catalog."},
      {"magic without zero", std::string("SQLite format 3!") + std::string(4080, '\0'), "That isn’t a tunewell catalog."},
      {"page size 1000", header_file(4096, 1000, 1), "The file header is damaged."},
      {"page size 256", header_file(4096, 256, 1), "The file header is damaged."},
      {"page size 0", header_file(4096, 0, 1), "The file header is damaged."},
      {"page size 1 means 65536", header_file(65536, 1, 1), std::nullopt},
      {"page size 1, two pages, one here", header_file(65536, 1, 2),
       "Only part of the file is here — let your cloud folder finish downloading it."},
      {"two pages, one here", header_file(4096, 4096, 2),
       "Only part of the file is here — let your cloud folder finish downloading it."},
      {"page count 0 skips the size test", header_file(4096, 4096, 0), std::nullopt},
      {"512-byte pages", header_file(1024, 512, 2), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto path = dir / (c.label + ".db");
    if (c.bytes) write_file(path, *c.bytes);
    EXPECT_EQ(check_catalog_file(path), c.problem) << c.label;
  }
}

TEST(CatalogFileCheck, RealCatalogPassesAndVerifyComparesSizes) {
  TempDir dir;
  testing::make_catalog(dir / "catalog.db", {"One", "Two"});
  EXPECT_EQ(check_catalog_file(dir / "catalog.db"), std::nullopt);

  std::filesystem::copy_file(dir / "catalog.db", dir / "copy.db");
  EXPECT_EQ(verify_copy(dir / "catalog.db", dir / "copy.db"), std::nullopt);

  // Zeros added after the last page leave the header valid, so the copy passes the file check and
  // the 4096 extra bytes are what gets reported.
  write_file(dir / "bigger.db", tw::testing::read_file(dir / "catalog.db") + std::string(4096, '\0'));
  const auto size = std::filesystem::file_size(dir / "catalog.db");
  EXPECT_EQ(verify_copy(dir / "catalog.db", dir / "bigger.db"),
            "The copy is " + std::to_string(size + 4096) + " bytes, the catalog " + std::to_string(size) + ".");
  // Four bytes differ in size too, but the failed file check is reported first.
  write_file(dir / "small.db", "tiny");
  EXPECT_EQ(verify_copy(dir / "catalog.db", dir / "small.db"), "The copy is damaged: Too small to be a catalog.");
  // With the source missing, only the presence of a problem is tested, not its wording.
  EXPECT_TRUE(verify_copy(dir / "missing.db", dir / "copy.db").has_value());
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder.
class CopyFolderTest : public ::testing::Test {
 protected:
  // A copy with a valid header, so it lists as intact.
  void copy(const std::string& name, std::size_t size = 4096) {
    // The header declares one page of 4096 bytes. A larger size still lists as intact, because the
    // check only refuses files shorter than their declared pages.
    write_file(dir_ / name, header_file(size, 4096, 1));
  }
  TempDir dir_;
};

// Files are written out of time order and among names that must stay out of the list, so sorting
// and filtering are tested together.
TEST_F(CopyFolderTest, ListsCopiesNewestFirstWithTheirFields) {
  copy("korlem-tracks-1700000000-studio.3f2a.db");
  copy("korlem-tracks-1700000500-studio.3f2a-before-import.db", 8192);
  copy("korlem-tracks-1600000000.db");
  copy("korlem-tracks-1650000000-before-restore.db");
  write_file(dir_ / "korlem-tracks-1700000000-studio.3f2a.db-wal", "journal");
  // A damaged copy is still listed, with its 15 bytes as the size and intact false.
  write_file(dir_ / "korlem-tracks-1690000000-pc.db", "not a catalogue");
  // The catalogue's own name lacks the dash after "tracks", so it isn't taken for a copy.
  write_file(dir_ / "korlem-tracks.db", header_file(4096, 4096, 1));
  write_file(dir_ / "notes.txt", "x");
  std::filesystem::create_directories(dir_ / "korlem-tracks-1800000000-pc.db");  // a folder
  copy("korlem-tracks-notes.db");
  // This name holds no time, so the modification time stands in for it. Set to 1500000000, it puts
  // the file last.
  const struct utimbuf old_times{1500000000, 1500000000};
  ASSERT_EQ(utime((dir_ / "korlem-tracks-notes.db").c_str(), &old_times), 0);

  const auto entries = list_backup_dir(dir_.path(), kPlaceFolder);
  struct Expected {
    std::string name;
    std::uint64_t when;
    std::uint64_t size;
    std::string device;
    bool intact;
  } expected[] = {
      {"korlem-tracks-1700000500-studio.3f2a-before-import.db", 1700000500, 8192, "studio.3f2a", true},
      {"korlem-tracks-1700000000-studio.3f2a.db", 1700000000, 4096, "studio.3f2a", true},
      {"korlem-tracks-1690000000-pc.db", 1690000000, 15, "pc", false},
      {"korlem-tracks-1650000000-before-restore.db", 1650000000, 4096, "", true},
      {"korlem-tracks-1600000000.db", 1600000000, 4096, "", true},
      {"korlem-tracks-notes.db", 1500000000, 4096, "", true},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].path, (dir_ / expected[i].name).string());
    EXPECT_EQ(entries[i].when, expected[i].when) << entries[i].name;
    EXPECT_EQ(entries[i].size, expected[i].size) << entries[i].name;
    EXPECT_EQ(entries[i].place, "folder");
    EXPECT_EQ(entries[i].device, expected[i].device) << entries[i].name;
    EXPECT_EQ(entries[i].intact, expected[i].intact) << entries[i].name;
  }
  // A folder that doesn't exist gives an empty list, not an error.
  EXPECT_TRUE(list_backup_dir(dir_ / "missing", kPlaceLocal).empty());
}

// Equal times must not reorder copies. The expected order is read from the folder itself, since it
// depends on the file system.
TEST_F(CopyFolderTest, EqualTimesKeepTheFolderOrder) {
  copy("korlem-tracks-1700000000-a.db");
  copy("korlem-tracks-1700000000-b.db");
  copy("korlem-tracks-1700000000-c.db");
  std::vector<std::string> folder_order;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    folder_order.push_back(entry.path().filename().string());
  }
  std::vector<std::string> listed;
  for (const auto& entry : list_backup_dir(dir_.path(), kPlaceLocal)) listed.push_back(entry.name);
  EXPECT_EQ(listed, folder_order);
}

// The limit counts the word-named file as well: 20 copies and that file make 21, so the 6 oldest
// go.
TEST_F(CopyFolderTest, PruningKeepsTheNewest15InOneGroup) {
  struct Case {
    int copies;
    int deleted;
  } cases[] = {{13, 0}, {14, 0}, {15, 1}, {20, 6}};  // with the word-named file, 14 make 15
  for (const auto& c : cases) {
    // A new folder for each case, so copies left by one case don't count in the next.
    TempDir dir;
    for (int i = 0; i < c.copies; ++i) {
      // Mixed devices and reasons: the local folder is one group.
      const std::string name = "korlem-tracks-" + std::to_string(1700000000 + i) + (i % 2 ? "-a.db" : "-b-before-import.db");
      write_file(dir / name, "x");
      // Each copy has a journal beside it, which must be deleted or kept along with it.
      write_file(dir / (name + "-wal"), "j");
    }
    write_file(dir / "korlem-tracks-notes.db", "x");  // sorts after every digit: never deleted
    prune_backups(dir.path(), /*group_by_device=*/false);
    const auto left = names_in(dir.path());
    // Every kept copy counts twice, with its journal, and the word-named file once: for 20 copies,
    // 2 * (20 - 6) + 1 = 29.
    EXPECT_EQ(left.size(), static_cast<std::size_t>(2 * (c.copies - c.deleted) + 1)) << c.copies;
    for (int i = 0; i < c.copies; ++i) {
      const std::string name = "korlem-tracks-" + std::to_string(1700000000 + i) + (i % 2 ? "-a.db" : "-b-before-import.db");
      // Times grow with i, so the copies deleted are those with the lowest numbers.
      const bool kept = i >= c.deleted;
      EXPECT_EQ(left.count(name), kept ? 1u : 0u) << name;
      EXPECT_EQ(left.count(name + "-wal"), kept ? 1u : 0u) << name;
    }
    EXPECT_EQ(left.count("korlem-tracks-notes.db"), 1u);
  }
}

TEST_F(CopyFolderTest, SecondFolderIsPrunedPerDevice) {
  auto name = [](const std::string& device, int i) {
    return "korlem-tracks-" + std::to_string(1700000000 + i) + "-" + device + ".db";
  };
  for (int i = 0; i < 15; ++i) {
    write_file(dir_ / name("studio.3f2a", i), "x");
    write_file(dir_ / name("office.91bc", i), "x");
  }
  // These names have no device and form a group of their own. All are older than the device
  // copies, so one limit for the whole folder would have deleted every one of them.
  for (int i = 0; i < 16; ++i) write_file(dir_ / ("korlem-tracks-" + std::to_string(1600000000 + i) + ".db"), "x");
  prune_backups(dir_.path(), /*group_by_device=*/true);
  auto left = names_in(dir_.path());
  EXPECT_EQ(left.size(), 45u);  // two devices of 15, and the older unnamed group cut to 15
  EXPECT_EQ(left.count("korlem-tracks-1600000000.db"), 0u);

  // A sixteenth copy for one device pushes out that device's oldest, while the other device's
  // oldest stays.
  write_file(dir_ / name("studio.3f2a", 15), "x");
  prune_backups(dir_.path(), /*group_by_device=*/true);
  left = names_in(dir_.path());
  EXPECT_EQ(left.count(name("studio.3f2a", 0)), 0u);
  EXPECT_EQ(left.count(name("studio.3f2a", 15)), 1u);
  EXPECT_EQ(left.count(name("office.91bc", 0)), 1u);
  EXPECT_EQ(left.size(), 45u);
}

}  // namespace
}  // namespace tw::backups
