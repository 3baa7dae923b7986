#pragma once
// The command layer: the interface names a command and sends a JSON object of arguments;
// the answer is a JSON value or one plain sentence. Program commands live in a
// CommandTable; host facilities ("plugin:sql|execute", "plugin:window|minimize", ...) are
// Facility objects checked against the permission list by the calling window's label.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"
#include "lib/result.h"

namespace tw {

enum class Mode {
  kMain,      // runs on the main thread; the request is answered when it returns
  kTask,      // runs on a worker of the task runtime
  kBlocking,  // runs on the pool for blocking work (file system walks, audio reading)
};

// What a command may ask of the running host. The desktop host and the stdio test host
// each implement it; every method may be called from any thread.
class HostHandle {
 public:
  virtual ~HostHandle() = default;
  // Sends a native event ("volumes-changed", ...) with its payload to every window.
  virtual void emit(std::string_view event, const Json& payload) = 0;
  // Sends one frame of a command's Channel to the window that made the request.
  virtual void send_channel(std::string_view window, std::uint32_t channel, const Json& frame) = 0;
  // Ends this process and starts the program anew. Never returns in the real program.
  virtual void relaunch() = 0;
};

struct CommandContext {
  std::string window = "main";  // label of the window that sent the request
  HostHandle* host = nullptr;
};

// A stream of messages back to the caller of a command. Frames carry consecutive indexes
// from 0: {"index": n, "message": m} and, last, {"index": n, "end": true}.
class Channel {
 public:
  Channel(std::uint32_t id, std::string window, HostHandle* host);
  std::uint32_t id() const { return id_; }
  void send(const Json& message);
  void end();

 private:
  std::uint32_t id_;
  std::string window_;
  HostHandle* host_;
  std::shared_ptr<std::atomic<std::uint64_t>> next_;
};

inline constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

// Reads a command's arguments. Every failure carries the layer's exact sentence:
// "invalid args `{key}` for command `{command}`: {reason}".
class Args {
 public:
  Args(std::string_view command, const Json& object, const CommandContext& ctx);

  // A required argument. Types: std::string, bool, std::int64_t, double,
  // std::vector<std::string>, std::vector<Json> (any array), Json (any value but null).
  template <class T>
  Result<T> get(std::string_view key) const;
  // An optional argument: absent or null reads as none.
  template <class T>
  Result<std::optional<T>> optional(std::string_view key) const;
  // A Channel argument ("__CHANNEL__:N").
  Result<Channel> channel(std::string_view key) const;

  const std::string& command() const { return command_; }
  const CommandContext& context() const { return ctx_; }

 private:
  Error invalid(std::string_view key, std::string_view reason) const;
  const Json* find(std::string_view key) const;

  std::string command_;
  const Json& object_;
  const CommandContext& ctx_;
};

// The layer's sentence for an argument that cannot be read:
// "invalid args `{key}` for command `{command}`: {reason}".
Error invalid_args(std::string_view key, std::string_view command, std::string_view reason);

// Arrays and objects may nest this deep in a request, the request object itself counted.
// Copying, writing or freeing a JSON tree recurses once per level, so deeper values are
// refused while the text is read, before any tree of them exists.
inline constexpr int kMaxRequestDepth = 128;

// A request read from its JSON text by a host.
struct Request {
  Json value;
  // Set when the value of this argument (a key of "args") nests deeper than a request may;
  // it is left out of value["args"]. Answer with Dispatcher::refuse_too_deep.
  std::optional<std::string> too_deep;
};

// Reads the JSON text of a request. Fails with the JSON reader's message when the text is not
// JSON, and when arrays and objects nest too deep anywhere but inside one argument's value.
// Keeps memory and stack bounded whatever the depth of the text.
Result<Request> read_request(std::string_view text);

using Handler = std::function<Result<Json>(const Args&)>;

// An answer a command has already written as JSON text (one value, valid UTF-8), for answers
// too large to hold as a JSON tree. The text path sends it as it is.
struct RawJson {
  std::string text;
};
using RawHandler = std::function<Result<RawJson>(const Args&)>;

struct Command {
  std::string name;
  Mode mode;
  Handler run;          // every command: a JSON value (parsed from run_raw's text when it is set)
  RawHandler run_raw;   // set for commands that answer JSON text
};

class CommandTable {
 public:
  void add(std::string name, Mode mode, Handler run);
  // A command that answers JSON text: Dispatcher::handle_text passes the text on unchanged,
  // and `run` (Dispatcher::handle) answers the value it parses to.
  void add_raw(std::string name, Mode mode, RawHandler run);
  // Exact, case-sensitive match.
  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

using Reply = std::function<void(Result<Json>)>;
// An answer already serialised as JSON text: what a host puts on the wire. Large answers
// (select rows) are written straight to text without building a JSON tree first.
using TextReply = std::function<void(Result<std::string>)>;

// Serialises an answer for the wire; text that is not valid UTF-8 is replaced, never thrown on.
std::string to_json_text(const Json& value);

// A host facility reached as "plugin:{facility}|{command}".
class Facility {
 public:
  virtual ~Facility() = default;
  // Runs `command` and answers through `reply` exactly once, on any thread.
  virtual void handle(std::string_view command, const Json& args, const CommandContext& ctx,
                      Reply reply) = 0;
  // The same, answering JSON text. The default serialises what handle() answers; a facility
  // with large answers overrides it to skip the tree.
  virtual void handle_text(std::string_view command, const Json& args, const CommandContext& ctx,
                           TextReply reply);
};

// Runs task and blocking commands off the main thread.
class Executor {
 public:
  virtual ~Executor() = default;
  virtual void run_task(std::function<void()> work) = 0;
  virtual void run_blocking(std::function<void()> work) = 0;
};

// Whether `window` may call `command` of `facility`.
using PermissionCheck =
    std::function<bool(std::string_view window, std::string_view facility, std::string_view command)>;

class Dispatcher {
 public:
  Dispatcher(CommandTable table, Executor& executor, PermissionCheck permits);

  void add_facility(std::string name, std::shared_ptr<Facility> facility);

  // Handles one request from `ctx.window`. Main-mode commands run before this returns;
  // `reply` is called exactly once, possibly on another thread. Commands that run elsewhere
  // take `args` along: hosts move them in rather than copy.
  void handle(std::string_view name, Json args, const CommandContext& ctx, Reply reply);
  // The same, answering JSON text: the form both hosts send to the interface.
  void handle_text(std::string_view name, Json args, const CommandContext& ctx, TextReply reply);
  // Answers a request whose argument `key` nests too deep (Request::too_deep) as any other
  // unreadable argument of `name` is answered, running nothing; an unknown name or a facility
  // call the window may not make keeps its own refusal.
  void refuse_too_deep(std::string_view name, std::string_view key, const CommandContext& ctx,
                       TextReply reply) const;

  const CommandTable& table() const { return table_; }

 private:
  // For a "plugin:" name: the facility and its command when it exists and the window is
  // permitted; otherwise answers the refusal through `refuse` and gives null.
  Facility* route(std::string_view name, const CommandContext& ctx, std::string_view& command,
                  const std::function<void(Error)>& refuse) const;

  CommandTable table_;
  Executor& executor_;
  PermissionCheck permits_;
  std::map<std::string, std::shared_ptr<Facility>, std::less<>> facilities_;
};

}  // namespace tw
