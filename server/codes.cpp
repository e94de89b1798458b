/*
 * Issues and checks one-time codes sent by email. send draws a random code and, inside one
 * database transaction, counts the address's sends in the last hour, records this send and upserts
 * the code's keyed hash. It mails the plain code only after transact has returned. consume runs
 * inside the caller's transaction: it locks the live row, compares hashes in constant time, and
 * then either deletes the row or increments its attempt count. Both paths hash through hashOf,
 * which mixes in the email, so the address must be normalised the same way (normalisedEmail) when
 * sending and when consuming.
 */
#include "server/codes.hpp"

#include <cctype>

#include "server/crypto.hpp"

namespace oxbel::sync {

namespace {

// consume selects rows with attempts < $3, so a row stays live while attempts is 0..4. The fifth
// wrong try sets attempts to 5, and the row no longer selects.
constexpr int kMaxAttempts = 5;
// This counts sends of all purposes, because code_sends keys only on email. The tenth send in an
// hour is allowed; the eleventh sees a count of 10 and is refused.
constexpr int kMaxSendsPerHour = 10;

// The name goes into both the stored purpose column and the HMAC input, so a code hashed for one
// purpose cannot match another purpose's row.
const char* purposeName(CodePurpose purpose) {
    switch (purpose) {
        case CodePurpose::signIn: return "signin";
        case CodePurpose::recovery: return "recovery";
        case CodePurpose::deletion: return "deletion";
    }
    return "";
}

// Builds recipient, subject and body for each purpose. The plain code appears here for mailing;
// the database only receives hashOf's output.
Mail mailFor(const std::string& email, CodePurpose purpose, const std::string& code) {
    const std::string footer = "\n\nThe code works once and for one hour. If you did not ask for it, ignore this email.\n";
    switch (purpose) {
        case CodePurpose::signIn:
            return {email, "Your Oxbel sign-in code", "Your Oxbel code is:\n\n" + code + footer};
        case CodePurpose::recovery:
            return {email, "Reset your Oxbel password", "Your Oxbel password reset code is:\n\n" + code + footer};
        case CodePurpose::deletion:
            return {email, "Confirm deleting your Oxbel account",
                    "Your code to delete your Oxbel account is:\n\n" + code + footer};
    }
    return {};
}

}  // namespace

std::optional<std::string> normalisedEmail(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::string email;
    for (unsigned char c : text) {
        // The test c <= ' ' covers every control byte and space. Bytes above 0x7f pass through
        // this check.
        if (c <= ' ' || c == 0x7f || c == '<' || c == '>' || c == ',' || c == ';') return std::nullopt;
        email.push_back(static_cast<char>(std::tolower(c)));
    }
    auto at = email.find('@');
    // Requires exactly one '@' with at least one byte on each side, and at most 254 bytes in
    // total. So "@x", "x@" and "a@@b" all fail.
    if (email.size() > 254 || at == std::string::npos || at == 0 || at + 1 >= email.size() ||
        email.find('@', at + 1) != std::string::npos) {
        return std::nullopt;
    }
    return email;
}

// Newlines separate email, purpose and code in the MAC input; a normalised email cannot contain
// one. The 32-byte MAC becomes 43 base64url characters.
std::string Codes::hashOf(const std::string& email, CodePurpose purpose, std::string_view code) const {
    return encodeBase64Url(hmacSha256(key_, email + "\n" + purposeName(purpose) + "\n" + std::string(code)));
}

std::optional<Reply> Codes::send(const std::string& email, CodePurpose purpose) {
    // Drawn before the transaction so that the same code is hashed in the upsert and mailed after
    // commit.
    std::string code = randomDigits(kCodeLength);
    auto stored = db_.transact<bool>([&](Transaction& tx) -> Result<bool> {
        auto recent = tx.run(
            "SELECT count(*) FROM oxbel_auth.code_sends WHERE email = $1 AND sent_at > now() - interval '1 hour'",
            {text(email)});
        if (!recent) return Result<bool>::failure(recent.error());
        // Returning false rather than a failure lets transact commit a transaction that wrote
        // nothing. send then maps false to 429.
        if (std::stoi(recent->scalar()) >= kMaxSendsPerHour) return false;
        // Order: prune every address's sends older than an hour, record this send, then upsert.
        // The upsert on (email, purpose) replaces the previous hash and resets attempts to 0, so
        // an older code stops matching.
        for (auto [sql, params] : std::initializer_list<std::pair<const char*, std::vector<Param>>>{
                 {"DELETE FROM oxbel_auth.code_sends WHERE sent_at < now() - interval '1 hour'", {}},
                 {"INSERT INTO oxbel_auth.code_sends (email) VALUES ($1)", {text(email)}},
                 {"INSERT INTO oxbel_auth.codes (email, purpose, code_hash, expires_at) "
                  "VALUES ($1, $2, $3, now() + interval '1 hour') ON CONFLICT (email, purpose) DO UPDATE "
                  "SET code_hash = EXCLUDED.code_hash, expires_at = EXCLUDED.expires_at, attempts = 0",
                  {text(email), text(purposeName(purpose)), text(hashOf(email, purpose, code))}}}) {
            if (auto r = tx.run(sql, params); !r) return Result<bool>::failure(r.error());
        }
        return true;
    });
    if (!stored) return databaseFailure(stored.error());
    if (!stored.value()) return errorReply(429, "over_email_send_rate_limit", "Email rate limit exceeded");
    // Mailing happens after commit. If it fails, the stored code and the send record remain, and
    // the send still counts toward the hourly limit.
    if (auto sent = mailer_(mailFor(email, purpose, code)); !sent) {
        return errorReply(500, "unexpected_failure", "Error sending email");
    }
    return std::nullopt;
}

Result<bool> Codes::consume(Transaction& tx, const std::string& email, CodePurpose purpose, std::string_view code) {
    // Shape is checked before any database work, so a malformed code (empty, non-digit, fewer than
    // 6 or more than 10 characters) costs no attempt.
    bool wellFormed = code.size() >= 6 && code.size() <= 10;
    for (char c : code) wellFormed = wellFormed && c >= '0' && c <= '9';
    if (!wellFormed) return false;
    // FOR UPDATE locks the row in the caller's transaction, so concurrent tries on one code are
    // serialised and only the first match can delete it.
    auto live = tx.run(
        "SELECT code_hash FROM oxbel_auth.codes WHERE email = $1 AND purpose = $2 AND expires_at > now() "
        "AND attempts < $3 FOR UPDATE",
        {text(email), text(purposeName(purpose)), text(std::to_string(kMaxAttempts))});
    if (!live) return Result<bool>::failure(live.error());
    // An absent, expired or exhausted row is a miss that increments nothing.
    if (live->empty()) return false;
    bool matches = sameSecret(live->scalar(), hashOf(email, purpose, code));
    // A match deletes the row so the code works once. A miss adds one attempt, which persists only
    // if the caller commits.
    auto updated = matches ? tx.run("DELETE FROM oxbel_auth.codes WHERE email = $1 AND purpose = $2",
                                    {text(email), text(purposeName(purpose))})
                           : tx.run("UPDATE oxbel_auth.codes SET attempts = attempts + 1 WHERE email = $1 AND purpose = $2",
                                    {text(email), text(purposeName(purpose))});
    if (!updated) return Result<bool>::failure(updated.error());
    return matches;
}

}  // namespace oxbel::sync
