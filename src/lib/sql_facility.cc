// The "sql" facility: the interface's load, execute, select and close requests, read from
// their arguments and handed to the bridge. Loads and closes wait on files and on the
// schema steps, so they run on a thread of the facility's own, never on the caller's.

#include "lib/sql_bridge.h"
#include "lib/thread_pool.h"

namespace tw {
namespace {

struct Query {
  std::string db;
  std::string query;
  Json values;
  RowForm form = RowForm::records;
};

// Reads `db`, `query` and `values` in that order, with the command layer's argument texts.
Result<Query> read_query(std::string_view command, const Json& args, const CommandContext& ctx) {
  Args a(command, args, ctx);
  auto db = a.get<std::string>("db");
  if (!db) return Error{db.error()};
  auto query = a.get<std::string>("query");
  if (!query) return Error{query.error()};
  const Json* values = args.is_object() && args.contains("values") ? &args["values"] : nullptr;
  if (!values || !values->is_array()) {
    auto checked = a.get<std::vector<Json>>("values");  // answers the layer's own text
    if (!checked) return Error{checked.error()};
  }
  // A select may ask for its rows as arrays of values (`arrays` true) instead of keyed
  // objects; every other caller keeps the keyed form.
  auto arrays = a.optional<bool>("arrays");
  if (!arrays) return Error{arrays.error()};
  return Query{std::move(*db), std::move(*query), *values,
               arrays->value_or(false) ? RowForm::arrays : RowForm::records};
}

class SqlFacility final : public Facility {
 public:
  explicit SqlFacility(SqlBridge& bridge) : bridge_(bridge), control_(1) {}

  void handle(std::string_view command, const Json& args, const CommandContext& ctx,
              Reply reply) override {
    if (command == "execute") {
      auto q = read_query(command, args, ctx);
      if (!q) return reply(Error{q.error()});
      bridge_.execute_async(std::move(q->db), std::move(q->query), std::move(q->values),
                            [reply = std::move(reply)](Result<ExecuteResult> r) {
                              if (!r) return reply(Error{r.error()});
                              reply(Json::array({r->rows_affected, r->last_insert_id}));
                            });
    } else if (command == "select") {
      auto q = read_query(command, args, ctx);
      if (!q) return reply(Error{q.error()});
      bridge_.select_async(std::move(q->db), std::move(q->query), std::move(q->values),
                           std::move(reply), q->form);
    } else if (command == "load") {
      auto db = Args(command, args, ctx).get<std::string>("db");
      if (!db) return reply(Error{db.error()});
      control_.post([this, db = std::move(*db), reply = std::move(reply)] {
        auto r = bridge_.load(db);
        if (!r) return reply(Error{r.error()});
        reply(Json(*r));
      });
    } else if (command == "close") {
      auto db = Args(command, args, ctx).optional<std::string>("db");
      if (!db) return reply(Error{db.error()});
      control_.post([this, db = db->value_or(""), reply = std::move(reply)] {
        auto r = bridge_.close(db);
        if (!r) return reply(Error{r.error()});
        reply(Json(nullptr));
      });
    } else {
      reply(fail("Command plugin:sql|" + std::string(command) + " not found"));
    }
  }

  void handle_text(std::string_view command, const Json& args, const CommandContext& ctx,
                   TextReply reply) override {
    if (command != "select") return Facility::handle_text(command, args, ctx, std::move(reply));
    auto q = read_query(command, args, ctx);
    if (!q) return reply(Error{q.error()});
    bridge_.select_text_async(std::move(q->db), std::move(q->query), std::move(q->values),
                              std::move(reply), q->form);
  }

 private:
  SqlBridge& bridge_;
  ThreadPool control_;  // declared last: destroyed first, waiting for running loads
};

}  // namespace

std::shared_ptr<Facility> make_sql_facility(SqlBridge& bridge) {
  return std::make_shared<SqlFacility>(bridge);
}

}  // namespace tw
