/*
 * Builds Reply values: JSON bodies, the single error shape, empty bodies, and the mapping from a
 * database error text to an HTTP status. databaseFailure expects the text to start with a
 * five-character SQLSTATE followed by a space; anything else is treated as an unknown failure.
 */
#include "server/reply.hpp"

#include <cstdio>

namespace oxbel::sync {

Reply jsonReply(int status, const nlohmann::json& body) {
    // The replace handler puts substitutes in place of invalid UTF-8 instead of throwing while the
    // body is serialised.
    return Reply{status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

Reply errorReply(int status, std::string_view code, std::string_view message) {
    std::string text(message);
    return jsonReply(status, {{"error", text}, {"message", text}, {"msg", text}, {"error_code", std::string(code)}});
}

Reply emptyReply(int status) { return Reply{status, "", "application/json"}; }

Reply databaseFailure(std::string_view error) {
    // "23505 duplicate..." gives the state "23505" and a 409. Text without a code and a space at
    // that position gives an empty state and ends as a 500.
    std::string_view state = error.size() > 5 && error[5] == ' ' ? error.substr(0, 5) : std::string_view{};
    if (state == "42501") return errorReply(403, "42501", "new row violates row-level security policy");
    if (state == "23505") return errorReply(409, "23505", "duplicate key value violates unique constraint");
    if (state == "21000") return errorReply(400, "21000", "A request may not change the same row twice");
    // Data exceptions (class 22), not-null violations and check violations become a 400 that
    // carries the database's text after the code.
    if (state.substr(0, 2) == "22" || state == "23502" || state == "23514") {
        return errorReply(400, std::string(state), "A value in the request is not valid: " + std::string(error.substr(6)));
    }
    // The raw error is logged only on the 500 path; the client gets a generic sentence.
    std::fprintf(stderr, "oxbel-sync: database: %.*s\n", static_cast<int>(error.size()), error.data());
    return errorReply(500, "unexpected_failure", "The server could not complete the request. Try again shortly.");
}

}  // namespace oxbel::sync
