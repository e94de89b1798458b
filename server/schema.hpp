#pragma once
// The database layout, applied on every start (each statement is idempotent).
//
// Invariants:
// - Account data (users, sessions, codes, factors, the server's own keys) lives in the schema
//   `oxbel_auth`, which the role `oxbel_sync_user` cannot even see.
// - Every table a client reaches (`records`, `user_settings`, `crypto_meta`, `bank_feed_events`,
//   `storage_objects`) has `user_id`, row-level security enabled and forced, and one policy
//   admitting only rows whose `user_id` equals the transaction's `oxbel.user_id`. Stored objects
//   must also sit in the folder named after that user.
// - Deleting a user cascades to every row of theirs.

#include <string>

#include "core/base/result.hpp"
#include "server/database.hpp"

namespace oxbel::sync {

Status applySchema(Database& db);

// The named secret, generated from `bytes` random bytes and stored on first use.
Result<std::string> serverSecret(Database& db, const std::string& name, std::size_t bytes);

}  // namespace oxbel::sync
