#pragma once
// The update found by the last check and not yet installed: one process-wide slot, empty
// at start, written by the update check and taken by the install, guarded by its own lock.

#include <mutex>
#include <optional>
#include <utility>

#include "lib/json.h"

namespace tw {

class Pending {
 public:
  // Keeps `release` (the update service's release description), replacing any earlier one.
  void put(Json release) {
    std::lock_guard lock(mu_);
    release_ = std::move(release);
  }
  // Hands out the kept release and empties the slot.
  std::optional<Json> take() {
    std::lock_guard lock(mu_);
    return std::exchange(release_, std::nullopt);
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
