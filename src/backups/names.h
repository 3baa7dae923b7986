#pragma once
// How a catalogue copy is named on disk, how a name is read back, and the device tag that
// tells which computer made a copy.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw::backups {

// The catalogue file in the program data folder, and the prefix and ending of every copy.
inline constexpr std::string_view kCatalogName = "korlem-tracks.db";
inline constexpr std::string_view kCopyPrefix = "korlem-tracks-";
inline constexpr std::string_view kCopySuffix = ".db";
// Beside a catalogue (or a copy) named N: its write-ahead journal N-wal and index N-shm.
inline constexpr std::string_view kJournalSuffix = "-wal";
inline constexpr std::string_view kShmSuffix = "-shm";

// Reasons a copy may carry in its name.
inline constexpr std::string_view kBeforeImport = "before-import";
inline constexpr std::string_view kBeforeRestore = "before-restore";
inline constexpr std::string_view kBeforeUpdate = "before-update";

// "korlem-tracks-{when}-{device}.db", or "korlem-tracks-{when}-{device}-{reason}.db".
std::string copy_name(std::uint64_t when, std::string_view device,
                      std::optional<std::string_view> reason = std::nullopt);

// The time and device read back from a copy's file name. Besides the current forms this
// reads the two older ones: "korlem-tracks-{when}.db" and "korlem-tracks-{when}-before….db",
// both without a device (the empty tag).
struct ParsedName {
  std::optional<std::uint64_t> when;
  std::string device;
};
ParsedName parse_backup_name(std::string_view name);

// A whole unsigned decimal number that fits 64 bits: digits only, one leading "+" allowed.
std::optional<std::uint64_t> parse_unsigned(std::string_view text);

bool is_valid_utf8(std::string_view text);

// Whether a folder entry name is one that listing and pruning consider: valid UTF-8, longer
// than 13 bytes, beginning "korlem-tracks-" and ending ".db" (exact, case-sensitive).
bool is_copy_file_name(std::string_view name);

// The computer's name: COMPUTERNAME when set, non-empty and valid UTF-8 (as it is, not
// trimmed); else the host name trimmed of white space; else "This computer". Never empty.
std::string machine_name();

// The slug part of a device tag for a machine name: lower-cased, Cyrillic transliterated,
// only ASCII letters and digits kept, at most 12; "pc" when none would remain.
std::string slug_from_name(std::string_view machine);

// This computer's device tag, "{slug}.{suffix}" (such as "studio.3f2a"). The four-digit
// hexadecimal suffix is drawn once and kept in backups.json; when it can't be stored the
// tag is the slug alone (and the next call draws again).
std::string device_slug();

}  // namespace tw::backups
