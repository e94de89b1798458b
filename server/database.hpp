#pragma once
// PostgreSQL through libpq: a small pool of connections and transactions on them.
//
// Invariants:
// - Every statement goes through PQexecParams with its values as parameters; SQL text is only
//   ever built from this server's own constants (table and column names from an allow-list).
// - A transaction commits only when its body returns success; anything else rolls it back.
// - `actAs` switches the transaction to the role `oxbel_sync_user`, which owns nothing and cannot
//   bypass row-level security, and sets `oxbel.user_id`, which every user table's policy compares
//   with. From then on the transaction sees and changes only that user's rows, whatever the SQL.
// - Failures carry the SQLSTATE as the first five characters of the error text (`sqlState`).

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

struct pg_conn;

namespace oxbel::sync {

inline constexpr std::string_view kUserRole = "oxbel_sync_user";

struct Param {
    std::optional<std::string> value;  // none is SQL NULL
    bool binary = false;               // raw bytes for a bytea parameter
};
Param text(std::string value);
Param bytes(std::string value);
Param null();

struct Rows {
    std::vector<std::vector<std::optional<std::string>>> cells;
    std::size_t size() const { return cells.size(); }
    bool empty() const { return cells.empty(); }
    const std::optional<std::string>& at(std::size_t row, std::size_t column) const { return cells[row][column]; }
    // The first row's first value, or "" when there is none or it is NULL.
    std::string scalar() const;
};

// SQL for a timestamptz column as ISO-8601 text in UTC with milliseconds (connections run in UTC).
std::string isoTime(std::string_view column);

// The SQLSTATE of a failure's text ("" when it came from elsewhere).
std::string_view sqlState(std::string_view error);

class Transaction {
public:
    explicit Transaction(pg_conn* conn) : conn_(conn) {}
    Result<Rows> run(std::string_view sql, const std::vector<Param>& params = {}, bool binaryResult = false);
    Status actAs(std::string_view userId);

private:
    pg_conn* conn_;
};

class Database {
public:
    static Result<std::shared_ptr<Database>> open(const std::string& url, int connections);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    template <typename T>
    Result<T> transact(const std::function<Result<T>(Transaction&)>& body) {
        Lease lease(*this);
        if (auto begun = begin(lease.conn); !begun) return Result<T>::failure(begun.error());
        Transaction tx(lease.conn);
        Result<T> result = body(tx);
        if (auto ended = finish(lease.conn, result.ok()); !ended && result.ok()) {
            return Result<T>::failure(ended.error());
        }
        return result;
    }

private:
    Database() = default;
    struct Lease {
        explicit Lease(Database& db);
        ~Lease();
        Database& db;
        pg_conn* conn;
    };
    Status begin(pg_conn* conn);
    Status finish(pg_conn* conn, bool commit);

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<pg_conn*> idle_;
    std::vector<pg_conn*> all_;
};

}  // namespace oxbel::sync
