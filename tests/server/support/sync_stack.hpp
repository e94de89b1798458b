#pragma once
// A throwaway sync stack for tests: a PostgreSQL cluster in a temporary folder (served on a Unix
// socket only) and `oxbel-sync` on a free loopback port, mailing codes to an outbox.
//
// Invariants:
// - One stack per test process, started on first use (about 2 s) and stopped when the process
//   exits, also after a failed assertion; both children get SIGTERM if this process dies first.
// - PostgreSQL refuses to run as root: as root the cluster belongs to the `postgres` user and is
//   run through `runuser -u postgres --`; otherwise it runs as the current user.
// - Every test uses addresses of its own (`uniqueEmail`), so tests never see each other's users.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oxbel::sync::testing {

class SyncStack {
public:
    // The process's stack, started on first call; a failure to start aborts the test run with a
    // message (the tests cannot mean anything without it).
    static SyncStack& shared();

    const std::string& baseUrl() const { return baseUrl_; }
    int port() const { return port_; }
    const std::string& anonKey() const { return anonKey_; }
    // A libpq URL reaching the cluster as its superuser.
    const std::string& databaseUrl() const { return databaseUrl_; }

    // Starts another oxbel-sync on the same database and outbox with `extraArgs` added (for
    // options the shared server lacks); it stops when the returned handle goes.
    class ExtraServer {
    public:
        ExtraServer(int pid, int port) : pid_(pid), port_(port) {}
        ExtraServer(ExtraServer&& other) noexcept : pid_(other.pid_), port_(other.port_) { other.pid_ = -1; }
        ~ExtraServer();
        int port() const { return port_; }
        int release() {
            int pid = pid_;
            pid_ = -1;
            return pid;
        }

    private:
        int pid_;
        int port_;
    };
    ExtraServer startExtraServer(const std::vector<std::string>& extraArgs) const;

    // The newest code mailed to `email` (any purpose), or none.
    std::optional<std::string> latestCode(std::string_view email) const;
    // How many mails `email` has received.
    int mailCount(std::string_view email) const;

    ~SyncStack();
    SyncStack(const SyncStack&) = delete;
    SyncStack& operator=(const SyncStack&) = delete;

private:
    SyncStack() = default;
    void start();
    void stop();
    std::vector<std::string> mailsTo(std::string_view email) const;

    std::string folder_;
    std::string baseUrl_;
    int port_ = 0;
    std::string anonKey_;
    std::string databaseUrl_;
    int postgresPid_ = -1;
    int serverPid_ = -1;
};

// An address no other test uses.
std::string uniqueEmail(std::string_view label);

struct Response {
    int status = 0;
    std::string body;
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// Speaks the wire protocol to the shared stack: the anon key on every request, the bearer token
// when one is given.
class SyncClient {
public:
    // Talks to the shared stack's server, or to the one on `port`.
    explicit SyncClient(std::string accessToken = "", int port = 0) : token_(std::move(accessToken)), port_(port) {}

    Response get(const std::string& path) const;
    Response post(const std::string& path, const nlohmann::json& body, const std::string& prefer = "") const;
    Response put(const std::string& path, const nlohmann::json& body) const;
    Response del(const std::string& path, const std::optional<nlohmann::json>& body = std::nullopt) const;
    Response upload(const std::string& path, const std::string& bytes) const;

    const std::string& token() const { return token_; }

private:
    std::string token_;
    int port_;
};

struct Account {
    std::string email;
    std::string password;
    std::string userId;
    std::string accessToken;
    std::string refreshToken;
    SyncClient client() const { return SyncClient(accessToken); }
};

// A new account made the way the application makes one: a mailed code, verified, then a
// password set with the code's session. Fails the calling test on any refusal.
Account createAccount(std::string_view label, std::string password = "Derived-secret-1");

}  // namespace oxbel::sync::testing
