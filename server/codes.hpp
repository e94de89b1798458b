#pragma once
// One-time codes mailed to an address: sign-in, password recovery and account deletion.
//
// Invariants:
// - A code is 8 random digits, lives 1 hour, is used at most once, and is stored only as an
//   HMAC under the server's code key, so the table alone does not give codes away.
// - One live code per address and purpose: a new one replaces the last.
// - A code survives 5 wrong tries; the 5th voids it.
// - At most 10 codes per address per hour, of all purposes together.
// - The code is mailed after the transaction that stored it has committed, so a mailed code is
//   always a valid one.

#include <optional>
#include <string>
#include <string_view>

#include "server/database.hpp"
#include "server/mailer.hpp"
#include "server/reply.hpp"

namespace oxbel::sync {

inline constexpr int kCodeLength = 8;

enum class CodePurpose { signIn, recovery, deletion };

class Codes {
public:
    Codes(Database& db, std::string key, Mailer mailer) : db_(db), key_(std::move(key)), mailer_(std::move(mailer)) {}

    // Stores and mails a new code; an error reply when it could not.
    std::optional<Reply> send(const std::string& email, CodePurpose purpose);

    // Within the caller's transaction: whether `code` is the live code for the address and purpose;
    // a match is used up, a miss counted. The caller commits either way.
    Result<bool> consume(Transaction& tx, const std::string& email, CodePurpose purpose, std::string_view code);

private:
    std::string hashOf(const std::string& email, CodePurpose purpose, std::string_view code) const;

    Database& db_;
    std::string key_;
    Mailer mailer_;
};

// The address as accounts know it: trimmed and lower-cased; none when it is not an address.
std::optional<std::string> normalisedEmail(std::string_view text);

}  // namespace oxbel::sync
