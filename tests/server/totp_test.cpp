// Authenticator codes against RFC 6238's published vectors and the acceptance window.

#include <gtest/gtest.h>

#include "server/crypto.hpp"
#include "server/totp.hpp"

namespace oxbel::sync {
namespace {

// The secret is used as raw bytes. Each time is divided by kTotpStepSeconds to get its step.
// Comparing against strings such as "07081804" checks that leading zeros are kept.
TEST(Totp, MatchesTheSha1VectorsOfRfc6238) {
    const std::string secret = "12345678901234567890";
    struct Row {
        std::int64_t time;
        const char* code;
    };
    for (const Row& row : {Row{59, "94287082"}, Row{1111111109, "07081804"}, Row{1111111111, "14050471"},
                           Row{1234567890, "89005924"}, Row{2000000000, "69279037"}, Row{20000000000, "65353130"}}) {
        SCOPED_TRACE(row.time);
        EXPECT_EQ(totpCode(secret, row.time / kTotpStepSeconds, 8), row.code);
        // Six-digit codes are the last six digits of the eight.
        EXPECT_EQ(totpCode(secret, row.time / kTotpStepSeconds, 6), std::string(row.code).substr(2));
    }
}

TEST(Totp, AcceptsOneStepOfDriftEachWayAndNoReplay) {
    const std::string secret = "12345678901234567890";
    const std::int64_t now = 1111111111;
    const std::int64_t step = now / kTotpStepSeconds;
    struct Row {
        const char* name;
        std::int64_t codeStep;
        std::int64_t lastUsed;
        bool accepted;
    };
    // A lastUsed of -1 leaves only the one-step window to decide. Once lastUsed equals the current
    // step, that step and every earlier one are refused.
    for (const Row& row : {Row{"current step", step, -1, true}, Row{"one step behind", step - 1, -1, true},
                           Row{"one step ahead", step + 1, -1, true}, Row{"two steps behind", step - 2, -1, false},
                           Row{"two steps ahead", step + 2, -1, false},
                           Row{"already used step", step, step, false},
                           Row{"older than the last used step", step - 1, step, false}}) {
        SCOPED_TRACE(row.name);
        // The code is generated for codeStep and checked at `now`. On success the returned step is
        // the one the code came from, not the current one.
        auto matched = matchingTotpStep(secret, totpCode(secret, row.codeStep), now, row.lastUsed);
        EXPECT_EQ(matched.has_value(), row.accepted);
        if (matched) {
            EXPECT_EQ(*matched, row.codeStep);
        }
    }
    // A five-digit code matches no step, even with no replay limit.
    EXPECT_FALSE(matchingTotpStep(secret, "12345", now, -1).has_value());
}

// 20 random bytes are 160 bits, and at 5 bits per character that is exactly 32 Base32 characters
// with no padding.
TEST(Totp, Base32SecretsRoundTrip) {
    const std::string secret = randomBytes(20);
    EXPECT_EQ(encodeBase32(secret).size(), 32u);
    EXPECT_EQ(decodeBase32(encodeBase32(secret)), secret);
    EXPECT_EQ(encodeBase32("12345678901234567890"), "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
    // The space and the '!' fall outside the Base32 alphabet, so decoding yields no value instead
    // of partial bytes.
    EXPECT_FALSE(decodeBase32("not base32!").has_value());
}

// The plaintext never appears in the stored text. Hashing the same password twice gives different
// results. Near misses in case, a trailing space or an empty string are all refused.
TEST(Passwords, HashIsSaltedAndOnlyTheRightPasswordMatches) {
    std::string stored = hashPassword("Derived-secret-1");
    EXPECT_EQ(stored.find("Derived-secret-1"), std::string::npos);
    EXPECT_NE(hashPassword("Derived-secret-1"), stored);
    EXPECT_TRUE(passwordMatches("Derived-secret-1", stored));
    for (const char* wrong : {"", "Derived-secret-2", "derived-secret-1", "Derived-secret-1 "}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(passwordMatches(wrong, stored));
    }
    // A stored value that is not a hash in the expected form gives false rather than a match.
    EXPECT_FALSE(passwordMatches("x", "not a stored hash"));
}

}  // namespace
}  // namespace oxbel::sync
