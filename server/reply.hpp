#pragma once
// What every handler answers: a status, a body and its content type.
//
// Invariants:
// - Every error body is {"error", "message", "msg", "error_code"}: the first three hold the same
//   sentence, so clients reading any of them show the same text; the status is the HTTP status.
// - Nothing secret (passwords, codes, tokens, keys) ever appears in an error text.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace oxbel::sync {

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

Reply jsonReply(int status, const nlohmann::json& body);
Reply errorReply(int status, std::string_view code, std::string_view message);
Reply emptyReply(int status);

// The reply for a database failure. Refusals the database makes on the server's behalf keep their
// meaning (row security 403, duplicate key 409, malformed values 400); anything else is logged to
// standard error and is 500.
Reply databaseFailure(std::string_view error);

// Runs `body` (a function of a Transaction giving Result<Reply>) in a transaction of `db`.
template <typename Db, typename Body>
Reply replyFrom(Db& db, Body&& body) {
    auto result = db.template transact<Reply>(std::forward<Body>(body));
    return result ? std::move(result).value() : databaseFailure(result.error());
}

}  // namespace oxbel::sync
