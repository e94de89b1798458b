#pragma once
// The server functions: "delete-account" (a mailed code confirms the deletion of the account and
// everything it holds) and "bank-feed" (passed to a configured feed provider).
//
// Invariants:
// - Both gates of a deletion check the signed-in user's e-mail and password again; the code is
//   a deletion code, which no other flow issues or accepts.
// - A confirmed deletion removes the user's rows in every table and every stored object under
//   row-level security as that user, then the user, whose removal cascades to sessions, factors
//   and anything left. It is one transaction: all of it happens or none.
// - Without a provider, "bank-feed" answers "status" truthfully (no provider) and refuses the rest.

#include <nlohmann/json.hpp>
#include <string>

#include "server/auth.hpp"
#include "server/codes.hpp"
#include "server/database.hpp"
#include "server/reply.hpp"

namespace oxbel::sync {

class Functions {
public:
    Functions(Database& db, Auth& auth, Codes& codes, std::string bankFeedProvider)
        : db_(db), auth_(auth), codes_(codes), bankFeedProvider_(std::move(bankFeedProvider)) {}

    Reply call(const Caller& caller, std::string_view name, const std::string& body);

private:
    Reply deleteAccount(const Caller& caller, const nlohmann::json& request);
    Reply bankFeed(const Caller& caller, const nlohmann::json& request);

    Database& db_;
    Auth& auth_;
    Codes& codes_;
    std::string bankFeedProvider_;
};

}  // namespace oxbel::sync
