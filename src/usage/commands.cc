/*
 * Binds the usage service's functions to named commands and turns their results into JSON.
 * Handlers that take arguments read them in turn and return the first error before they call the
 * service, so a refused call changes nothing. The commands that change preferences answer with the
 * full preferences afterwards, while recording and sending answer null. Sending alone runs as a
 * task, because it waits on the network.
 */
#include "usage/commands.h"

#include "usage/send.h"
#include "usage/service.h"

namespace tw::usage {
namespace {

// An empty value becomes an explicit null, so the key is still present in the answer.
template <class T>
Json opt(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

Json prefs_json(const UsagePrefs& p) {
  Json out = Json::object();
  out["consent"] = opt(p.consent);
  out["asked_at"] = opt(p.asked_at);
  out["install_id"] = opt(p.install_id);
  out["last_sent"] = opt(p.last_sent);
  out["queued"] = p.queued;
  out["os"] = p.os;
  out["arch"] = p.arch;
  return out;
}

Json event_json(const QueuedEvent& e) {
  Json out = Json::object();
  out["day"] = e.day;
  out["name"] = e.name;
  out["props"] = Json::parse(e.props.dump());  // keys as stored: sorted by byte
  out["n"] = e.n;
  return out;
}

}  // namespace

void register_commands(CommandTable& table) {
  table.add("usage_prefs", Mode::kMain, [](const Args&) -> Result<Json> { return prefs_json(usage_prefs()); });

  table.add("usage_set_consent", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto on = a.get<bool>("on");
    if (!on) return Error{on.error()};
    // The outer result tells of an argument that could not be read; the optional inside it may be
    // empty, and is passed on as it is.
    auto id = a.optional<std::string>("installId");
    if (!id) return Error{id.error()};
    return prefs_json(usage_set_consent(*on, *id));
  });

  table.add("usage_new_id", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto id = a.get<std::string>("installId");
    if (!id) return Error{id.error()};
    return prefs_json(usage_new_id(*id));
  });

  table.add("usage_opened", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto version = a.get<std::string>("version");
    if (!version) return Error{version.error()};
    const UsageOpened o = usage_opened(*version);
    Json out = Json::object();
    out["days_used_7"] = o.days_used_7;
    out["updated_from"] = opt(o.updated_from);
    return out;
  });

  table.add("usage_record", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto name = a.get<std::string>("name");
    if (!name) return Error{name.error()};
    auto props = a.get<Json>("props");
    if (!props) return Error{props.error()};
    // Reading the argument as Json does not settle its shape, so an array is turned away here
    // before the properties are parsed.
    if (!props->is_object()) return invalid_args("props", a.command(), "invalid type: expected a map");
    usage_record(*name, Props::parse(props->dump()));
    return Json(nullptr);
  });

  table.add("usage_batch", Mode::kMain, [](const Args&) -> Result<Json> {
    Json out = Json::array();
    for (const QueuedEvent& e : usage_batch()) out.push_back(event_json(e));
    return out;
  });

  table.add("usage_send", Mode::kTask, [](const Args& a) -> Result<Json> {
    auto body = a.get<std::string>("body");
    if (!body) return Error{body.error()};
    auto count = a.get<std::int64_t>("count");
    if (!count) return Error{count.error()};
    // Checked before the cast, since -1 would become 18446744073709551615 and clear the whole
    // queue.
    if (*count < 0)
      return invalid_args("count", a.command(), "invalid value: integer `" + std::to_string(*count) + "`, expected u64");
    auto sent = usage_send(*body, static_cast<std::uint64_t>(*count));
    if (!sent) return Error{sent.error()};
    return Json(nullptr);
  });
}

}  // namespace tw::usage
