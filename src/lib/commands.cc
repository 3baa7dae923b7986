/*
 * Turns a request's JSON text into a call and its result into an answer. read_request parses under
 * a depth limit; the Dispatcher then sends names with the plugin prefix to a Facility, after a
 * permission check, and other names to the command table. A command reads its arguments through
 * Args and runs on the calling thread or through the Executor, as its mode says. Queued work holds
 * pointers to table entries, so the Dispatcher must outlive it. Failures travel as Result errors,
 * and a std::exception thrown by a table command becomes one too.
 */
#include "lib/commands.h"

#include <charconv>

namespace tw {
namespace {

// Describes a JSON value the way the argument errors name it.
std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case Json::value_t::string: return "string " + v.dump();
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

// The number 5 where a string is wanted gives: invalid type: integer `5`, expected a string. Args
// puts the key and the command in front.
std::string invalid_type(const Json& v, std::string_view expected) {
  return "invalid type: " + describe(v) + ", expected " + std::string(expected);
}

// There is no general body, so a type needs a specialisation below before Args can read it.
template <class T>
Result<T> convert(const Json& v);

template <>
Result<std::string> convert(const Json& v) {
  if (!v.is_string()) return fail(invalid_type(v, "a string"));
  return v.get<std::string>();
}
template <>
Result<bool> convert(const Json& v) {
  if (!v.is_boolean()) return fail(invalid_type(v, "a boolean"));
  return v.get<bool>();
}
template <>
Result<std::int64_t> convert(const Json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) {
      return fail("invalid value: integer `" + v.dump() + "`, expected i64");
    }
    return static_cast<std::int64_t>(u);
  }
  return fail(invalid_type(v, "i64"));
}
template <>
Result<double> convert(const Json& v) {
  // Integers pass too: 3 reads as 3.0.
  if (!v.is_number()) return fail(invalid_type(v, "f64"));
  return v.get<double>();
}
template <>
Result<std::vector<std::string>> convert(const Json& v) {
  if (!v.is_array()) return fail(invalid_type(v, "a sequence"));
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const auto& item : v) {
    // The failure describes the offending item, not the array: for ["a", 5] it names integer 5.
    if (!item.is_string()) return fail(invalid_type(item, "a string"));
    out.push_back(item.get<std::string>());
  }
  return out;
}
template <>
Result<std::vector<Json>> convert(const Json& v) {
  if (!v.is_array()) return fail(invalid_type(v, "a sequence"));
  return std::vector<Json>(v.begin(), v.end());
}
template <>
Result<Json> convert(const Json& v) {
  // Reached through get; optional turns null into none before it converts.
  if (v.is_null()) return fail("invalid type: null, expected any valid JSON value");
  return v;
}

// Runs a command, turning an escaped library exception into the request's error: a command
// must never take the main loop or a worker thread down with it.
Result<Json> run_guarded(const Command& cmd, const Json& args, const CommandContext& ctx) {
  // Args keeps references to args and ctx, so a command that needs them after it returns has to
  // copy them.
  Args a(cmd.name, args, ctx);
  try {
    return cmd.run(a);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

// The same for a command that answers JSON text.
Result<std::string> run_raw_guarded(const Command& cmd, const Json& args, const CommandContext& ctx) {
  Args a(cmd.name, args, ctx);
  try {
    auto r = cmd.run_raw(a);
    if (!r) return Error{r.error()};
    return std::move(r->text);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

// Lets code that answers values feed a text receiver. The value is serialised on the thread that
// answers; an error passes on as its bare sentence, without JSON quoting.
Reply text_reply(TextReply reply) {
  return [reply = std::move(reply)](Result<Json> r) {
    if (!r) {
      reply(Error{r.error()});
      return;
    }
    reply(to_json_text(*r));
  };
}

constexpr std::string_view kPluginPrefix = "plugin:";

}  // namespace

Error invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " +
              std::string(reason));
}

// The callback notes where the limit is passed and lets the reader go on, so a syntax error
// further along is still reported. The request object starts at depth 0, "args" at 1 and an
// argument's value at 2. That value may therefore fill depths 2 to 127, which is 126 levels; a
// container starting at 128 is left out.
Result<Request> read_request(std::string_view text) {
  using Event = Json::parse_event_t;
  std::string top_key;                 // the request's key whose value is being read
  std::optional<std::string> argument; // the key of "args" whose value is being read
  std::optional<std::string> deep_argument;
  bool deep_elsewhere = false;
  // Depths as the reader counts them: the request's keys are at 1, the keys of "args" at 2,
  // and a container starts at the number of containers around it.
  auto watch = [&](int depth, Event event, Json& parsed) {
    if (event == Event::key) {
      if (depth == 1) {
        top_key = parsed.get<std::string>();
        // Without this, a second "args" key holding a deep array would be blamed on the last
        // argument of the first.
        argument.reset();
      } else if (depth == 2 && top_key == "args") {
        // Keys further inside an argument sit deeper than 2 and leave this name alone, so the
        // blame falls on the argument itself.
        argument = parsed.get<std::string>();
      }
      return true;
    }
    if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxRequestDepth) {
      // Returning false leaves the container out; the reader goes on without building it.
      if (top_key == "args" && argument) {
        // The first argument found too deep is kept, as the answer names a single key.
        if (!deep_argument) deep_argument = argument;
      } else {
        deep_elsewhere = true;
      }
      return false;
    }
    return true;
  };
  Request request;
  try {
    request.value = Json::parse(text.begin(), text.end(), watch);
  } catch (const Json::exception& e) {
    return fail(e.what());
  }
  // This outranks a deep argument: when both occur, the whole request fails.
  if (deep_elsewhere) {
    return fail("the request nests deeper than " + std::to_string(kMaxRequestDepth) + " levels");
  }
  if (deep_argument) {
    // What was read of it stops at the limit: no command may see that cut value.
    if (auto args = request.value.find("args"); args != request.value.end() && args->is_object()) {
      args->erase(*deep_argument);
    }
    request.too_deep = std::move(deep_argument);
  }
  return request;
}

std::string to_json_text(const Json& value) {
  // The -1 gives compact output and false leaves non-ASCII characters as UTF-8. The replace
  // handler writes U+FFFD for a bad byte, where the default one would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- Facility ----

void Facility::handle_text(std::string_view command, const Json& args, const CommandContext& ctx,
                           TextReply reply) {
  handle(command, args, ctx, text_reply(std::move(reply)));
}

// ---- Channel ----

Channel::Channel(std::uint32_t id, std::string window, HostHandle* host)
    : id_(id), window_(std::move(window)), host_(host),
      next_(std::make_shared<std::atomic<std::uint64_t>>(0)) {}

// fetch_add returns the value before the increment, so the first frame is 0. Copies of a Channel
// share the counter behind next_, which keeps one numbering across them. With no host the index is
// used up and the frame dropped.
void Channel::send(const Json& message) {
  Json frame;
  frame["index"] = next_->fetch_add(1);
  frame["message"] = message;
  if (host_) host_->send_channel(window_, id_, frame);
}

// The closing frame takes an index of its own: after messages 0 and 1 it carries 2. Nothing here
// blocks a later send, so the caller must make this its last call.
void Channel::end() {
  Json frame;
  frame["index"] = next_->fetch_add(1);
  frame["end"] = true;
  if (host_) host_->send_channel(window_, id_, frame);
}

// ---- Args ----

Args::Args(std::string_view command, const Json& object, const CommandContext& ctx)
    : command_(command), object_(object), ctx_(ctx) {}

// The result points into the caller's JSON and lives no longer than it. Arguments that are not an
// object read as having no keys, so a required one is reported missing.
const Json* Args::find(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(std::string(key));
  return it == object_.end() ? nullptr : &*it;
}

Error Args::invalid(std::string_view key, std::string_view reason) const {
  return invalid_args(key, command_, reason);
}

// Absent and null fail differently: an absent key is reported missing here, while null is found
// and refused by convert as an invalid type.
template <class T>
Result<T> Args::get(std::string_view key) const {
  const Json* v = find(key);
  if (!v) {
    return invalid(key, "command " + command_ + " missing required key " + std::string(key));
  }
  auto r = convert<T>(*v);
  if (!r) return invalid(key, r.error());
  return r;
}

template <class T>
Result<std::optional<T>> Args::optional(std::string_view key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::optional<T>();
  auto r = convert<T>(*v);
  if (!r) return invalid(key, r.error());
  return std::optional<T>(std::move(r).value());
}

// "__CHANNEL__:7" gives a Channel with id 7. It keeps its own copy of the window label, but the
// host is a plain pointer that must outlive it.
Result<Channel> Args::channel(std::string_view key) const {
  auto text = get<std::string>(key);
  if (!text) return Error{text.error()};
  std::string_view s = *text;
  std::uint32_t id = 0;
  if (s.substr(0, kChannelPrefix.size()) != kChannelPrefix) {
    return invalid(key, "invalid value: string " + Json(*text).dump() + ", expected a Channel");
  }
  s.remove_prefix(kChannelPrefix.size());
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
  // ec catches missing digits and numbers above 4294967295; the ptr test catches trailing
  // characters, as in "7x".
  if (ec != std::errc() || ptr != s.data() + s.size()) {
    return invalid(key, "invalid value: string " + Json(*text).dump() + ", expected a Channel");
  }
  return Channel(id, ctx_.window, ctx_.host);
}

// The template bodies are in this source file, so other files can use just the types instantiated
// here. A new type needs a convert specialisation and its own lines in this list.
template Result<std::string> Args::get(std::string_view) const;
template Result<bool> Args::get(std::string_view) const;
template Result<std::int64_t> Args::get(std::string_view) const;
template Result<double> Args::get(std::string_view) const;
template Result<std::vector<std::string>> Args::get(std::string_view) const;
template Result<std::vector<Json>> Args::get(std::string_view) const;
template Result<Json> Args::get(std::string_view) const;
template Result<std::optional<std::string>> Args::optional(std::string_view) const;
template Result<std::optional<bool>> Args::optional(std::string_view) const;
template Result<std::optional<std::int64_t>> Args::optional(std::string_view) const;
template Result<std::optional<double>> Args::optional(std::string_view) const;
template Result<std::optional<std::vector<std::string>>> Args::optional(std::string_view) const;
template Result<std::optional<std::vector<Json>>> Args::optional(std::string_view) const;
template Result<std::optional<Json>> Args::optional(std::string_view) const;

// ---- CommandTable ----

void CommandTable::add(std::string name, Mode mode, Handler run) {
  // Copied first, because name itself is moved into the entry. An entry already under this name is
  // replaced.
  std::string key = name;
  commands_.insert_or_assign(std::move(key), Command{std::move(name), mode, std::move(run), nullptr});
}

void CommandTable::add_raw(std::string name, Mode mode, RawHandler run) {
  // Captures a copy of run, which is moved into the entry below. Json::parse throws on text that
  // is not JSON, and run_guarded turns that into the command's error.
  Handler parsed = [run](const Args& args) -> Result<Json> {
    auto r = run(args);
    if (!r) return Error{r.error()};
    return Json::parse(r->text);
  };
  std::string key = name;
  commands_.insert_or_assign(std::move(key),
                             Command{std::move(name), mode, std::move(parsed), std::move(run)});
}

// The pointer stays good while other names are added, as std::map does not move its nodes.
const Command* CommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : commands_) out.push_back(name);
  return out;
}

// ---- Dispatcher ----

Dispatcher::Dispatcher(CommandTable table, Executor& executor, PermissionCheck permits)
    : table_(std::move(table)), executor_(executor), permits_(std::move(permits)) {}

// The map has no lock, so add facilities before requests can arrive on other threads.
void Dispatcher::add_facility(std::string name, std::shared_ptr<Facility> facility) {
  facilities_.insert_or_assign(std::move(name), std::move(facility));
}

// Callers test the prefix first. "plugin:sql|execute" splits at the first bar into sql and
// execute; without a bar the whole rest is the facility and command is empty. command is a view
// into name and lives no longer than that text.
Facility* Dispatcher::route(std::string_view name, const CommandContext& ctx,
                            std::string_view& command,
                            const std::function<void(Error)>& refuse) const {
  std::string_view rest = name.substr(kPluginPrefix.size());
  auto bar = rest.find('|');
  std::string_view facility = rest.substr(0, bar);
  command = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  auto it = facilities_.find(facility);
  if (it == facilities_.end()) {
    refuse(fail("plugin " + std::string(facility) + " not found"));
    return nullptr;
  }
  // An empty permits_ refuses the call, so a Dispatcher built without a check reaches no facility.
  if (!permits_ || !permits_(ctx.window, facility, command)) {
    refuse(fail("Command " + std::string(name) + " not allowed by ACL"));
    return nullptr;
  }
  return it->second.get();
}

void Dispatcher::handle(std::string_view name, Json args, const CommandContext& ctx, Reply reply) {
  if (name.substr(0, kPluginPrefix.size()) == kPluginPrefix) {
    std::string_view command;
    // The refusal is sent inside route, before reply can be moved, and comes with null, so a
    // refused request is not answered a second time below.
    Facility* facility = route(name, ctx, command, [&](Error e) { reply(std::move(e)); });
    // args belongs to this call and is passed by reference: a facility that answers after
    // returning must copy what it needs.
    if (facility) facility->handle(command, args, ctx, std::move(reply));
    return;
  }

  const Command* cmd = table_.find(name);
  if (!cmd) {
    reply(fail("Command " + std::string(name) + " not found"));
    return;
  }
  if (cmd->mode == Mode::kMain) {
    reply(run_guarded(*cmd, args, ctx));
    return;
  }
  // The work may run after this call has returned, so it owns args, reply and a copy of ctx. cmd
  // stays a pointer into table_.
  auto work = [cmd, args = std::move(args), ctx, reply = std::move(reply)]() {
    reply(run_guarded(*cmd, args, ctx));
  };
  if (cmd->mode == Mode::kTask) {
    executor_.run_task(std::move(work));
  } else {
    executor_.run_blocking(std::move(work));
  }
}

void Dispatcher::handle_text(std::string_view name, Json args, const CommandContext& ctx,
                             TextReply reply) {
  if (name.substr(0, kPluginPrefix.size()) == kPluginPrefix) {
    std::string_view command;
    Facility* facility = route(name, ctx, command, [&](Error e) { reply(std::move(e)); });
    if (facility) facility->handle_text(command, args, ctx, std::move(reply));
    return;
  }
  const Command* cmd = table_.find(name);
  // Commands without run_raw and unknown names take the value path, which serialises the answer or
  // reports the name as not found.
  if (!cmd || !cmd->run_raw) {
    handle(name, std::move(args), ctx, text_reply(std::move(reply)));
    return;
  }
  if (cmd->mode == Mode::kMain) {
    reply(run_raw_guarded(*cmd, args, ctx));
    return;
  }
  auto work = [cmd, args = std::move(args), ctx, reply = std::move(reply)]() {
    reply(run_raw_guarded(*cmd, args, ctx));
  };
  if (cmd->mode == Mode::kTask) {
    executor_.run_task(std::move(work));
  } else {
    executor_.run_blocking(std::move(work));
  }
}

void Dispatcher::refuse_too_deep(std::string_view name, std::string_view key, const CommandContext& ctx,
                                 TextReply reply) const {
  std::string_view command = name;
  if (name.substr(0, kPluginPrefix.size()) == kPluginPrefix) {
    // route sets command to the part after the bar, so the sentence names execute and not the full
    // plugin name. The facility is just tested for null.
    if (!route(name, ctx, command, [&](Error e) { reply(std::move(e)); })) return;
  } else if (!table_.find(name)) {
    reply(fail("Command " + std::string(name) + " not found"));
    return;
  }
  reply(invalid_args(key, command, "nesting deeper than " + std::to_string(kMaxRequestDepth) +
                                       " levels of arrays and objects"));
}

}  // namespace tw
