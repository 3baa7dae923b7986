#pragma once
// Calling program commands in tests the way the interface does: through a real Dispatcher,
// waiting for the answer, with a host that records what the commands send back.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/commands.h"
#include "lib/json.h"
#include "lib/result.h"

namespace tw::testing {

// A host that keeps the events and channel frames commands send it. Commands may send from
// other threads: read `events` and `frames` under `mu` while a command can still run.
class RecordingHost : public HostHandle {
 public:
  struct Frame {
    std::string window;
    std::uint32_t id;
    Json frame;
  };

  void emit(std::string_view event, const Json& payload) override;
  void send_channel(std::string_view window, std::uint32_t id, const Json& frame) override;
  void relaunch() override {}

  std::mutex mu;
  std::vector<std::pair<std::string, Json>> events;  // (event name, payload)
  std::vector<Frame> frames;
};

// Sends one request through `dispatcher` from `ctx.window` (with `ctx.host`) and waits for
// its answer, which a task or blocking command gives on another thread.
Result<Json> call_command(Dispatcher& dispatcher, std::string_view name, const Json& args,
                          const CommandContext& ctx = {});
// The same for the JSON text answer that the hosts send to the interface.
Result<std::string> call_command_text(Dispatcher& dispatcher, std::string_view name, const Json& args,
                                      const CommandContext& ctx = {});

}  // namespace tw::testing
