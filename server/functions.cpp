/*
 * Dispatches JSON function calls by name. deleteAccount checks that the stated email matches the
 * caller's and verifies the password. Then it either mails a deletion code or consumes a supplied
 * code and deletes the account in one transaction. bankFeed checks the action against a fixed
 * list. It forwards the request, tagged with the caller's user id, to a configured provider URL
 * and hands back the provider's status and body.
 */
#include "server/functions.hpp"

#include <httplib.h>

namespace oxbel::sync {

namespace {

using nlohmann::json;

// Every error from these functions is a JSON object with a single "error" string.
Reply functionError(int status, std::string_view message) {
    return jsonReply(status, {{"error", std::string(message)}});
}

// Splits "http://host:port/path" into the part httplib connects to and the path.
std::pair<std::string, std::string> splitUrl(const std::string& url) {
    auto scheme = url.find("://");
    auto pathStart = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (pathStart == std::string::npos) return {url, "/"};
    return {url.substr(0, pathStart), url.substr(pathStart)};
}

}  // namespace

Reply Functions::call(const Caller& caller, std::string_view name, const std::string& body) {
    // Parsing without exceptions turns invalid JSON into a discarded value, which is not an object
    // and so gets 400.
    json request = json::parse(body, nullptr, false);
    if (!request.is_object()) return functionError(400, "The request body must be a JSON object.");
    if (name == "delete-account") return deleteAccount(caller, request);
    if (name == "bank-feed") return bankFeed(caller, request);
    return functionError(404, "There is no such function on this server.");
}

Reply Functions::deleteAccount(const Caller& caller, const json& request) {
    std::string action = textMember(request, "action");
    if (action != "request" && action != "confirm") return functionError(400, "Unknown action.");
    auto email = normalisedEmail(textMember(request, "email"));
    // Compared after normalising, so it matches only when caller.email equals the trimmed,
    // lower-cased form.
    if (!email || *email != caller.email) return functionError(403, "Enter the email address shown on your Oxbel account.");
    // The password is checked for both actions, before any code is sent or consumed.
    auto matches = auth_.passwordIs(caller, textMember(request, "authSecret"));
    if (!matches) return databaseFailure(matches.error());
    if (*matches == PasswordCheck::tooManyFailures) {
        return functionError(429, "Too many attempts. Wait a few minutes, then try again.");
    }
    if (*matches == PasswordCheck::wrong) return functionError(403, "That password does not match this account.");
    if (action == "request") {
        // send returns a reply only on failure, and that reply is passed straight back.
        if (auto failed = codes_.send(*email, CodePurpose::deletion)) return *failed;
        return jsonReply(200, {{"ok", true}, {"sent", true}});
    }
    std::string code = textMember(request, "code");
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        // consume runs in the same transaction as the deletions, so a matched code is spent only
        // if they all succeed. A rejection comes back as a value, not a failure, because consume's
        // contract has the caller commit either way.
        auto accepted = codes_.consume(tx, *email, CodePurpose::deletion, code);
        if (!accepted) return Result<Reply>::failure(accepted.error());
        if (!accepted.value()) return functionError(403, "That code was rejected.");
        // The user's own rows go first, under row security as that user; the user's removal then
        // cascades to whatever else refers to it. The role is reset to delete the account itself.
        if (auto acting = tx.actAs(caller.userId); !acting) return Result<Reply>::failure(acting.error());
        // The unqualified deletes depend on the row policies set up by actAs to limit them to this
        // user. RESET ROLE comes last so the statements after it run under the connection's own
        // role.
        for (const char* sql : {"DELETE FROM public.records", "DELETE FROM public.user_settings",
                                "DELETE FROM public.crypto_meta", "DELETE FROM public.storage_objects",
                                "RESET ROLE"}) {
            if (auto r = tx.run(sql); !r) return Result<Reply>::failure(r.error());
        }
        // These run by explicit id under the connection's role, and bank feed events go before the
        // user row.
        for (const char* sql : {"DELETE FROM public.bank_feed_events WHERE user_id = $1::uuid",
                                "DELETE FROM oxbel_auth.users WHERE id = $1::uuid"}) {
            if (auto r = tx.run(sql, {text(caller.userId)}); !r) return Result<Reply>::failure(r.error());
        }
        // Clears every remaining code for the address and its send history.
        for (const char* sql : {"DELETE FROM oxbel_auth.codes WHERE email = $1",
                                "DELETE FROM oxbel_auth.code_sends WHERE email = $1"}) {
            if (auto r = tx.run(sql, {text(*email)}); !r) return Result<Reply>::failure(r.error());
        }
        return jsonReply(200, {{"ok", true}, {"deleted", true}});
    });
}

Reply Functions::bankFeed(const Caller& caller, const json& request) {
    std::string action = textMember(request, "action");
    static const char* kActions[] = {"status", "link", "consent", "forget", "accounts", "transactions"};
    if (std::find(std::begin(kActions), std::end(kActions), action) == std::end(kActions)) {
        return functionError(400, "Unknown action.");
    }
    // An empty provider URL means bank feeds are off: status still answers, and every other action
    // gets 503.
    if (bankFeedProvider_.empty()) {
        if (action == "status") return jsonReply(200, {{"provider", nullptr}, {"enrolled", false}});
        return functionError(503, "Bank feeds are not set up on this server.");
    }
    json forwarded = request;
    forwarded["user_id"] = caller.userId;
    auto [host, path] = splitUrl(bankFeedProvider_);
    httplib::Client client(host);
    // Both timeouts are in seconds: 10 to connect, 60 to read.
    client.set_connection_timeout(10);
    client.set_read_timeout(60);
    auto reply = client.Post(path, forwarded.dump(), "application/json");
    // A null reply covers connection failures and timeouts alike.
    if (!reply) return functionError(502, "The bank feed provider could not be reached.");
    // The content type is always reported as JSON, whatever the provider sent.
    return Reply{reply->status, reply->body, "application/json"};
}

}  // namespace oxbel::sync
