// Bank feeds as the page drives them: the app's commands, signed in through the account card, reach
// a stand-in feed provider through the real server's "bank-feed" function.

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "api/commands.hpp"
#include "tests/host/stand_in.hpp"
#include "tests/host/temp_folder.hpp"
#include "tests/server/support/sync_stack.hpp"

namespace oxbel::devicesync {
namespace {

using oxbel::testing::ScopedEnv;
using sync::testing::SyncStack;

// The page returned by default for "link". The tests compare the addresses the app opened against
// it.
constexpr const char* kConsentPage = "https://consent.bank.example/start?state=s1";

// The provider behind the server's "bank-feed" function, on loopback: two accounts, a few rows for
// each, and the answer to "forget" the test chooses. Keeps every request it was sent.
class Provider {
public:
    // Records each POST body under the lock first, then answers it. A set answer for the action
    // wins. Otherwise "transactions" is built from accountId, and any other action gets 400. The
    // lock also guards answers_, because the server runs handlers on its own threads while the
    // test reads and changes this state.
    Provider() {
        http_.server().Post("/feed", [this](const httplib::Request& req, httplib::Response& res) {
            const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
            std::lock_guard guard(mutex_);
            received_.push_back(body);
            const std::string action = body.value("action", "");
            const auto answer = answers_.find(action);
            if (answer != answers_.end()) {
                res.status = answer->second.first;
                res.set_content(answer->second.second, "application/json");
            } else if (action == "transactions") {
                // Reached only while no set answer exists for "transactions", and the default map
                // has none.
                res.set_content(transactionsOf(body.value("accountId", "")).dump(), "application/json");
            } else {
                res.status = 400;
                res.set_content(R"({"error":"Unknown action."})", "application/json");
            }
        });
    }
    // The address passed to an extra server as --bank-feed-provider.
    std::string url() const { return http_.origin() + "/feed"; }
    // Replaces the answer for an action. It holds for every later request in the test until it is
    // replaced again.
    void answer(const std::string& action, int status, std::string body) {
        std::lock_guard guard(mutex_);
        answers_[action] = {status, std::move(body)};
    }
    // Returns copies, in arrival order, of the requests with that action. They are taken under the
    // lock, so the caller can inspect them while the server keeps receiving.
    std::vector<nlohmann::json> received(const std::string& action) {
        std::lock_guard guard(mutex_);
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& r : received_)
            if (r.value("action", "") == action) out.push_back(r);
        return out;
    }
    std::vector<nlohmann::json> received() {
        std::lock_guard guard(mutex_);
        return received_;
    }

private:
    // Gives two rows for acc-everyday, one for acc-saver and none for any other id, always wrapped
    // as {"transactions": [...]}.
    static nlohmann::json transactionsOf(const std::string& account) {
        auto row = [](const char* id, const char* date, double amount, const char* description, const char* type) {
            return nlohmann::json{{"bankTxId", id}, {"date", date}, {"amount", amount}, {"description", description}, {"type", type}};
        };
        nlohmann::json rows = nlohmann::json::array();
        if (account == "acc-everyday") {
            rows.push_back(row("tx-1", "2026-01-02", 45, "CORNER CAFE SYDNEY", "expense"));
            rows.push_back(row("tx-2", "2026-01-03", 1200, "SALARY ACME", "income"));
        } else if (account == "acc-saver") {
            rows.push_back(row("tx-3", "2026-01-04", 20, "BONUS INTEREST", "income"));
        }
        return nlohmann::json{{"transactions", rows}};
    }

    oxbel::testing::StandIn http_{std::make_unique<httplib::Server>()};
    std::mutex mutex_;
    std::vector<nlohmann::json> received_;
    // Default answers for every action except transactions. "status" says enrolled, "link" gives
    // the https consent page, "consent" gives an id and expiry, "forget" confirms, and "accounts"
    // lists two accounts masked as ending 1234 and 9876.
    std::map<std::string, std::pair<int, std::string>> answers_{
        {"status", {200, R"({"provider":"Stand-in Bank","enrolled":true})"}},
        {"link", {200, nlohmann::json{{"url", kConsentPage}}.dump()}},
        {"consent", {200, R"({"consentId":"consent-7","expiresAt":"2027-06-30T00:00:00.000Z"})"}},
        {"forget", {200, R"({"forgotten":true})"}},
        {"accounts",
         {200, R"({"accounts":[{"bankAccountId":"acc-everyday","name":"Everyday","masked":"•••• 1234","type":"transaction","balance":1520.5},
                  {"bankAccountId":"acc-saver","name":"Bonus Saver","masked":"•••• 9876","type":"savings","balance":300}]})"}},
    };
};

// Parses JSON text that the app returned and takes its value.
json::Value parsed(const std::string& text) { return *json::parse(text).value; }

// One device of the app: its data directory and command table, talking to the server on `port`.
struct App {
    // Members are built in declaration order, so the environment variables and the data folder
    // exist before the command table is built. The opener callback only records each address under
    // the mutex and reports success, so tests can read opened afterwards.
    explicit App(int port)
        : backend("OXBEL_BACKEND_URL", "http://127.0.0.1:" + std::to_string(port)),
          table(std::make_unique<api::CommandTable>(api::makeCommandTable(api::Context{
              data.path(), nullptr, nullptr, nullptr, [this](const std::string& address) {
                  std::lock_guard guard(mutex);
                  opened.push_back(address);
                  return success();
              }}))) {}

    json::Value call(std::string_view name, const json::Value& args = json::Object{}) {
        // Arguments travel as JSON text. A failed reply is recorded as a test failure and returned
        // as an empty Value, so the test carries on.
        api::Reply reply = table->invokeText(name, json::stringify(args));
        EXPECT_TRUE(reply) << name << ": " << reply.error();
        return reply ? *reply : json::Value();
    }

    // The account card once its step is done (the first read starts its load).
    json::Value settledCard() {
        // Polls account_view every 20 ms, up to 1500 times (about 30 seconds), until busy is empty
        // and loading is false.
        for (int i = 0; i < 1500; ++i) {
            const json::Value card = call("account_view");
            if (card["busy"].asString().empty() && !card["loading"].asBool()) return card;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the account card never settled";
        return {};
    }

    // Signs in on the account card, as the page does once the card has loaded.
    void signIn(const sync::testing::Account& account) {
        // Waits for the card's first load before issuing the sign-in, then waits again for that
        // step to finish and requires signedIn.
        settledCard();
        call("account_sign_in", json::Object{{"email", account.email}, {"password", account.password}});
        const json::Value card = settledCard();
        ASSERT_TRUE(card["signedIn"].asBool()) << json::stringify(card);
    }

    // Runs a feed command and waits for its work on the feed's worker to end; answers what it
    // handed over: the step's answer, the toasts and the review to open.
    json::Value feed(std::string_view name, const json::Value& args = json::Object{}) {
        // Issues the command, then polls feeds_state every 20 ms until running is empty. Toasts
        // from every poll are gathered, and the last non-empty review and non-null step are kept,
        // so nothing seen in an earlier poll is lost. On timeout it returns an empty Value.
        call(name, args);
        json::Array toasts;
        json::Value step;
        std::string review;
        for (int i = 0; i < 1500; ++i) {
            const json::Value state = call("feeds_state");
            for (const json::Value& t : state["toasts"].asArray()) toasts.push_back(t);
            if (!state["review"].asString().empty()) review = std::string(state["review"].asString());
            if (!state["step"].isNull()) step = state["step"];
            if (state["running"].asString().empty())
                return json::Object{{"step", step}, {"toasts", std::move(toasts)}, {"review", review}};
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << name << " never ended";
        return {};
    }

    // Connects both of the provider's accounts, the everyday one joined to the hand-kept
    // "Everyday 1234" when the ledger has it; answers the finish step's toast.
    std::string connect(const std::string& joinTo = "") {
        // Loads the offered accounts first, then finishes with both ids chosen and history "all".
        // A join pairing acc-everyday with joinTo is sent only when joinTo is non-empty.
        feed("feed_accounts");
        json::Array joins;
        if (!joinTo.empty()) joins.push_back(json::Object{{"bankAccountId", "acc-everyday"}, {"accountId", joinTo}});
        const json::Value done = feed("feed_finish", json::Object{{"chosen", json::Array{"acc-everyday", "acc-saver"}},
                                                                  {"history", "all"},
                                                                  {"joins", std::move(joins)}});
        return std::string(done["step"]["toast"].asString());
    }

    // The store as the host holds it: records, and each setting as its JSON text.
    json::Value stored() { return parsed(std::string(call("db_read").asString())); }
    // Keeps live account records only: collection "accounts" with a null deleted_at. Each record's
    // data is itself JSON text and is parsed again.
    std::vector<json::Value> accounts() {
        std::vector<json::Value> out;
        const json::Value store = stored();
        for (const json::Value& r : store["records"].asArray())
            if (r["collection"].asString() == "accounts" && r["deleted_at"].isNull())
                out.push_back(parsed(std::string(r["data"].asString())));
        return out;
    }
    json::Value connections() {
        const json::Value store = stored();
        const json::Value& list = store["settings"]["apiConnections"];
        // The setting holds JSON text. When it is absent or not a string, an empty array comes
        // back.
        return list.isString() ? parsed(std::string(list.asString())) : json::Value(json::Array{});
    }
    json::Value notices() {
        const json::Value stored = call("pref_get", json::Object{{"key", "oxbel_notices"}});
        // Notices live under the oxbel_notices preference as JSON text. When there are none, an
        // empty array comes back.
        return stored.isString() ? parsed(std::string(stored.asString())) : json::Value(json::Array{});
    }

    // Declared before table, so these variables, including the shared stack's anon key, are set
    // when the command table is built.
    ScopedEnv loopback{"OXBEL_TEST_LOOPBACK_HTTP", "1"};
    ScopedEnv secrets{"OXBEL_TEST_MEMORY_SECRETS", "1"};
    ScopedEnv key{"OXBEL_BACKEND_ANON_KEY", SyncStack::shared().anonKey()};
    ScopedEnv backend;
    oxbel::testing::TempFolder data;
    oxbel::testing::TempHome home;
    std::mutex mutex;
    std::vector<std::string> opened;
    // Declared last, so it is built after every member it relies on.
    std::unique_ptr<api::CommandTable> table;
};

// A ledger with one hand-kept account that looks like the provider's everyday account.
constexpr const char* kHandKept = R"({"accounts":[{"id":"m1","name":"Everyday 1234","short":"EVD","type":"bank"}],"transactions":[]})";

// The provider, a server that forwards "bank-feed" to it, and a signed-in app on that server.
struct Rig {
    // account, provider, server and app are built in that order: the server needs the provider's
    // url and the app the server's port. The body runs after all of them, loading a ledger with
    // the hand-kept account and then signing in.
    explicit Rig(const std::string& label) : account(sync::testing::createAccount(label)) {
        app.call("owner_restore", json::Object{{"text", kHandKept}});
        app.signIn(account);
    }
    sync::testing::Account account;
    Provider provider;
    // A separate server whose "bank-feed" function forwards to this provider.
    SyncStack::ExtraServer server = SyncStack::shared().startExtraServer({"--bank-feed-provider", provider.url()});
    App app{server.port()};
};

TEST(BankFeedCommands, StatusSaysWhetherFeedsCanBeUsed) {
    struct Case {
        const char* name;
        bool signedIn;
        bool provider;
        int statusCode;
        const char* status;
    };
    // Each case gets its own account, provider and app. Without a provider, the app uses the
    // shared stack's port, and that server answers "no-provider". The failing case makes "status"
    // answer 500, which shows as "unreachable".
    for (const Case& c : {Case{"signed out", false, true, 200, "signed-out"},
                          Case{"a server without a provider", true, false, 200, "no-provider"},
                          Case{"a provider that fails", true, true, 500, "unreachable"},
                          Case{"a provider that answers", true, true, 200, "ok"}}) {
        SCOPED_TRACE(c.name);
        const sync::testing::Account account = sync::testing::createAccount("feed-status");
        Provider provider;
        // Only the failing case changes the "status" answer.
        if (c.statusCode != 200) provider.answer("status", c.statusCode, R"({"error":"The provider is resting."})");
        std::optional<SyncStack::ExtraServer> server;
        if (c.provider) server.emplace(SyncStack::shared().startExtraServer({"--bank-feed-provider", provider.url()}));
        App app(server ? server->port() : SyncStack::shared().port());
        if (c.signedIn) app.signIn(account);
        const json::Value step = app.feed("feed_status")["step"];
        EXPECT_EQ(step["name"].asString(), "status");
        EXPECT_EQ(step["status"].asString(), c.status);
        // The step carries an error string exactly when the status is "unreachable".
        EXPECT_EQ(step["error"].isString(), std::string_view(c.status) == "unreachable") << json::stringify(step);
        if (std::string_view(c.status) == "ok") {
            EXPECT_TRUE(step["enrolled"].asBool());
        }
        if (!c.signedIn) {
            // A signed-out device sends nothing through to the provider, although one is running
            // in that case.
            EXPECT_TRUE(provider.received().empty()) << "nothing is asked for a device signed out";
        }
    }
}

TEST(BankFeedCommands, ConnectingAndSyncingGoThroughTheServerAsTheSignedInUser) {
    Rig rig("feed-connect");
    App& app = rig.app;

    // The consent page opens only when it is https.
    rig.provider.answer("link", 200, R"({"url":"http://consent.bank.example/start"})");
    EXPECT_EQ(app.feed("feed_link")["step"]["error"].asString(),
              "The provider's page is not a secure (https) address, so it was not opened.");
    rig.provider.answer("link", 200, nlohmann::json{{"url", kConsentPage}}.dump());
    EXPECT_TRUE(app.feed("feed_link")["step"]["error"].isNull());
    EXPECT_EQ(app.opened, std::vector<std::string>{kConsentPage});

    const json::Value offered = app.feed("feed_accounts")["step"]["accounts"];
    // Before connecting, neither offered account is marked added. The first is the everyday
    // account ending 1234.
    ASSERT_EQ(offered.asArray().size(), 2u) << json::stringify(offered);
    EXPECT_EQ(offered.asArray()[0]["masked"].asString(), "•••• 1234");
    EXPECT_FALSE(offered.asArray()[0]["added"].asBool());

    // feed_match is a plain call, not a feed run. It pairs acc-everyday with the hand-kept m1
    // because both end in 1234, and the saver gets no pair.
    const json::Value match = app.call("feed_match", json::Object{{"chosen", json::Array{"acc-everyday", "acc-saver"}}});
    ASSERT_EQ(match["pairs"].asArray().size(), 1u) << json::stringify(match);
    EXPECT_EQ(match["pairs"].asArray()[0]["accountId"].asString(), "m1");
    EXPECT_EQ(match["pairs"].asArray()[0]["reason"].asString(), "both end in 1234");

    // With the everyday account joined to m1, the toast counts 2 syncing and 1 joined. The consent
    // comes from the provider's answer, and accountCount is 1 because m1 already existed.
    // Afterwards every offered account is marked added.
    EXPECT_EQ(app.connect("m1"), "Connected · 2 accounts syncing, 1 joined to what you already had.");
    const json::Value connection = app.connections().asArray()[0];
    EXPECT_EQ(connection["type"].asString(), "bankfeed");
    EXPECT_EQ(connection["consent"]["id"].asString(), "consent-7");
    EXPECT_EQ(connection["consent"]["expiresAt"].asString(), "2027-06-30T00:00:00.000Z");
    EXPECT_EQ(connection["consent"]["expirySource"].asString(), "provider");
    EXPECT_EQ(connection["consent"]["accountCount"].asNumber(), 1) << "the joined account was not created by it";
    const json::Value again = app.feed("feed_accounts");
    for (const json::Value& a : again["step"]["accounts"].asArray())
        EXPECT_TRUE(a["added"].asBool()) << a["name"].asString() << " is in the ledger now";

    const json::Value synced = app.feed("feed_sync");
    // The sync opens a review keyed "import-review:" plus the connection id.
    EXPECT_EQ(synced["review"].asString(), "import-review:" + std::string(connection["id"].asString()));
    std::vector<std::string> rows;
    const json::Value notices = app.notices();
    for (const json::Value& n : notices.asArray())
        for (const json::Value& r : n["data"]["incoming"].asArray()) rows.emplace_back(r["bankTxId"].asString());
    // The notices offer tx-1, tx-2 and tx-3 in that order.
    EXPECT_EQ(rows, (std::vector<std::string>{"tx-1", "tx-2", "tx-3"}));
    const auto asked = rig.provider.received("transactions");
    // One transactions request per account, everyday first. With history "all", since is null.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0]["accountId"], "acc-everyday");
    EXPECT_EQ(asked[1]["accountId"], "acc-saver");
    EXPECT_TRUE(asked[0]["since"].is_null()) << "everything the bank will give";

    // Until the review applies the rows, a second run asks for the same window and offers each row
    // once; once they are in, the next run asks from the day of the last.
    app.feed("feed_sync");
    // Until the review applies the rows, since stays null and the notices still hold one entry
    // with three rows.
    EXPECT_TRUE(rig.provider.received("transactions").back()["since"].is_null());
    EXPECT_EQ(app.notices().asArray().size(), 1u);
    EXPECT_EQ(app.notices().asArray()[0]["data"]["incoming"].asArray().size(), 3u);
    // Applying the review clears the notices. The next sync then sends since as a string.
    app.call("import_review_auto", json::Object{{"key", synced["review"]}});
    EXPECT_TRUE(app.notices().asArray().empty());
    app.feed("feed_sync");
    EXPECT_TRUE(rig.provider.received("transactions").back()["since"].is_string());

    // Every request the provider received, of any action, names the signed-in user's id.
    for (const nlohmann::json& sent : rig.provider.received()) EXPECT_EQ(sent["user_id"], rig.account.userId);
}

// What a provider's answer to "forget" leaves behind.
TEST(BankFeedCommands, RemovingAFeedConnectionFollowsTheProvidersAnswer) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* toast;
        bool kept;
    };
    // One Rig serves all three cases, so state carries over from case to case. The failing case
    // keeps its connection and the next case reuses it. After each removal, connect() builds a new
    // one, without joins, so both feed accounts are created.
    Rig rig("feed-forget");
    for (const Case& c :
         {Case{"failing", 503, R"({"error":"The provider is resting."})",
               "Could not withdraw bank access at the provider: The provider is resting. The connection was left in place. "
               "Try again, or contact support.",
               true},
          Case{"not confirmed", 200, R"({"forgotten":false})",
               "The connection was removed here, but the provider did not confirm your bank access was withdrawn. Check "
               "with support before assuming it is.",
               false},
          Case{"confirmed", 200, R"({"forgotten":true})", "Bank access withdrawn and the connection removed.", false}}) {
        SCOPED_TRACE(c.name);
        // Reconnects only when nothing is connected, which is after a successful removal.
        if (rig.app.connections().asArray().empty()) rig.app.connect();
        const std::string id(rig.app.connections().asArray()[0]["id"].asString());
        rig.provider.answer("forget", c.status, c.body);
        // Taking the count first shows exactly one forget request per removal, whatever the
        // answer.
        const std::size_t asked = rig.provider.received("forget").size();
        const json::Value removed = rig.app.feed("connection_remove", json::Object{{"id", id}});
        EXPECT_EQ(rig.provider.received("forget").size(), asked + 1);
        EXPECT_EQ(removed["toasts"].asArray().size(), 1u);
        EXPECT_EQ(removed["toasts"].asArray()[0].asString(), c.toast);
        // The connection stays only when the provider failed. An unconfirmed forget still removes
        // it, with a warning toast.
        EXPECT_EQ(!rig.app.connections().asArray().empty(), c.kept);
        std::size_t feedAccounts = 0;
        // Adding the bool counts one for each account whose bankAccountId is a string: 2 while the
        // connection stays, 0 once it is gone.
        for (const json::Value& a : rig.app.accounts()) feedAccounts += a["bankAccountId"].isString();
        EXPECT_EQ(feedAccounts, c.kept ? 2u : 0u) << "the feed's accounts go with the connection";
    }
}

// Writes the user's newest feed event, as the provider's side of the server does.
void feedEvent(const std::string& userId, const std::string& at) {
    // Opens its own database connection and upserts the user's row. Parameters go as text and are
    // cast in the SQL. On a conflict, only last_event_at is updated.
    PGconn* db = PQconnectdb(SyncStack::shared().databaseUrl().c_str());
    ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
    const char* values[] = {userId.c_str(), at.c_str()};
    PGresult* result = PQexecParams(db,
                                    "INSERT INTO public.bank_feed_events (user_id, last_event, last_event_at) "
                                    "VALUES ($1::uuid, '{\"kind\":\"transactions\"}', $2::timestamptz) "
                                    "ON CONFLICT (user_id) DO UPDATE SET last_event_at = EXCLUDED.last_event_at",
                                    2, nullptr, values, nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(db);
    PQclear(result);
    PQfinish(db);
}

TEST(BankFeedCommands, TheFeedEventCheckPostsANoticeOnlyForANewerEvent) {
    Rig rig("feed-events");
    // Empties the notices before each run, so the result shows only what that run posted.
    auto check = [&] {
        (void)rig.app.call("pref_set", json::Object{{"key", "oxbel_notices"}, {"value", "[]"}});
        rig.app.feed("feed_check");
        std::vector<std::string> summaries;
        const json::Value notices = rig.app.notices();
        for (const json::Value& n : notices.asArray()) summaries.emplace_back(n["data"]["summary"].asString());
        return summaries;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> told{"Your bank has new transactions"};
    // No event yet gives no notice. The first event gives one notice, and the same timestamp again
    // gives none. An event one minute later counts as newer and gives a notice again.
    EXPECT_EQ(check(), none) << "no event yet";
    feedEvent(rig.account.userId, "2026-01-05T09:30:00Z");
    EXPECT_EQ(check(), told);
    EXPECT_EQ(check(), none) << "the same event again";
    feedEvent(rig.account.userId, "2026-01-05T09:31:00Z");
    EXPECT_EQ(check(), told);
}

}  // namespace
}  // namespace oxbel::devicesync
