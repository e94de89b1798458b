/*
 * Stores, fetches, deletes and lists objects in the receipts bucket, held as rows of
 * `public.storage_objects`. Each method first validates the path or the JSON body in C++ and
 * refuses early, with no database call. It then runs one statement inside a transaction that acts
 * as the caller, so row-level security checks ownership a second time. Refusals use the error body
 * extended with a string `statusCode`. Listing and removal return JSON text built by PostgreSQL
 * itself.
 */
#include "server/storage.hpp"

#include <nlohmann/json.hpp>
#include <regex>

#include "server/crypto.hpp"

namespace oxbel::sync {

namespace {

using nlohmann::json;

// Every path refusal uses this one reply, whose message is the row-level security wording, so a
// path outside the folder is refused with the same text as a row the database refused.
Reply outsideFolder() {
    Reply r = errorReply(403, "Unauthorized", "new row violates row-level security policy");
    json body = json::parse(r.body);
    body["statusCode"] = "403";
    return jsonReply(403, body);
}

// Adds the status as a decimal string to the common error body, for example 413 becomes "413".
Reply storageError(int status, std::string_view code, std::string_view message) {
    json body = json::parse(errorReply(status, code, message).body);
    body["statusCode"] = std::to_string(status);
    return jsonReply(status, body);
}

// A stored content type is a plain type/subtype; anything else is kept as bytes.
std::string storedContentType(const std::string& given) {
    // The whole string must match and only lowercase is accepted: `image/jpeg` is kept, while
    // `Image/JPEG` or `text/plain; charset=utf-8` are stored as `application/octet-stream`.
    static const std::regex kPlain(R"([a-z]+/[a-z0-9.+-]+)");
    return std::regex_match(given, kPlain) ? given : "application/octet-stream";
}

bool isSafeName(std::string_view name) {
    // Any `..` is refused, even inside a name such as `a..b`.
    if (name.empty() || name.size() > 200 || name.find("..") != std::string_view::npos) return false;
    // A slash is not in the allowed set, so a name is always a single segment: `x/y.jpg` is
    // refused.
    for (char c : name) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '.' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

// For user id `u1`, the path `u1/r.jpg` passes: the prefix `u1` matches, position 2 holds the
// slash, and `r.jpg` is a safe name. Requiring a longer path rejects `u1/` with no name, and the
// empty-id check keeps an empty user id from matching paths such as `/x`.
bool isOwnObjectPath(std::string_view userId, std::string_view path) {
    return !userId.empty() && path.size() > userId.size() + 1 && path.substr(0, userId.size()) == userId &&
           path[userId.size()] == '/' && isSafeName(path.substr(userId.size() + 1));
}

Reply Storage::upload(const Caller& caller, const std::string& path, const std::string& contentType,
                      const std::string& bytes) {
    if (!isOwnObjectPath(caller.userId, path)) return outsideFolder();
    if (bytes.size() > kMaxObjectBytes) {
        return storageError(413, "Payload too large", "The object exceeded the maximum allowed size");
    }
    // The id is generated before the transaction and is returned to the client only when the
    // insert succeeds.
    std::string id = randomUuid();
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        if (auto acting = tx.actAs(caller.userId); !acting) return Result<Reply>::failure(acting.error());
        // On an existing bucket and name pair the insert returns no row, which becomes 409 and
        // leaves the stored object untouched. An object is never overwritten.
        auto stored = tx.run(
            "INSERT INTO public.storage_objects (bucket, name, user_id, id, content_type, size, bytes) "
            "VALUES ($1, $2, $3::uuid, $4::uuid, $5, $6::bigint, $7) ON CONFLICT (bucket, name) DO NOTHING RETURNING id",
            {text(std::string(kBucket)), text(path), text(caller.userId), text(id),
             text(storedContentType(contentType)), text(std::to_string(bytes.size())),
             oxbel::sync::bytes(bytes)});
        if (!stored) return Result<Reply>::failure(stored.error());
        if (stored->empty()) return storageError(409, "Duplicate", "The resource already exists");
        return jsonReply(200, {{"Key", std::string(kBucket) + "/" + path}, {"Id", id}});
    });
}

Reply Storage::download(const Caller& caller, const std::string& path) {
    if (!isOwnObjectPath(caller.userId, path)) return outsideFolder();
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        if (auto acting = tx.actAs(caller.userId); !acting) return Result<Reply>::failure(acting.error());
        auto found = tx.run("SELECT bytes, content_type FROM public.storage_objects WHERE bucket = $1 AND name = $2",
                            {text(std::string(kBucket)), text(path)}, true);
        if (!found) return Result<Reply>::failure(found.error());
        if (found->empty()) return storageError(404, "not_found", "Object not found");
        // The first row's stored bytes and content type become the reply, so an object is served
        // with the type it was stored under.
        return Reply{200, *found->at(0, 0), *found->at(0, 1)};
    });
}

Reply Storage::remove(const Caller& caller, const std::string& body) {
    json request = json::parse(body, nullptr, false);
    // Indexing a missing key with `request["prefixes"]` yields null, so a body without prefixes
    // also gets this 400.
    if (!request.is_object() || !request["prefixes"].is_array()) {
        return storageError(400, "InvalidRequest", "The body must hold a list of paths under prefixes");
    }
    const json& paths = request["prefixes"];
    if (paths.size() > 1000) return storageError(400, "InvalidRequest", "At most 1000 paths a request");
    // One bad entry, or one that is not a string, refuses the whole request before anything is
    // deleted.
    for (const json& p : paths) {
        if (!p.is_string() || !isOwnObjectPath(caller.userId, p.get<std::string>())) return outsideFolder();
    }
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        if (auto acting = tx.actAs(caller.userId); !acting) return Result<Reply>::failure(acting.error());
        // The checked array goes in as one jsonb parameter. Only the names actually deleted come
        // back, sorted, so paths that did not exist are left out, a duplicate is deleted once, and
        // nothing deleted yields `[]`.
        auto removed = tx.run(
            "WITH d AS (DELETE FROM public.storage_objects WHERE bucket = $1 AND name IN "
            "(SELECT jsonb_array_elements_text($2::jsonb)) RETURNING name) "
            "SELECT coalesce(json_agg(json_build_object('name', name) ORDER BY name), '[]')::text FROM d",
            {text(std::string(kBucket)), text(paths.dump())});
        if (!removed) return Result<Reply>::failure(removed.error());
        return Reply{200, removed->scalar()};
    });
}

Reply Storage::list(const Caller& caller, const std::string& body) {
    json request = json::parse(body, nullptr, false);
    if (!request.is_object()) return storageError(400, "InvalidRequest", "The body must be a JSON object");
    std::string prefix = request.value("prefix", "");
    // One trailing slash is dropped, so `u1/` and `u1` both list the caller's folder. Any deeper
    // prefix, such as `u1/sub`, is refused.
    if (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    if (prefix != caller.userId) return outsideFolder();
    long limit = kMaxListEntries;
    long offset = 0;
    // A limit that is not a whole number, or is below 1, gets a 400. A larger limit is cut to
    // kMaxListEntries, so a request for 500 returns at most 100.
    if (request.contains("limit")) {
        if (!request["limit"].is_number_integer() || request["limit"].get<long>() < 1) {
            return storageError(400, "InvalidRequest", "limit must be a positive whole number");
        }
        limit = std::min<long>(request["limit"].get<long>(), kMaxListEntries);
    }
    if (request.contains("offset")) {
        if (!request["offset"].is_number_integer() || request["offset"].get<long>() < 0) {
            return storageError(400, "InvalidRequest", "offset must be a whole number");
        }
        offset = request["offset"].get<long>();
    }
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        if (auto acting = tx.actAs(caller.userId); !acting) return Result<Reply>::failure(acting.error());
        // The inner query pages by name before aggregating, so offset and limit count whole
        // objects. Each returned name drops the `u1/` prefix through `substr`, so `u1/r.jpg` is
        // listed as `r.jpg`.
        auto listed = tx.run(
            "SELECT coalesce(json_agg(json_build_object('name', substr(o.name, length($2) + 1), 'id', o.id, "
            "'created_at', " + isoTime("o.created_at") + ", 'updated_at', " + isoTime("o.updated_at") +
                ", 'metadata', json_build_object('size', o.size, 'mimetype', o.content_type)) ORDER BY o.name), "
                "'[]')::text FROM (SELECT * FROM public.storage_objects WHERE bucket = $1 AND starts_with(name, $2) "
                "ORDER BY name LIMIT $3::bigint OFFSET $4::bigint) o",
            {text(std::string(kBucket)), text(prefix + "/"), text(std::to_string(limit)), text(std::to_string(offset))});
        if (!listed) return Result<Reply>::failure(listed.error());
        return Reply{200, listed->scalar()};
    });
}

}  // namespace oxbel::sync
