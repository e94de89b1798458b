// The server functions: deleting an account with everything it holds, and bank feeds without a
// provider.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "server/database.hpp"
#include "tests/server/support/sync_stack.hpp"

namespace oxbel::sync::testing {
namespace {

using nlohmann::json;

// Rows of `userId` left anywhere, counted as the database's superuser (no row security).
int rowsLeft(const std::string& userId) {
    auto db = Database::open(SyncStack::shared().databaseUrl(), 1);
    EXPECT_TRUE(db) << db.error();
    auto counted = (*db)->transact<Rows>([&](Transaction& tx) {
        // The counts from all six tables are summed into one scalar; on failure the helper returns
        // -1, so an expected count of 0 or 6 fails.
        return tx.run(
            "SELECT (SELECT count(*) FROM public.records WHERE user_id = $1::uuid) + "
            "(SELECT count(*) FROM public.user_settings WHERE user_id = $1::uuid) + "
            "(SELECT count(*) FROM public.crypto_meta WHERE user_id = $1::uuid) + "
            "(SELECT count(*) FROM public.storage_objects WHERE user_id = $1::uuid) + "
            "(SELECT count(*) FROM oxbel_auth.sessions WHERE user_id = $1::uuid) + "
            "(SELECT count(*) FROM oxbel_auth.users WHERE id = $1::uuid)",
            {text(userId)});
    });
    EXPECT_TRUE(counted) << counted.error();
    return counted ? std::stoi(counted->scalar()) : -1;
}

// Gives the account one row in each of records, user_settings and crypto_meta, plus one stored
// receipt object: the four data rows the deletion must remove.
void fillAccount(const Account& a) {
    SyncClient c = a.client();
    EXPECT_EQ(c.post("/rest/v1/records", {{"id", "r1"}, {"collection", "transactions"}, {"data", json::object()}}).status, 201);
    EXPECT_EQ(c.post("/rest/v1/user_settings", {{"data", json::object()}}).status, 201);
    EXPECT_EQ(c.post("/rest/v1/crypto_meta", {{"salt", "c2FsdA=="}}).status, 201);
    EXPECT_EQ(c.upload("/storage/v1/object/receipts/" + a.userId + "/r1-a-00000000.jpg", "img").status, 200);
}

TEST(DeleteAccount, ConfirmedByTheMailedCodeItRemovesEverythingOfTheUserOnly) {
    Account a = createAccount("delete-me");
    Account b = createAccount("keep-me");
    fillAccount(a);
    fillAccount(b);
    SyncClient c = a.client();
    auto call = [&](json body) { return c.post("/functions/v1/delete-account", body); };

    struct Refusal {
        const char* name;
        json body;
        const char* error;
    };
    // Each refusal must come back with a status of 400 or above and its exact error text.
    for (const Refusal& r : {Refusal{"wrong password", {{"action", "request"}, {"email", a.email}, {"authSecret", "nope"}},
                                     "That password does not match this account."},
                             Refusal{"someone else's address", {{"action", "request"}, {"email", b.email}, {"authSecret", a.password}},
                                     "Enter the email address shown on your Oxbel account."},
                             Refusal{"unknown action", {{"action", "erase"}, {"email", a.email}, {"authSecret", a.password}},
                                     "Unknown action."}}) {
        SCOPED_TRACE(r.name);
        Response refused = call(r.body);
        EXPECT_GE(refused.status, 400);
        EXPECT_EQ(refused.json()["error"], r.error);
    }
    // Counting mails before and after shows that the request sent exactly one.
    int mails = SyncStack::shared().mailCount(a.email);
    ASSERT_EQ(call({{"action", "request"}, {"email", a.email}, {"authSecret", a.password}}).status, 200);
    ASSERT_EQ(SyncStack::shared().mailCount(a.email), mails + 1);
    std::string code = SyncStack::shared().latestCode(a.email).value_or("");
    std::string wrong = code;
    // Changes the eighth character: a '0' becomes '1' and anything else becomes '0', so the wrong
    // code differs from the mailed one in exactly one place.
    wrong[7] = wrong[7] == '0' ? '1' : '0';

    Response rejected = call({{"action", "confirm"}, {"email", a.email}, {"authSecret", a.password}, {"code", wrong}});
    EXPECT_EQ(rejected.status, 403);
    EXPECT_EQ(rejected.json()["error"], "That code was rejected.");
    // A sign-in code is not a deletion code.
    SyncClient().post("/auth/v1/otp", {{"email", a.email}});
    std::string signInCode = SyncStack::shared().latestCode(a.email).value_or("");
    EXPECT_EQ(call({{"action", "confirm"}, {"email", a.email}, {"authSecret", a.password}, {"code", signInCode}}).status, 403);
    // The rejected confirmations left the account's rows in place.
    EXPECT_GT(rowsLeft(a.userId), 0);

    Response deleted = call({{"action", "confirm"}, {"email", a.email}, {"authSecret", a.password}, {"code", code}});
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_EQ(deleted.json()["deleted"], true);
    EXPECT_EQ(rowsLeft(a.userId), 0);
    // After deletion the old access token is refused, and a password sign-in fails with 400.
    EXPECT_EQ(c.get("/auth/v1/user").status, 401);
    EXPECT_EQ(SyncClient().post("/auth/v1/token?grant_type=password", {{"email", a.email}, {"password", a.password}}).status, 400);

    EXPECT_EQ(rowsLeft(b.userId), 6);  // four data rows, the sign-up session and the user
    // B's receipt object still reads back with its original bytes.
    EXPECT_EQ(b.client().get("/storage/v1/object/receipts/" + b.userId + "/r1-a-00000000.jpg").body, "img");
}

TEST(BankFeed, WithoutAProviderStatusSaysSoAndOtherActionsAreRefused) {
    Account a = createAccount("feeds");
    Response status = a.client().post("/functions/v1/bank-feed", {{"action", "status"}});
    ASSERT_EQ(status.status, 200);
    // With no provider configured, status reports a null provider and not enrolled, rather than an
    // error.
    EXPECT_TRUE(status.json()["provider"].is_null());
    EXPECT_EQ(status.json()["enrolled"], false);
    for (const char* action : {"link", "consent", "forget", "accounts", "transactions"}) {
        SCOPED_TRACE(action);
        Response refused = a.client().post("/functions/v1/bank-feed", {{"action", action}});
        EXPECT_EQ(refused.status, 503);
        EXPECT_EQ(refused.json()["error"], "Bank feeds are not set up on this server.");
    }
    // Without an access token, even status is refused with 401.
    EXPECT_EQ(SyncClient().post("/functions/v1/bank-feed", {{"action", "status"}}).status, 401);
}

// A stand-in feed provider on a loopback port: answers per action and keeps what it was sent.
class FakeProvider {
public:
    // Each body is recorded under the mutex, because the server thread appends while the test
    // thread reads through received(). Status gets a fixed provider reply, and every other action
    // gets 422 with an error.
    FakeProvider() {
        server_.Post("/feed", [this](const httplib::Request& req, httplib::Response& res) {
            json body = json::parse(req.body);
            {
                std::lock_guard lock(mutex_);
                received_.push_back(body);
            }
            if (body["action"] == "status") {
                res.set_content(R"({"provider":"Test bank","enrolled":true})", "application/json");
            } else {
                res.status = 422;
                res.set_content(R"({"error":"Consent has expired."})", "application/json");
            }
        });
        // Binding before the thread starts fixes the port, so url() is valid as soon as the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~FakeProvider() {
        // stop makes listen_after_bind return, so the join can finish.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/feed"; }
    // Returns a copy taken under the lock, so the caller never reads the vector while the server
    // thread appends to it.
    std::vector<json> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<json> received_;
};

TEST(BankFeed, RequestsGoToTheProviderAsTheSignedInUser) {
    Account a = createAccount("feeds-provider");
    Account b = createAccount("feeds-victim");
    FakeProvider provider;
    auto server = SyncStack::shared().startExtraServer({"--bank-feed-provider", provider.url()});
    // Requests go to the extra server that was started with the provider flag, not to the shared
    // one.
    SyncClient c(a.accessToken, server.port());

    // A body naming another user is sent on as the caller all the same.
    Response status = c.post("/functions/v1/bank-feed", {{"action", "status"}, {"user_id", b.userId}});
    ASSERT_EQ(status.status, 200) << status.body;
    EXPECT_EQ(status.json()["provider"], "Test bank");
    Response refused = c.post("/functions/v1/bank-feed", {{"action", "accounts"}});
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.json()["error"], "Consent has expired.");
    auto received = provider.received();
    ASSERT_EQ(received.size(), 2u);
    // Both forwarded bodies carry the caller's id, including the one whose body named b's user id.
    for (const json& sent : received) EXPECT_EQ(sent["user_id"], a.userId);
    EXPECT_EQ(c.post("/functions/v1/bank-feed", {{"action", "withdraw-all"}}).status, 400);
    // The unknown action got 400 without reaching the provider, since the provider's count is
    // still two.
    EXPECT_EQ(provider.received().size(), 2u);
}

TEST(BankFeed, AnUnreachableProviderIsReportedAsSuch) {
    Account a = createAccount("feeds-down");
    // A port that was free a moment ago and has nothing listening on it.
    int freePort = 0;
    {
        // Binding to port 0 lets the system pick a free loopback port; getsockname reads that port
        // back, and closing the socket leaves nothing listening on it.
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        freePort = ntohs(address.sin_port);
        close(probe);
    }
    auto server = SyncStack::shared().startExtraServer(
        {"--bank-feed-provider", "http://127.0.0.1:" + std::to_string(freePort) + "/feed"});
    Response down = SyncClient(a.accessToken, server.port()).post("/functions/v1/bank-feed", {{"action", "status"}});
    // A provider that cannot be reached is reported with 502 and its own message, not with the 503
    // used when no provider is configured.
    EXPECT_EQ(down.status, 502);
    EXPECT_EQ(down.json()["error"], "The bank feed provider could not be reached.");
}

}  // namespace
}  // namespace oxbel::sync::testing
