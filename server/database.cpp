/*
 * Implements the libpq side of the database layer. open fills a fixed pool of connections, each
 * switched to UTC. Lease borrows an idle connection, waiting while all are in use, and returns it
 * when destroyed. transact leases a connection, calls begin, runs its body through a Transaction,
 * and then calls finish to commit or roll back. Transaction::run copies every result into Rows and
 * clears it before returning, so no libpq result escapes. Errors take the form SQLSTATE, space,
 * message, which sqlState parses back.
 */
#include "server/database.hpp"

#include <libpq-fe.h>

namespace oxbel::sync {

namespace {

// Uses the server's SQLSTATE and primary message when the result carries them. Otherwise it falls
// back to the connection's error text and 08000, and trims trailing newlines and spaces.
std::string failureText(PGresult* result, pg_conn* conn) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string message = primary ? primary : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return std::string(state ? state : "08000") + " " + message;
}

// For parameterless statements that return no rows; any status other than COMMAND_OK is a failure.
Status runPlain(pg_conn* conn, const char* sql) {
    PGresult* result = PQexec(conn, sql);
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    std::string error = ok ? "" : failureText(result, conn);
    PQclear(result);
    return ok ? success() : failure(error);
}

}  // namespace

Param text(std::string value) { return Param{std::move(value), false}; }
Param bytes(std::string value) { return Param{std::move(value), true}; }
Param null() { return Param{std::nullopt, false}; }

std::string Rows::scalar() const {
    // Returns "" for no rows, a row with no columns, or a NULL first cell, so a stored empty
    // string reads the same as NULL.
    if (cells.empty() || cells[0].empty() || !cells[0][0]) return "";
    return *cells[0][0];
}

std::string isoTime(std::string_view column) {
    // to_char formats in the session time zone, which open and Lease set to UTC; that is what
    // makes the literal Z accurate.
    return "to_char(" + std::string(column) + R"(, 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'))";
}

std::string_view sqlState(std::string_view error) {
    // Reads a five-character code followed by a space at index 5, as failureText writes it. For
    // example, "23505 duplicate key" gives "23505", and other text gives "".
    return error.size() > 5 && error[5] == ' ' ? error.substr(0, 5) : std::string_view{};
}

Result<Rows> Transaction::run(std::string_view sql, const std::vector<Param>& params, bool binaryResult) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Param& p : params) {
        // A Param without a value is passed as a null pointer, which libpq sends as SQL NULL. The
        // pointers stay valid because params outlives the call.
        values.push_back(p.value ? p.value->data() : nullptr);
        lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
        formats.push_back(p.binary ? 1 : 0);
    }
    std::string statement(sql);
    // Parameter types are left to the server, so casts in the SQL such as $1::uuid decide them.
    // binaryResult asks for every column in binary.
    PGresult* result = PQexecParams(conn_, statement.c_str(), static_cast<int>(params.size()), nullptr,
                                    values.data(), lengths.data(), formats.data(), binaryResult ? 1 : 0);
    ExecStatusType status = PQresultStatus(result);
    // COMMAND_OK covers statements without rows and TUPLES_OK covers those returning rows; any
    // other status is a failure.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        std::string error = failureText(result, conn_);
        PQclear(result);
        return Result<Rows>::failure(error);
    }
    Rows rows;
    int columns = PQnfields(result);
    for (int r = 0; r < PQntuples(result); ++r) {
        std::vector<std::optional<std::string>> row;
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c)) row.emplace_back();
            else row.emplace_back(std::string(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
        }
        rows.cells.push_back(std::move(row));
    }
    PQclear(result);
    return rows;
}

Status Transaction::actAs(std::string_view userId) {
    // SET LOCAL and set_config with true both last only until the transaction ends, so the
    // connection goes back to the pool without the role or user id.
    auto role = run("SET LOCAL ROLE " + std::string(kUserRole));
    if (!role) return failure(role.error());
    auto user = run("SELECT set_config('oxbel.user_id', $1, true)", {text(std::string(userId))});
    return user ? success() : failure(user.error());
}

// If one connection fails, the failure is returned and db is released, and its destructor closes
// the connections already stored in all_.
Result<std::shared_ptr<Database>> Database::open(const std::string& url, int connections) {
    std::shared_ptr<Database> db(new Database());
    for (int i = 0; i < connections; ++i) {
        pg_conn* conn = PQconnectdb(url.c_str());
        if (PQstatus(conn) != CONNECTION_OK) {
            std::string error = PQerrorMessage(conn);
            PQfinish(conn);
            while (!error.empty() && error.back() == '\n') error.pop_back();
            return Result<std::shared_ptr<Database>>::failure("could not connect to the database: " + error);
        }
        // Quiet notices and pin the session's time zone so times read back in UTC.
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
        if (auto zone = runPlain(conn, "SET TIME ZONE 'UTC'"); !zone) {
            PQfinish(conn);
            return Result<std::shared_ptr<Database>>::failure(zone.error());
        }
        db->all_.push_back(conn);
        db->idle_.push_back(conn);
    }
    return db;
}

Database::~Database() {
    for (pg_conn* conn : all_) PQfinish(conn);
}

Database::Lease::Lease(Database& d) : db(d) {
    std::unique_lock lock(db.mutex_);
    // Waits while every connection is leased; the destructor's notify_one wakes one waiter.
    db.available_.wait(lock, [&] { return !db.idle_.empty(); });
    conn = db.idle_.back();
    db.idle_.pop_back();
    lock.unlock();
    // A broken connection is reset outside the lock and given its session settings again. Failures
    // here are not reported, and they surface on the next statement instead.
    if (PQstatus(conn) != CONNECTION_OK) {
        PQreset(conn);
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
        runPlain(conn, "SET TIME ZONE 'UTC'");
    }
}

Database::Lease::~Lease() {
    {
        std::lock_guard lock(db.mutex_);
        db.idle_.push_back(conn);
    }
    db.available_.notify_one();
}

Status Database::begin(pg_conn* conn) { return runPlain(conn, "BEGIN"); }

Status Database::finish(pg_conn* conn, bool commit) {
    if (commit) return runPlain(conn, "COMMIT");
    // A rollback's own failure is ignored; transact only reports finish failures after a
    // successful body.
    runPlain(conn, "ROLLBACK");
    return success();
}

}  // namespace oxbel::sync
