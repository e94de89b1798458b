// The server's parts that need no database: its command line, access tokens, sealed secrets and
// the mail command.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/crypto.hpp"
#include "server/mailer.hpp"
#include "server/options.hpp"
#include "server/tokens.hpp"

namespace oxbel::sync {
namespace {

TEST(Options, RefusesIncompleteOrContradictoryCommandLines) {
    // Has database and port but no mail option, so it is incomplete on its own; with() appends
    // whatever each case adds.
    const std::vector<std::string> base = {"--database", "postgresql:///x", "--port", "8470"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* error;
    };
    // Each row must fail with exactly this message; missing value ends the list with --outbox and
    // nothing after it, and both a port above 65535 and one with a letter give the same range
    // message.
    const std::vector<Row> rows = {
        {"no database", {"--port", "1", "--outbox", "/tmp/o"}, "--database is required"},
        {"no port", {"--database", "x", "--outbox", "/tmp/o"}, "--port is required"},
        {"no mail", base, "give exactly one of --mail-command and --outbox"},
        {"two ways of mail", with({"--outbox", "/tmp/o", "--mail-command", "sendmail -t"}),
         "give exactly one of --mail-command and --outbox"},
        {"port out of range", {"--database", "x", "--port", "70000", "--outbox", "o"}, "--port must be a number from 0 to 65535"},
        {"port not a number", {"--database", "x", "--port", "80a", "--outbox", "o"}, "--port must be a number from 0 to 65535"},
        {"short anon key", with({"--outbox", "o", "--anon-key", "short"}), "--anon-key must be at least 16 characters"},
        {"missing value", with({"--outbox"}), "--outbox needs a value"},
        {"unknown option", with({"--outbox", "o", "--verbose", "1"}), "unknown option --verbose"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto parsed = parseOptions(row.args);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error(), row.error);
    }
    // The two spaces collapse, so the command is split on runs of whitespace into three arguments.
    auto ok = parseOptions(with({"--mail-command", "/usr/sbin/sendmail  -t -i"}));
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->mailCommand, (std::vector<std::string>{"/usr/sbin/sendmail", "-t", "-i"}));
    // With no bind option the server binds the loopback address.
    EXPECT_EQ(ok->bind, "127.0.0.1");
}

TEST(AccessTokens, OnlyAnUnexpiredTokenSignedWithTheKeyReads) {
    const std::string key = randomBytes(32);
    // Issued at 1000 and expiring kAccessTokenSeconds later; the read at 2000 is expected to pass.
    Claims claims{"0b9a5d1e-0000-4000-8000-000000000001", "a@example.org", "s-1", "aal1", 1000, 1000 + kAccessTokenSeconds};
    std::string token = signAccessToken(claims, key);
    auto read = readAccessToken(token, key, 2000);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->userId, claims.userId);
    EXPECT_EQ(read->sessionId, "s-1");

    std::string payloadSwapped = token;
    auto other = signAccessToken(Claims{"someone-else", "b@example.org", "s-2", "aal2", 1000, 999999}, key);
    // Keeps this token's first and last dot-separated parts but takes the middle from a token for
    // another user, so the signature no longer matches the claims it sits beside.
    payloadSwapped = token.substr(0, token.find('.')) + other.substr(other.find('.'), other.rfind('.') - other.find('.')) +
                     token.substr(token.rfind('.'));
    struct Row {
        const char* name;
        std::string token;
        std::string key;
        std::int64_t now;
    };
    // The expired case reads at exactly the expiry second, so a token is refused once now reaches
    // its expiry, not only after it.
    for (const Row& row : {Row{"expired", token, key, 1000 + kAccessTokenSeconds}, Row{"another key", token, randomBytes(32), 2000},
                           Row{"payload swapped", payloadSwapped, key, 2000}, Row{"not a token", "abc", key, 2000},
                           Row{"signature dropped", token.substr(0, token.rfind('.') + 1), key, 2000}}) {
        SCOPED_TRACE(row.name);
        // Signature dropped keeps the final dot, so the token still has three parts, the last one
        // empty.
        EXPECT_FALSE(readAccessToken(row.token, row.key, row.now));
    }
}

TEST(SealedSecrets, OpenOnlyWithTheirKeyAndUntouched) {
    const std::string key = randomBytes(32);
    std::string sealed = sealSecret(key, "authenticator seed");
    // The sealed form must not show the plaintext.
    EXPECT_EQ(sealed.find("authenticator"), std::string::npos);
    // Sealing the same text twice gives different output, so a sealed value cannot be matched by
    // sealing a guess again.
    EXPECT_NE(sealSecret(key, "authenticator seed"), sealed);
    EXPECT_EQ(openSecret(key, sealed), "authenticator seed");
    EXPECT_FALSE(openSecret(randomBytes(32), sealed));
    std::string altered = sealed;
    // Changes one character inside the sealed text; opening must then fail rather than return
    // altered text.
    altered[20] = altered[20] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(openSecret(key, altered));
    // Too short to be a sealed value at all.
    EXPECT_FALSE(openSecret(key, "short"));
}

TEST(MailCommand, GetsTheWholeMailOnStandardInputAndReportsFailure) {
    namespace fs = std::filesystem;
    fs::path out = fs::temp_directory_path() / ("oxbel-mail-" + std::to_string(::getpid()));
    // The address is in the mail, never on the command line; "$0" is the file sh writes to.
    Mailer mailer = commandMailer({"sh", "-c", "cat > \"$0\"", out.string()});
    Mail mail{"a@example.org", "Your Oxbel sign-in code", "Your Oxbel code is:\n\n12345678\n"};
    ASSERT_TRUE(mailer(mail));
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), mailText(mail));
    // rfind(..., 0) returning 0 means the text starts with these two headers, each ended by CRLF.
    EXPECT_EQ(text.str().rfind("To: a@example.org\r\nSubject: Your Oxbel sign-in code\r\n", 0), 0u);
    fs::remove(out);

    // false runs and exits nonzero, the missing path cannot be started at all, and both must give
    // the same error text.
    for (const std::vector<std::string>& failing :
         {std::vector<std::string>{"false"}, std::vector<std::string>{"/nonexistent/sendmail", "-t"}}) {
        SCOPED_TRACE(failing[0]);
        auto sent = commandMailer(failing)(mail);
        ASSERT_FALSE(sent);
        EXPECT_EQ(sent.error(), "Error sending email");
    }
}

}  // namespace
}  // namespace oxbel::sync
