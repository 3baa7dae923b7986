/*
 * Puts the fill functions behind named commands: each handler reads its arguments, calls one
 * function and turns the answer into JSON. A missing argument or a failed paste comes back as an
 * Error, while an absent target is a plain null.
 */
#include "fill/commands.h"

#include "fill/fill.h"

namespace tw::fill {

void register_commands(CommandTable& table) {
  table.add("fill_watch", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto on = a.get<bool>("on");
    if (!on) return Error{on.error()};
    fill_watch(*on);
    return Json(nullptr);
  });
  table.add("fill_target", Mode::kMain, [](const Args&) -> Result<Json> {
    auto name = fill_target();
    return name ? Json(*name) : Json(nullptr);
  });
  table.add("fill_status", Mode::kMain, [](const Args&) -> Result<Json> {
    const FillStatus status = fill_status();
    Json out = Json::object();
    out["trusted"] = status.trusted;
    out["supported"] = status.supported;
    return out;
  });
  // A paste sleeps while the target comes to the front, for 800 ms or a little more, which would
  // stall the main thread.
  table.add("fill_paste", Mode::kTask, [](const Args& a) -> Result<Json> {
    auto text = a.get<std::string>("text");
    if (!text) return Error{text.error()};
    auto name = fill_paste(*text);
    if (!name) return Error{name.error()};
    return Json(*name);
  });
  // After a paste the program that received it stays in front: nothing to do.
  table.add("fill_return", Mode::kMain, [](const Args&) -> Result<Json> { return Json(nullptr); });
}

}  // namespace tw::fill
