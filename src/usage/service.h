#pragma once
// The usage commands as plain functions: each is one whole read–change–write of the state
// file under `state_lock`, answered from the state in memory (so an answer can describe a
// change whose save failed; the save logs that).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "usage/state.h"

namespace tw::usage {

struct UsagePrefs {
  std::optional<bool> consent;
  std::optional<std::string> asked_at;
  std::optional<std::string> install_id;
  std::optional<std::uint64_t> last_sent;
  std::int64_t queued = 0;  // entries of the queue; pending ones are not counted
  std::string os;           // "linux"
  std::string arch;         // the machine as uname names it
};

struct UsageOpened {
  std::int64_t days_used_7 = 0;
  std::optional<std::string> updated_from;
};

// The machine's architecture from uname ("x86_64"), "unknown" when it can't be read.
std::string machine_arch();

UsagePrefs prefs_of(const Stored& state);

UsagePrefs usage_prefs();
// Turning on keeps a stored install number (else takes `install_id`) and moves pending into
// the queue (newest 1,000 kept); turning off forgets the number, the last send and both lists.
UsagePrefs usage_set_consent(bool on, const std::optional<std::string>& install_id);
// Only while consent is on: the new number and an empty queue.
UsagePrefs usage_new_id(const std::string& install_id);
UsageOpened usage_opened(const std::string& version);
void usage_record(const std::string& name, const Props& props);
std::vector<QueuedEvent> usage_batch();

// `today` given, for the rules that depend on the date.
UsageOpened usage_opened_on(const std::string& version, const std::string& today);

}  // namespace tw::usage
