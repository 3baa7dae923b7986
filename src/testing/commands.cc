/*
 * Lets tests call the asynchronous dispatcher as if it were a plain function, and records under
 * one mutex what commands send back.
 */
#include "testing/commands.h"

#include <future>

namespace tw::testing {

void RecordingHost::emit(std::string_view event, const Json& payload) {
  std::lock_guard lock(mu);
  events.push_back({std::string(event), payload});
}

void RecordingHost::send_channel(std::string_view window, std::uint32_t id, const Json& frame) {
  std::lock_guard lock(mu);
  frames.push_back({std::string(window), id, frame});
}

Result<Json> call_command(Dispatcher& dispatcher, std::string_view name, const Json& args, const CommandContext& ctx) {
  // The callback holds a reference to this local, so the function must not return before the
  // answer; get() sees to that by waiting, without a time limit.
  std::promise<Result<Json>> answer;
  dispatcher.handle(name, args, ctx, [&answer](Result<Json> r) { answer.set_value(std::move(r)); });
  return answer.get_future().get();
}

Result<std::string> call_command_text(Dispatcher& dispatcher, std::string_view name, const Json& args,
                                      const CommandContext& ctx) {
  std::promise<Result<std::string>> answer;
  dispatcher.handle_text(name, args, ctx, [&answer](Result<std::string> r) { answer.set_value(std::move(r)); });
  return answer.get_future().get();
}

}  // namespace tw::testing
