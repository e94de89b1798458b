// oxbel-sync: the self-hostable account, sync and receipt server (docs/sync-protocol.md).

#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <cstdio>

#include "server/auth.hpp"
#include "server/codes.hpp"
#include "server/crypto.hpp"
#include "server/functions.hpp"
#include "server/mailer.hpp"
#include "server/options.hpp"
#include "server/rest.hpp"
#include "server/routes.hpp"
#include "server/schema.hpp"
#include "server/storage.hpp"

using namespace oxbel::sync;

namespace {

// The connection count passed to Database::open.
constexpr int kConnections = 8;

// Runtime failures exit with status 1, while a bad command line exits with 2.
int fail(const std::string& message) {
    std::fprintf(stderr, "oxbel-sync: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips argv[0], the program's own name.
    auto options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::fprintf(stderr, "oxbel-sync: %s\n%s", options.error().c_str(), kUsage);
        return 2;
    }
    // A mail command that exits without reading must not end the server.
    signal(SIGPIPE, SIG_IGN);

    auto db = Database::open(options->database, kConnections);
    if (!db) return fail(db.error());
    if (auto schema = applySchema(**db); !schema) return fail(schema.error());
    // Each secret is fetched by name with a length. Start-up stops if any of the four cannot be
    // read, before anything listens.
    auto signingKey = serverSecret(**db, "token_signing_key", 32);
    auto codeKey = serverSecret(**db, "code_key", 32);
    auto storedAnonKey = serverSecret(**db, "anon_key", 24);
    auto factorKey = serverSecret(**db, "factor_key", 32);
    if (!signingKey || !codeKey || !storedAnonKey || !factorKey) {
        return fail("could not read the server's keys from the database");
    }
    // An --anon-key given on the command line takes the place of the stored key.
    std::string anonKey = options->anonKey.empty() ? storedAnonKey.value() : options->anonKey;

    // parseOptions has already ensured that exactly one of the two is set.
    Mailer mailer = options->outbox.empty() ? commandMailer(options->mailCommand) : outboxMailer(options->outbox);
    Codes codes(**db, codeKey.value(), mailer);
    auto now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // If the stored factor key does not decode as base64url, an empty key is passed rather than
    // stopping start-up.
    Auth auth(**db, codes, AuthConfig{signingKey.value(), decodeBase64Url(factorKey.value()).value_or(""), "Oxbel", now});
    Rest rest(**db);
    Storage storage(**db);
    Functions functions(**db, auth, codes, options->bankFeedProvider);
    Services services{anonKey, auth, rest, storage, functions};

    httplib::Server server;
    installRoutes(server, services);
    int port = options->port;
    // Port 0 lets the system pick a free port, and the chosen number is reported. A negative
    // result from either bind path means the server could not listen.
    if (port == 0) {
        port = server.bind_to_any_port(options->bind);
    } else if (!server.bind_to_port(options->bind, port)) {
        port = -1;
    }
    if (port < 0) return fail("could not listen on " + options->bind + ":" + std::to_string(options->port));
    // The key is printed only when it came from the database, so an operator can hand it to
    // clients.
    if (options->anonKey.empty()) std::printf("oxbel-sync: anon key %s\n", anonKey.c_str());
    std::printf("oxbel-sync: listening on http://%s:%d\n", options->bind.c_str(), port);
    // Flushed so that a process reading the output sees the port before listen_after_bind blocks.
    std::fflush(stdout);
    // Blocks serving requests until the server stops.
    return server.listen_after_bind() ? 0 : fail("the server stopped unexpectedly");
}
