#pragma once
// The update found by the last check: one process-wide slot, empty at start, guarded by its
// own lock. A check that gets an answer replaces it (with the release, or with nothing); a
// failed check leaves it. The install copies the release out and leaves it in place, so a
// retry after a failure needs no new check.

#include <mutex>
#include <optional>
#include <utility>

#include "lib/json.h"

namespace tw {

class Pending {
 public:
  // Replaces the slot's content with `release` (the update's release record), or empties it.
  void set(std::optional<Json> release) {
    std::lock_guard lock(mu_);
    release_ = std::move(release);
  }
  // A copy of the kept release; the slot keeps it.
  std::optional<Json> copy() const {
    std::lock_guard lock(mu_);
    return release_;
  }
  bool empty() const {
    std::lock_guard lock(mu_);
    return !release_;
  }

 private:
  mutable std::mutex mu_;
  std::optional<Json> release_;
};

// The process-wide slot.
inline Pending& pending_update() {
  static Pending slot;
  return slot;
}

}  // namespace tw
