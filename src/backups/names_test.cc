/*
 * Tests the names of copies, the device tag and the preferences file the tag's suffix is kept in.
 * The name tests are tables run through pure functions, with no files involved. The tag and
 * preferences tests work on backups.json under the fixture's data() folder and, for the tag, on
 * the COMPUTERNAME variable, which they set before asking for a name. Several compare the file's
 * exact text, so a change of JSON layout shows here.
 */
#include "backups/names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "backups/backup_fixture.h"
#include "backups/files.h"
#include "backups/prefs.h"
#include "platform/paths.h"
#include "testing/testing.h"

namespace tw::backups {
namespace {

using testing::BackupsTest;

// The rows cover a name with and without a reason, a tag without a suffix, and 0 as a valid time.
TEST(CopyNames, AreWrittenInTheCurrentForm) {
  struct Case {
    std::uint64_t when;
    std::string device;
    std::optional<std::string> reason;
    std::string name;
  } cases[] = {
      {1700000000, "studio.3f2a", std::nullopt, "korlem-tracks-1700000000-studio.3f2a.db"},
      {1700000000, "studio.3f2a", "before-restore", "korlem-tracks-1700000000-studio.3f2a-before-restore.db"},
      {0, "pc", "before-update", "korlem-tracks-0-pc-before-update.db"},
      {42, "studio", "before-import", "korlem-tracks-42-studio-before-import.db"},
  };
  for (const auto& c : cases) {
    std::optional<std::string_view> reason;
    if (c.reason) reason = *c.reason;
    EXPECT_EQ(copy_name(c.when, c.device, reason), c.name);
    // Every name written is read back with its time and device.
    ParsedName parsed = parse_backup_name(c.name);
    EXPECT_EQ(parsed.when, c.when) << c.name;
    EXPECT_EQ(parsed.device, c.device) << c.name;
  }
}

// In "korlem-tracks--5-pc.db" the dash after the prefix ends an empty time, so there is no time
// and "5" is read as the device. The two largest numbers sit on either side of the 64-bit limit:
// the first is UINT64_MAX, the second one more.
TEST(CopyNames, AreReadBackInEveryForm) {
  struct Case {
    std::string name;
    std::optional<std::uint64_t> when;
    std::string device;
  } cases[] = {
      {"korlem-tracks-1700000000-studio.3f2a.db", 1700000000, "studio.3f2a"},
      {"korlem-tracks-1700000000-studio.3f2a-before-import.db", 1700000000, "studio.3f2a"},
      // The two older forms: no device.
      {"korlem-tracks-1600000000.db", 1600000000, ""},
      {"korlem-tracks-1600000000-before-restore.db", 1600000000, ""},
      {"korlem-tracks-1600000000-before.db", 1600000000, ""},
      // A leading "+" is tolerated; blanks, signs and overflow are not numbers.
      {"korlem-tracks-+17-pc.db", 17, "pc"},
      {"korlem-tracks--5-pc.db", std::nullopt, "5"},
      {"korlem-tracks- 5-pc.db", std::nullopt, "pc"},
      {"korlem-tracks-18446744073709551615-pc.db", 18446744073709551615ull, "pc"},
      {"korlem-tracks-18446744073709551616-pc.db", std::nullopt, "pc"},
      // A word instead of a time: no time, but a second piece is still a device.
      {"korlem-tracks-notes.db", std::nullopt, ""},
      {"korlem-tracks-abc-studio.db", std::nullopt, "studio"},
      {"korlem-tracks-.db", std::nullopt, ""},
      // Not copy names at all.
      {"korlem-tracks.db", std::nullopt, ""},
      {"korlem-tracks-1700000000-pc.db-wal", std::nullopt, ""},
      {"Korlem-tracks-1700000000-pc.db", std::nullopt, ""},
      {"korlem-tracks-1.DB", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    ParsedName parsed = parse_backup_name(c.name);
    EXPECT_EQ(parsed.when, c.when) << c.name;
    EXPECT_EQ(parsed.device, c.device) << c.name;
  }
}

// The name that starts with a dot has the shape ReplacingWriter gives its temporary files, so a
// copy still being written isn't listed. The last row has a matching prefix and ending, and only
// its invalid UTF-8 byte rules it out.
TEST(CopyNames, ListingConsidersOnlyCopyNames) {
  struct Case {
    std::string name;
    bool listed;
  } cases[] = {
      {"korlem-tracks-1700000000-pc.db", true},
      {"korlem-tracks-notes.db", true},
      {"korlem-tracks-.db", true},
      {"korlem-tracks-1700000000-pc.db-wal", false},
      {"korlem-tracks.db", false},
      {".korlem-tracks-1700000000-pc.db.Ab12Cd", false},
      {"KORLEM-TRACKS-1700000000-pc.db", false},
      {std::string("korlem-tracks-17\xff-pc.db"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_copy_file_name(c.name), c.listed) << c.name;
}

// "Ünïcödé-Box" keeps only its plain letters, because accented Latin ones aren't transliterated.
// The Kelvin sign (U+212A) lower-cases to an ordinary k and so survives. "Єва ЇЖак Ґанок і" is cut
// at 12 letters, after "yevayizhakga".
TEST(DeviceTag, SlugOfMachineNames) {
  struct Case {
    std::string machine;
    std::string slug;
  } cases[] = {
      {"DESKTOP-7QK2M1", "desktop7qk2m"},
      {"Студия-ПК", "studiyapk"},
      {"This computer", "thiscomputer"},
      {"工作室电脑", "pc"},
      {"Пётр", "petr"},
      {"abcdefghijklmnopqrst", "abcdefghijkl"},
      {"Щука", "shchuka"},
      {"Объём", "obem"},
      {"Жёлудь Хаус", "zheludkhaus"},
      {"Єва ЇЖак Ґанок і", "yevayizhakga"},
      {"Цыц Чай Юла Яма Эра", "tsytschayyul"},
      {"---", "pc"},
      {"ъь", "pc"},
      {"studio 2", "studio2"},
      {"Ünïcödé-Box", "ncdbox"},
      {"KELVIN\u212A", "kelvink"},
  };
  for (const auto& c : cases) EXPECT_EQ(slug_from_name(c.machine), c.slug) << c.machine;
}

class DeviceTagTest : public BackupsTest {};

// machine_name answers the variable unchanged; only the tag is transliterated. Without the
// variable the answer depends on the computer running the test, so just its not being empty is
// tested.
TEST_F(DeviceTagTest, MachineNameComesFromComputerNameWhenSet) {
  setenv("COMPUTERNAME", "Студия-ПК", 1);
  EXPECT_EQ(machine_name(), "Студия-ПК");
  EXPECT_TRUE(std::regex_match(device_slug(), std::regex("studiyapk\\.[0-9a-f]{4}")));
  unsetenv("COMPUTERNAME");
  EXPECT_FALSE(machine_name().empty());
}

TEST_F(DeviceTagTest, MachineNameTakesComputerNameOnlyWhenItIsUsable) {
  // The host name as this machine reports it, trimmed the way the fallback trims it.
  std::string host = platform::host_name();
  // If the host name is all blanks, the first erase empties it; the second then starts at npos +
  // 1, which is 0, and does nothing.
  host.erase(0, host.find_first_not_of(" \t\n\r"));
  host.erase(host.find_last_not_of(" \t\n\r") + 1);
  const std::string fallback = host.empty() ? "This computer" : host;
  struct Case {
    const char* computer_name;  // nullptr: unset
    std::string expected;
  };
  const Case cases[] = {
      {"STUDIO-PC", "STUDIO-PC"},
      {"  Studio PC \t", "  Studio PC \t"},  // used as it is, not trimmed
      {"", fallback},                          // empty: passed over
      {"Studio\xff\xfe", fallback},            // not valid UTF-8: passed over, not repaired
      {nullptr, fallback},
  };
  for (const auto& c : cases) {
    // The environment belongs to the whole process, so each case sets or clears the variable
    // instead of relying on the case before.
    if (c.computer_name) {
      setenv("COMPUTERNAME", c.computer_name, 1);
    } else {
      unsetenv("COMPUTERNAME");
    }
    EXPECT_EQ(machine_name(), c.expected) << (c.computer_name ? c.computer_name : "(unset)");
  }
  unsetenv("COMPUTERNAME");
}

TEST_F(DeviceTagTest, SuffixIsDrawnOnceAndKeptInThePrefsFile) {
  setenv("COMPUTERNAME", "Studio", 1);
  const std::string tag = device_slug();
  ASSERT_TRUE(std::regex_match(tag, std::regex("studio\\.([0-9a-f]{4})")));
  // "studio." is 7 characters, so the suffix starts there.
  const std::string suffix = tag.substr(7);
  // The first call has created the file. No folder was chosen, so that key is written as null.
  EXPECT_EQ(tw::testing::read_file(data() / "backups.json"),
            "{\n  \"folder\": null,\n  \"machine\": \"" + suffix + "\"\n}");
  // The second call finds the stored suffix and draws no new one.
  EXPECT_EQ(device_slug(), tag);
  // The slug follows the machine name; the suffix stays.
  setenv("COMPUTERNAME", "Office", 1);
  EXPECT_EQ(device_slug(), "office." + suffix);
}

// "3F2A" shows that a stored suffix is used as it stands, capitals included, though drawn ones are
// lower-case. The rejected ones have the wrong length or a character that isn't hexadecimal.
TEST_F(DeviceTagTest, StoredSuffixIsUsedOnlyWhenItIsFourHexDigits) {
  setenv("COMPUTERNAME", "Studio", 1);
  struct Case {
    std::string stored;
    bool kept;
  } cases[] = {{"3F2A", true}, {"00ff", true}, {"abc", false}, {"abcde", false}, {"zz12", false}, {"", false}};
  for (const auto& c : cases) {
    // Overwrites what the case before left in the file, including a suffix it may have drawn.
    ASSERT_TRUE(save_backup_prefs(Prefs{"/media/usb", c.stored}));
    const std::string tag = device_slug();
    if (c.kept) {
      EXPECT_EQ(tag, "studio." + c.stored);
    } else {
      EXPECT_TRUE(std::regex_match(tag, std::regex("studio\\.[0-9a-f]{4}"))) << c.stored << " gave " << tag;
      // The fresh suffix replaces the bad one and the folder is kept.
      EXPECT_EQ(load_backup_prefs().machine, tag.substr(7));
      EXPECT_EQ(load_backup_prefs().folder, "/media/usb");
    }
  }
}

TEST_F(DeviceTagTest, SlugAloneWhenTheSuffixCannotBeStored) {
  setenv("COMPUTERNAME", "Studio", 1);
  // A file can't be renamed over a folder, so saving the preferences fails.
  std::filesystem::create_directories(data() / "backups.json");  // a folder where the file goes
  EXPECT_EQ(device_slug(), "studio");
  // Asked twice to show that a suffix that failed to save isn't remembered in memory either.
  EXPECT_EQ(device_slug(), "studio");
}

class PrefsTest : public BackupsTest {};

// Quotes and backslashes are escaped, while Cyrillic is written as plain UTF-8. Each text is then
// loaded again, so writing and reading are shown to agree.
TEST_F(PrefsTest, WrittenAsIndentedJsonWithBothKeys) {
  struct Case {
    Prefs prefs;
    std::string text;
  } cases[] = {
      {Prefs{}, "{\n  \"folder\": null,\n  \"machine\": null\n}"},
      {Prefs{"/media/usb/Tunewell backups", "3f2a"},
       "{\n  \"folder\": \"/media/usb/Tunewell backups\",\n  \"machine\": \"3f2a\"\n}"},
      {Prefs{"/home/me/\"quoted\"\\Облако", std::nullopt},
       "{\n  \"folder\": \"/home/me/\\\"quoted\\\"\\\\Облако\",\n  \"machine\": null\n}"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(save_backup_prefs(c.prefs));
    EXPECT_EQ(tw::testing::read_file(data() / "backups.json"), c.text);
    const Prefs back = load_backup_prefs();
    EXPECT_EQ(back.folder, c.prefs.folder);
    EXPECT_EQ(back.machine, c.prefs.machine);
  }
}

// One value of the wrong type discards the whole file: with a folder of 5, even the good machine
// "3f2a" is lost. A key that is absent or null only leaves its own field unset, and unknown keys
// are passed over.
TEST_F(PrefsTest, UnreadableFilesCountAsDefaults) {
  struct Case {
    std::string text;
    std::optional<std::string> folder;
    std::optional<std::string> machine;
  } cases[] = {
      {"", std::nullopt, std::nullopt},
      {"not json", std::nullopt, std::nullopt},
      {"[1, 2]", std::nullopt, std::nullopt},
      {"{\"folder\": 5, \"machine\": \"3f2a\"}", std::nullopt, std::nullopt},
      {"{\"folder\": \"/a\", \"machine\": true}", std::nullopt, std::nullopt},
      {"{\"folder\": \"/a\"}", "/a", std::nullopt},
      {"{\"machine\": \"3f2a\", \"extra\": [1], \"folder\": null}", std::nullopt, "3f2a"},
  };
  for (const auto& c : cases) {
    // Written directly, because save_backup_prefs couldn't produce these texts.
    tw::testing::write_file(data() / "backups.json", c.text);
    const Prefs prefs = load_backup_prefs();
    EXPECT_EQ(prefs.folder, c.folder) << c.text;
    EXPECT_EQ(prefs.machine, c.machine) << c.text;
  }
  // A missing file gives defaults as well, as on a first run.
  std::filesystem::remove(data() / "backups.json");
  EXPECT_FALSE(load_backup_prefs().folder.has_value());
}

}  // namespace
}  // namespace tw::backups
