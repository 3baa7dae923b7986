/*
 * Turns usage requests into changes of one Stored record: load it, alter it in memory, save it,
 * and answer from the altered copy. The date and event rules are left to note_day_of_use and
 * record_usage_event, which work on the loaded record. The mutex behind state_lock is not
 * recursive, so a function here must not call another locking one while it holds the lock.
 */
#include "usage/service.h"

#include <sys/utsname.h>

namespace tw::usage {

std::string machine_arch() {
  utsname u{};
  if (uname(&u) != 0 || u.machine[0] == '\0') return "unknown";
  return u.machine;
}

UsagePrefs prefs_of(const Stored& s) {
  return {s.consent, s.asked_at, s.install_id, s.last_sent, static_cast<std::int64_t>(s.queue.size()), "linux",
          machine_arch()};
}

UsagePrefs usage_prefs() {
  std::lock_guard lock(state_lock());
  return prefs_of(load_usage());
}

UsagePrefs usage_set_consent(bool on, const std::optional<std::string>& install_id) {
  std::lock_guard lock(state_lock());
  Stored s = load_usage();
  s.consent = on;
  s.asked_at = today_string();
  if (on) {
    if (!s.install_id) s.install_id = install_id;
    s.queue.insert(s.queue.end(), s.pending.begin(), s.pending.end());
    s.pending.clear();
    // The pending events went in at the back, so trimming takes the front: 900 queued plus 200
    // pending make 1,100, and the first 100 go.
    if (s.queue.size() > kMaxQueue)
      s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(s.queue.size() - kMaxQueue));
  } else {
    s.install_id.reset();
    s.last_sent.reset();
    s.queue.clear();
    s.pending.clear();
  }
  save_usage(s);
  return prefs_of(s);
}

UsagePrefs usage_new_id(const std::string& install_id) {
  std::lock_guard lock(state_lock());
  Stored s = load_usage();
  // An unanswered consent is an empty optional, which doesn't equal true, so it too leaves the
  // file untouched.
  if (s.consent == true) {
    s.install_id = install_id;
    s.queue.clear();
    save_usage(s);
  }
  return prefs_of(s);
}

UsageOpened usage_opened_on(const std::string& version, const std::string& today) {
  std::lock_guard lock(state_lock());
  Stored s = load_usage();
  UsageOpened out;
  out.days_used_7 = note_day_of_use(s, today);
  // A first opening has no last_version and so reports no update. This must run before
  // last_version is overwritten below.
  if (s.last_version && *s.last_version != version) {
    out.updated_from = s.last_version;
    record_usage_event(s, today, "update_installed", Props::object());
  }
  s.last_version = version;
  save_usage(s);
  return out;
}

UsageOpened usage_opened(const std::string& version) { return usage_opened_on(version, today_string()); }

void usage_record(const std::string& name, const Props& props) {
  std::lock_guard lock(state_lock());
  Stored s = load_usage();
  record_usage_event(s, today_string(), name, props);
  save_usage(s);
}

std::vector<QueuedEvent> usage_batch() {
  std::lock_guard lock(state_lock());
  return load_usage().queue;
}

}  // namespace tw::usage
