#pragma once
// The "receipts" bucket: objects at `<user id>/<name>`, kept in PostgreSQL.
//
// Invariants:
// - A path is the caller's own folder and one safe name (letters, digits, "_", "." and "-", no
//   "..", at most 200 characters); anything else is refused before the database is asked, and
//   row-level security refuses another user's folder again.
// - An object once stored is never replaced: a second upload of a path is a conflict.
// - Listing returns at most 100 entries a call, by name, so offsets page through a folder.

#include <string>
#include <string_view>
#include <vector>

#include "server/auth.hpp"
#include "server/database.hpp"
#include "server/reply.hpp"

namespace oxbel::sync {

inline constexpr std::string_view kBucket = "receipts";
inline constexpr std::size_t kMaxObjectBytes = 10 * 1024 * 1024;
inline constexpr int kMaxListEntries = 100;

// Whether `path` is `<userId>/<safe name>`.
bool isOwnObjectPath(std::string_view userId, std::string_view path);

class Storage {
public:
    explicit Storage(Database& db) : db_(db) {}

    Reply upload(const Caller& caller, const std::string& path, const std::string& contentType, const std::string& bytes);
    Reply download(const Caller& caller, const std::string& path);
    Reply remove(const Caller& caller, const std::string& body);
    Reply list(const Caller& caller, const std::string& body);

private:
    Database& db_;
};

}  // namespace oxbel::sync
