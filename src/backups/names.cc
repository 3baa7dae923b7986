/*
 * Writes and reads the names of catalogue copies and builds the tag of the computer that made
 * them. copy_name and parse_backup_name are counterparts, with '-' dividing the pieces.
 * device_slug takes the name from machine_name, reduces it with slug_from_name, and adds a suffix
 * kept in the backup preferences, so the tag stays the same between runs.
 */
#include "backups/names.h"

#include <glib.h>

#include <cstdlib>
#include <random>

#include "backups/prefs.h"
#include "platform/paths.h"

namespace tw::backups {
namespace {

// Unlike isalnum, doesn't depend on the locale.
bool is_ascii_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Latin letters for the lower-case Cyrillic letters а (U+0430) to я (U+044F), in order;
// ъ and ь are dropped (empty).
constexpr const char* kCyrillic[32] = {
    "a", "b",  "v",  "g",  "d",    "e", "zh", "z", "i", "y",  "k",  "l", "m",  "n",  "o",  "p",
    "r", "s",  "t",  "u",  "f",    "kh", "ts", "ch", "sh", "shch", "", "y", "", "e", "yu", "ya",
};

// The Latin form of one lower-case character, or none to keep the character as it is.
const char* transliterate(gunichar c) {
  // щ (U+0449) has index 0x19, or 25, which gives "shch". An empty entry drops the letter, while
  // nullptr from below keeps the character.
  if (c >= 0x0430 && c <= 0x044F) return kCyrillic[c - 0x0430];
  switch (c) {
    case 0x0451: return "e";   // ё
    case 0x0454: return "ye";  // є
    case 0x0456: return "i";   // і
    case 0x0457: return "yi";  // ї
    case 0x0491: return "g";   // ґ
    default: return nullptr;
  }
}

// Text that is valid UTF-8, with invalid bytes replaced by U+FFFD.
std::string valid_utf8(std::string_view text) {
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

// The text without Unicode white space at either end.
std::string trim_white_space(const std::string& utf8) {
  // The text must be valid UTF-8, as GLib's character steps don't check it. If it is all white
  // space, begin reaches end and the result is empty.
  const gchar* begin = utf8.c_str();
  const gchar* end = begin + utf8.size();
  while (begin < end && g_unichar_isspace(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    const gchar* last = g_utf8_prev_char(end);
    if (!g_unichar_isspace(g_utf8_get_char(last))) break;
    end = last;
  }
  return std::string(begin, end);
}

// Lower-cases beyond ASCII too, which the Cyrillic table needs.
std::string lower_case(const std::string& utf8) {
  gchar* lowered = g_utf8_strdown(utf8.c_str(), static_cast<gssize>(utf8.size()));
  std::string out(lowered);
  g_free(lowered);
  return out;
}

std::string random_suffix() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> draw(0, 0xFFFF);
  char text[8];
  // Padded with zeros, so 0x2a gives "002a" and is_stored_suffix accepts it on the next run.
  g_snprintf(text, sizeof text, "%04x", draw(device));
  return text;
}

bool is_stored_suffix(const std::optional<std::string>& machine) {
  if (!machine || machine->size() != 4) return false;
  for (char c : *machine) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

}  // namespace

// The device must hold no '-', since parse_backup_name ends it at the next dash. Tags from
// device_slug hold only letters, digits and a dot.
std::string copy_name(std::uint64_t when, std::string_view device,
                      std::optional<std::string_view> reason) {
  std::string name(kCopyPrefix);
  name += std::to_string(when);
  name += '-';
  name += device;
  if (reason) {
    name += '-';
    name += *reason;
  }
  name += kCopySuffix;
  return name;
}

std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so value can't wrap. At 1844674407370955161 a last digit of 5 is
    // the most that fits; with 6 the bound falls to 1844674407370955160 and the number is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

ParsedName parse_backup_name(std::string_view name) {
  ParsedName parsed;
  // 14 bytes of prefix and 3 of ending make 17, so the length computed below can't go under zero.
  if (name.size() < 17 || !name.starts_with(kCopyPrefix) || !name.ends_with(kCopySuffix)) {
    return parsed;
  }
  std::string_view middle =
      name.substr(kCopyPrefix.size(), name.size() - kCopyPrefix.size() - kCopySuffix.size());
  // "1700000000-studio.3f2a-before-import" splits at the first dash into the time and the rest,
  // whose first piece is the device. Without a dash the whole middle is read as the time.
  const auto dash = middle.find('-');
  parsed.when = parse_unsigned(middle.substr(0, dash));
  if (dash != std::string_view::npos) {
    std::string_view rest = middle.substr(dash + 1);
    std::string_view second = rest.substr(0, rest.find('-'));
    // In the older names the reason follows the time directly, so "before" here means there is no
    // device.
    if (second != "before") parsed.device = std::string(second);
  }
  return parsed;
}

bool is_valid_utf8(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// A name that passes may still lack a time, as "korlem-tracks-notes.db" does.
bool is_copy_file_name(std::string_view name) {
  return name.size() > 13 && name.starts_with(kCopyPrefix) && name.ends_with(kCopySuffix) &&
         is_valid_utf8(name);
}

std::string machine_name() {
  // A COMPUTERNAME that isn't valid UTF-8 is passed over, not repaired: the host name
  // names the computer better than a text of replacement characters.
  if (const char* env = std::getenv("COMPUTERNAME"); env && *env && is_valid_utf8(env)) return env;
  std::string host = trim_white_space(valid_utf8(platform::host_name()));
  if (!host.empty()) return host;
  return "This computer";
}

std::string slug_from_name(std::string_view machine) {
  // Lowered first, because the transliteration covers only lower-case letters.
  const std::string lowered = lower_case(valid_utf8(machine));
  std::string latin;
  for (const gchar* p = lowered.c_str(); *p; p = g_utf8_next_char(p)) {
    const gchar* next = g_utf8_next_char(p);
    if (const char* replacement = transliterate(g_utf8_get_char(p))) {
      latin += replacement;
    } else {
      latin.append(p, next);
    }
  }
  bool has_alnum = false;
  for (unsigned char c : latin) has_alnum = has_alnum || is_ascii_alnum(c);
  // Decided after transliteration, so a name of only ъ and ь, which turns into nothing, also
  // becomes "pc".
  const std::string base = has_alnum ? latin : "pc";

  std::string slug;
  for (unsigned char c : base) {
    // Counts only characters kept, so dashes and blanks don't use up the 12: "DESKTOP-7QK2M1"
    // gives "desktop7qk2m".
    if (slug.size() == 12) break;
    if (is_ascii_alnum(c)) slug += static_cast<char>(g_ascii_tolower(static_cast<char>(c)));
  }
  return slug;
}

std::string device_slug() {
  const std::string slug = slug_from_name(machine_name());
  // The whole preferences are loaded and saved again, so storing a new suffix keeps the chosen
  // folder.
  Prefs prefs = load_backup_prefs();
  std::optional<std::string> suffix;
  if (is_stored_suffix(prefs.machine)) {
    suffix = prefs.machine;
  } else {
    std::string drawn = random_suffix();
    prefs.machine = drawn;
    // A suffix that couldn't be saved is left out, since the next call would draw a different one
    // and the tag would change.
    if (save_backup_prefs(prefs)) suffix = drawn;
  }
  return suffix ? slug + "." + *suffix : slug;
}

}  // namespace tw::backups
