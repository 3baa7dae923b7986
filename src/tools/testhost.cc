// tunewell-testhost: the command layer over standard input and output, for the interface's
// tests. Each input line is one request,
//   {"id": N, "cmd": "...", "args": {...}, "window": "main"}
// and each answer one output line,
//   {"id": N, "ok": true, "value": ...}   or   {"id": N, "ok": false, "error": "..."}.
// Native events and channel frames arrive as their own lines:
//   {"kind": "event", "event": name, "payload": ...}
//   {"kind": "channel", "id": N, "frame": {...}}
// A relaunch request is announced as {"kind": "relaunch"} and ends the process.
//
// It runs the real dispatcher, the program's commands, the permission check and the sql
// facility over the real bridge with the catalogue's schema steps, on the program data
// folder that XDG_DATA_HOME names. Standard output carries the protocol alone: anything else
// written there (log lines included) is sent to standard error.

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "app/command_set.h"
#include "lib/commands.h"
#include "lib/json.h"
#include "lib/log.h"
#include "lib/permissions.h"
#include "lib/sql_bridge.h"
#include "lib/thread_pool.h"
#include "platform/paths.h"
#include "usage/send.h"

namespace tw {
namespace {

class Output {
 public:
  explicit Output(std::FILE* protocol) : out_(protocol) {}

  void line(const std::string& text) {
    std::lock_guard lock(mu_);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
  }

  void answer(const Json& id, const Result<std::string>& r) {
    std::string text = "{\"id\":" + to_json_text(id);
    if (r) {
      text += ",\"ok\":true,\"value\":" + *r + "}";
    } else {
      text += ",\"ok\":false,\"error\":" + to_json_text(Json(r.error())) + "}";
    }
    line(text);
  }

 private:
  std::mutex mu_;
  std::FILE* out_;
};

class StdioHost final : public HostHandle {
 public:
  explicit StdioHost(Output& out) : out_(out) {}

  void emit(std::string_view event, const Json& payload) override {
    out_.line(to_json_text(Json{{"kind", "event"}, {"event", event}, {"payload", payload}}));
  }

  void send_channel(std::string_view, std::uint32_t channel, const Json& frame) override {
    out_.line(to_json_text(Json{{"kind", "channel"}, {"id", channel}, {"frame", frame}}));
  }

  void relaunch() override {
    out_.line(R"({"kind":"relaunch"})");
    std::_Exit(0);
  }

 private:
  Output& out_;
};

// Counts requests that have not been answered yet, so the host can wait for them at the end
// of its input.
class Pending {
 public:
  void add() {
    std::lock_guard lock(mu_);
    ++count_;
  }
  void done() {
    std::lock_guard lock(mu_);
    if (--count_ == 0) cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return count_ == 0; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int count_ = 0;
};

int run() {
  // The protocol keeps the real standard output; file descriptor 1 becomes standard error.
  const int protocol_fd = ::dup(STDOUT_FILENO);
  if (protocol_fd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 2;
  std::FILE* protocol = ::fdopen(protocol_fd, "w");
  if (!protocol) return 2;
  Output out(protocol);

  if (auto logs = platform::log_dir()) log::init(*logs, /*to_stdout=*/false);

  // Usage reports never leave the machine: the interface's tests name a server of their own
  // (TUNEWELL_USAGE_SERVICE), else a loopback port where nothing listens.
  const char* service = std::getenv("TUNEWELL_USAGE_SERVICE");
  usage::set_service_address(service && *service ? service : "http://127.0.0.1:9");

  StdioHost host(out);
  SqlBridge& bridge = sql_bridge();
  bridge.bind_migrations(kCatalogUrl, schema_migrations());
  PoolExecutor executor;
  Dispatcher dispatcher(program_commands(), executor, permitted);
  dispatcher.add_facility("sql", make_sql_facility(bridge));
  Pending pending;

  std::string text;
  while (std::getline(std::cin, text)) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto read = read_request(text);
    if (!read) {
      out.answer(nullptr, fail("unreadable request: " + read.error()));
      continue;
    }
    Json& request = read->value;
    const Json id = request.is_object() && request.contains("id") ? request["id"] : Json(nullptr);
    if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
      out.answer(id, fail("a request needs \"cmd\" naming a command"));
      continue;
    }
    Json args = request.contains("args") ? std::move(request["args"]) : Json::object();
    CommandContext ctx;
    ctx.window = request.contains("window") && request["window"].is_string()
                     ? request["window"].get<std::string>()
                     : "main";
    ctx.host = &host;
    const std::string cmd = request["cmd"].get<std::string>();
    pending.add();
    auto reply = [&out, &pending, id](Result<std::string> r) {
      out.answer(id, r);
      pending.done();
    };
    if (read->too_deep) {
      dispatcher.refuse_too_deep(cmd, *read->too_deep, ctx, std::move(reply));
    } else {
      dispatcher.handle_text(cmd, std::move(args), ctx, std::move(reply));
    }
  }
  pending.wait();
  bridge.close();
  return 0;
}

}  // namespace
}  // namespace tw

int main() { return tw::run(); }
