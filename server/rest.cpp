/*
 * Serves a small query-string REST interface (select, upsert, remove) over a fixed list of four
 * tables. Each request is checked against that list's table description: column names, column
 * kinds, the key, and whether clients may write. It is then turned into one parameterised SQL
 * statement, in which identifiers come only from the list and request values travel as parameters.
 * Every statement runs in a transaction after actAs for the caller, so row-level security limits
 * which rows are seen or changed. Results are built by the database as JSON text and returned as
 * they are.
 */
#include "server/rest.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace oxbel::sync {

namespace {

using nlohmann::json;

// A column's kind picks the cast applied to filter values (sqlType) and how the column is written
// out (outputExpr).
enum class Kind { text, uuid, json, time };

struct Column {
    std::string_view name;
    Kind kind;
};

// The key is both the only accepted conflict target and the tie-breaker appended to every
// ordering. When clientWrites is false, upsert and remove refuse with 403 while select still
// works.
struct Table {
    std::string_view name;
    std::vector<Column> columns;
    std::vector<std::string_view> key;
    bool clientWrites;
};

// Built once on first use. Column order here is the order that "select=*" returns.
const std::vector<Table>& tables() {
    static const std::vector<Table> kTables = {
        {"records",
         {{"user_id", Kind::uuid}, {"id", Kind::text}, {"collection", Kind::text}, {"data", Kind::json},
          {"updated_at", Kind::time}, {"deleted_at", Kind::time}},
         {"user_id", "id"},
         true},
        {"user_settings", {{"user_id", Kind::uuid}, {"data", Kind::json}, {"updated_at", Kind::time}}, {"user_id"}, true},
        {"crypto_meta",
         {{"user_id", Kind::uuid}, {"salt", Kind::text}, {"wrapped_key", Kind::json}, {"updated_at", Kind::time}},
         {"user_id"},
         true},
        {"bank_feed_events",
         {{"user_id", Kind::uuid}, {"last_event", Kind::json}, {"last_event_at", Kind::time}},
         {"user_id"},
         false},
    };
    return kTables;
}

const Table* findTable(std::string_view name) {
    for (const Table& t : tables()) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

const Column* findColumn(const Table& table, std::string_view name) {
    for (const Column& c : table.columns) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

std::string sqlType(Kind kind) {
    switch (kind) {
        case Kind::text: return "text";
        case Kind::uuid: return "uuid";
        case Kind::json: return "jsonb";
        case Kind::time: return "timestamptz";
    }
    return "text";
}

// Times are rendered through isoTime and uuids as text, so the JSON carries strings for both.
std::string outputExpr(const Column& c, std::string_view source) {
    std::string column = std::string(source) + "." + std::string(c.name);
    switch (c.kind) {
        case Kind::time: return isoTime(column);
        case Kind::uuid: return column + "::text";
        default: return column;
    }
}

// Trims spaces only, not tabs or other whitespace.
std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// "a, b" gives ["a","b"], "a," gives ["a",""], and an empty text gives [""]. Empty parts then fail
// the column lookups as unknown names.
std::vector<std::string> splitList(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        parts.push_back(trimmed(text.substr(start, comma - start)));
        start = comma + 1;
    }
    return parts;
}

Reply badRequest(std::string message) { return errorReply(400, "invalid_request", message); }
Reply unknownTable(std::string_view name) {
    return errorReply(404, "42P01", "There is no table named " + std::string(name) + " on this server");
}
Reply refusedWrite(std::string_view name) {
    return errorReply(403, "42501", "permission denied for table " + std::string(name));
}

// Query names that are not filters; every other name is treated as a column filter.
bool isReserved(std::string_view name) {
    return name == "select" || name == "order" || name == "limit" || name == "offset" || name == "on_conflict" ||
           name == "columns";
}

// The SQL comparison a filter's operator stands for: `eq.` (equal) or `gt.` (after, in the
// column's own order, which is what keyset paging asks for).
std::optional<std::string_view> comparisonOf(std::string_view value) {
    if (value.starts_with("eq.")) return " = ";
    if (value.starts_with("gt.")) return " > ";
    return std::nullopt;
}

// The WHERE clause for the `eq.`/`gt.` filters of a query, its values appended to `params`.
std::variant<std::string, Reply> filtersOf(const Table& table, const Query& query, std::vector<Param>& params) {
    std::string where = "true";
    for (const auto& [name, value] : query) {
        if (isReserved(name)) continue;
        const Column* column = findColumn(table, name);
        if (!column) return badRequest("Unknown column " + name + " in a filter");
        const auto comparison = comparisonOf(value);
        if (!comparison) return badRequest("Only eq. and gt. filters are supported");
        // The value after the three-character operator is always bound as text and cast in SQL:
        // "updated_at=gt.X" as the first parameter adds " AND updated_at > $1::timestamptz".
        params.push_back(text(value.substr(3)));
        where += " AND " + std::string(column->name) + std::string(*comparison) + "$" + std::to_string(params.size()) +
                 "::" + sqlType(column->kind);
    }
    return where;
}

// Returns the fallback when the name is absent, and nullopt unless the first occurrence is 1 to 9
// digits, which keeps stol in range and rules out negatives.
std::optional<long> countOf(const Query& query, std::string_view name, long fallback) {
    for (const auto& [n, value] : query) {
        if (n != name) continue;
        if (value.empty() || value.size() > 9 || !std::all_of(value.begin(), value.end(), ::isdigit)) return std::nullopt;
        return std::stol(value);
    }
    return fallback;
}

// The JSON object of a row's selected columns, read from `source`.
std::string rowObject(const std::vector<const Column*>& columns, std::string_view source) {
    std::string out = "json_build_object(";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) out += ", ";
        out += "'" + std::string(columns[i]->name) + "', " + outputExpr(*columns[i], source);
    }
    return out + ")";
}

// The last "select" parameter wins; "*" expands to every column in table order.
std::variant<std::vector<const Column*>, Reply> selectedColumns(const Table& table, const Query& query) {
    std::string list = "*";
    for (const auto& [name, value] : query) {
        if (name == "select") list = value;
    }
    std::vector<const Column*> columns;
    for (const std::string& name : splitList(list)) {
        if (name == "*") {
            for (const Column& c : table.columns) columns.push_back(&c);
            continue;
        }
        const Column* c = findColumn(table, name);
        if (!c) return badRequest("Unknown column " + name + " in select");
        columns.push_back(c);
    }
    return columns;
}

std::variant<std::string, Reply> orderOf(const Table& table, const Query& query) {
    std::string order;
    std::set<std::string_view> used;
    // Skips a column that is already in the ordering, so a key column the client named is not
    // repeated by the tie-breaker.
    auto add = [&](const Column& c, bool descending) {
        if (!used.insert(c.name).second) return;
        if (!order.empty()) order += ", ";
        order += "r." + std::string(c.name) + (descending ? " DESC" : " ASC");
    };
    for (const auto& [name, value] : query) {
        if (name != "order") continue;
        for (const std::string& term : splitList(value)) {
            auto dot = term.find('.');
            std::string columnName = term.substr(0, dot);
            // A term with no dot sorts ascending.
            std::string direction = dot == std::string::npos ? "asc" : term.substr(dot + 1);
            const Column* c = findColumn(table, columnName);
            if (!c) return badRequest("Unknown column " + columnName + " in order");
            if (direction != "asc" && direction != "desc") return badRequest("Order must be asc or desc");
            add(*c, direction == "desc");
        }
    }
    // Appends the key in ascending order so the ordering is total and keyset or offset paging is
    // stable: "order=updated_at.desc" on records gives "r.updated_at DESC, r.user_id ASC, r.id
    // ASC".
    for (std::string_view k : table.key) add(*findColumn(table, k), false);
    return order;
}

// The current UTC time with milliseconds in the form "YYYY-MM-DDTHH:MM:SS.mmmZ", stamped as
// updated_at on rows that lack one.
std::string nowIso() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%S", &utc);
    char full[40];
    std::snprintf(full, sizeof full, "%s.%03dZ", out, static_cast<int>(ms % 1000));
    return full;
}

}  // namespace

Reply Rest::select(const Caller& caller, std::string_view tableName, const Query& query) {
    const Table* table = findTable(tableName);
    if (!table) return unknownTable(tableName);
    auto columns = selectedColumns(*table, query);
    if (auto* r = std::get_if<Reply>(&columns)) return *r;
    auto order = orderOf(*table, query);
    if (auto* r = std::get_if<Reply>(&order)) return *r;
    std::vector<Param> params;
    auto where = filtersOf(*table, query, params);
    if (auto* r = std::get_if<Reply>(&where)) return *r;
    // A missing limit becomes -1, which adds no LIMIT clause; a missing offset is 0.
    auto limit = countOf(query, "limit", -1);
    auto offset = countOf(query, "offset", 0);
    if (!limit || !offset) return badRequest("limit and offset must be whole numbers");
    // A limit of 0 is accepted and returns an empty array.
    if (*limit > kMaxRowsPerRequest) return badRequest("limit is at most " + std::to_string(kMaxRowsPerRequest));
    std::string paging;
    if (*limit >= 0) {
        params.push_back(text(std::to_string(*limit)));
        paging += " LIMIT $" + std::to_string(params.size()) + "::bigint";
    }
    params.push_back(text(std::to_string(*offset)));
    paging += " OFFSET $" + std::to_string(params.size()) + "::bigint";
    const std::string& orderBy = std::get<std::string>(order);
    // row_number over the same ordering numbers the rows, so json_agg keeps that order outside the
    // subquery. coalesce returns "[]" rather than null when nothing matches.
    std::string sql = "SELECT coalesce(json_agg(p.j ORDER BY p.n), '[]')::text FROM (SELECT row_number() OVER (ORDER BY " +
                      orderBy + ") AS n, " + rowObject(std::get<0>(columns), "r") + " AS j FROM public." +
                      std::string(table->name) + " r WHERE " + std::get<std::string>(where) + " ORDER BY " + orderBy +
                      paging + ") p";
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        // Acting as the caller comes first so that row-level security applies to the query. A
        // failure here fails the transaction and goes through databaseFailure.
        if (auto acting = tx.actAs(caller.userId); !acting) return Result<Reply>::failure(acting.error());
        auto rows = tx.run(sql, params);
        if (!rows) return Result<Reply>::failure(rows.error());
        return Reply{200, rows->scalar()};
    });
}

Reply Rest::upsert(const Caller& caller, std::string_view tableName, const Query& query, std::string_view prefer,
                   const std::string& body) {
    const Table* table = findTable(tableName);
    if (!table) return unknownTable(tableName);
    if (!table->clientWrites) return refusedWrite(table->name);
    // Parsing without exceptions turns invalid JSON into a discarded value, which is neither an
    // object nor an array and so gets a 400.
    json rows = json::parse(body, nullptr, false);
    if (rows.is_object()) rows = json::array({rows});
    if (!rows.is_array()) return badRequest("The body must be a JSON object or an array of objects");
    if (rows.size() > kMaxRowsPerRequest) {
        return errorReply(413, "too_many_rows", "At most " + std::to_string(kMaxRowsPerRequest) + " rows a request");
    }
    // An empty array answers 201 without touching the database, as "[]" when a representation was
    // asked for.
    if (rows.empty()) return prefer.find("return=representation") != std::string_view::npos ? Reply{201, "[]"} : emptyReply(201);

    // The column set comes from the first row, and every row must carry exactly the same keys so
    // that one column list fits every row.
    std::set<std::string> keys;
    for (auto& [name, value] : rows[0].items()) keys.insert(name);
    for (auto& row : rows) {
        if (!row.is_object()) return badRequest("Every row must be a JSON object");
        std::set<std::string> rowKeys;
        for (auto& [name, value] : row.items()) rowKeys.insert(name);
        if (rowKeys != keys) return badRequest("All object keys must match");
    }
    std::vector<const Column*> columns;
    // keys is a std::set, so the listed columns follow alphabetical order.
    for (const std::string& name : keys) {
        const Column* c = findColumn(*table, name);
        if (!c) return badRequest("Unknown column " + name + " in the rows");
        columns.push_back(c);
    }
    for (auto& row : rows) {
        auto owner = row.find("user_id");
        if (owner == row.end()) {
            // A missing owner is filled in with the caller, and a different or non-string owner is
            // refused with 403 before any SQL runs.
            row["user_id"] = caller.userId;
        } else if (!owner->is_string() || owner->get<std::string>() != caller.userId) {
            return errorReply(403, "42501", "new row violates row-level security policy for table " +
                                                std::string(table->name));
        }
        if (findColumn(*table, "updated_at") && !row.contains("updated_at")) row["updated_at"] = nowIso();
    }
    // The key set was taken from the first row before these fields were filled in, so columns
    // filled here are added explicitly; without them the filled values would not be inserted.
    for (const char* added : {"user_id", "updated_at"}) {
        if (findColumn(*table, added) && !keys.count(added)) columns.push_back(findColumn(*table, added));
    }

    std::string conflictTarget;
    for (const auto& [name, value] : query) {
        if (name == "on_conflict") conflictTarget = value;
    }
    // The target must match the table key as a set, in any order: "id,user_id" is accepted on
    // records. The check applies even when no conflict resolution is requested.
    std::vector<std::string> target = conflictTarget.empty() ? std::vector<std::string>(table->key.begin(), table->key.end())
                                                              : splitList(conflictTarget);
    std::vector<std::string> tableKey(table->key.begin(), table->key.end());
    std::sort(target.begin(), target.end());
    std::sort(tableKey.begin(), tableKey.end());
    if (target != tableKey) return badRequest("on_conflict must name the table's key");

    std::string names;
    std::string updates;
    for (const Column* c : columns) {
        names += (names.empty() ? "" : ", ") + std::string(c->name);
        // Key columns are never updated. If only key columns were sent, a merge becomes DO
        // NOTHING.
        if (std::find(table->key.begin(), table->key.end(), c->name) == table->key.end()) {
            updates += (updates.empty() ? "" : ", ") + std::string(c->name) + " = EXCLUDED." + std::string(c->name);
        }
    }
    std::string keyList;
    for (std::string_view k : table->key) keyList += (keyList.empty() ? "" : ", ") + std::string(k);
    std::string onConflict;
    // With neither preference there is no ON CONFLICT clause, so a duplicate key fails in the
    // database and databaseFailure turns it into a 409.
    if (prefer.find("resolution=merge-duplicates") != std::string_view::npos) {
        onConflict = " ON CONFLICT (" + keyList + ") DO " + (updates.empty() ? "NOTHING" : "UPDATE SET " + updates);
    } else if (prefer.find("resolution=ignore-duplicates") != std::string_view::npos) {
        onConflict = " ON CONFLICT (" + keyList + ") DO NOTHING";
    }
    // jsonb_populate_recordset turns the JSON array into rows of the table's type, converting each
    // field to its column type. Only the listed columns are inserted; the rest take their
    // defaults.
    std::string insert = "INSERT INTO public." + std::string(table->name) + " (" + names + ") SELECT " + names +
                         " FROM jsonb_populate_recordset(NULL::public." + std::string(table->name) + ", $1::jsonb)" +
                         onConflict;
    bool represent = prefer.find("return=representation") != std::string_view::npos;
    std::vector<const Column*> all;
    for (const Column& c : table->columns) all.push_back(&c);
    // return=representation returns every column of each written row through RETURNING, in the
    // same shape that select produces.
    std::string sql = represent ? "WITH w AS (" + insert + " RETURNING *) SELECT coalesce(json_agg(" +
                                      rowObject(all, "w") + "), '[]')::text FROM w"
                                : insert;
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        if (auto acting = tx.actAs(caller.userId); !acting) return Result<Reply>::failure(acting.error());
        // The whole row array travels as the single parameter $1.
        auto written = tx.run(sql, {text(rows.dump())});
        if (!written) return Result<Reply>::failure(written.error());
        return represent ? Reply{201, written->scalar()} : emptyReply(201);
    });
}

Reply Rest::remove(const Caller& caller, std::string_view tableName, const Query& query) {
    const Table* table = findTable(tableName);
    if (!table) return unknownTable(tableName);
    if (!table->clientWrites) return refusedWrite(table->name);
    std::vector<Param> params;
    auto where = filtersOf(*table, query, params);
    if (auto* r = std::get_if<Reply>(&where)) return *r;
    // With no filters the condition is just "true", so the statement covers every row that
    // row-level security lets the caller delete.
    std::string sql = "DELETE FROM public." + std::string(table->name) + " WHERE " + std::get<std::string>(where);
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        if (auto acting = tx.actAs(caller.userId); !acting) return Result<Reply>::failure(acting.error());
        auto removed = tx.run(sql, params);
        if (!removed) return Result<Reply>::failure(removed.error());
        // Answers 204 whatever number of rows was deleted, including none.
        return emptyReply(204);
    });
}

}  // namespace oxbel::sync
