/*
 * Runs the bank-feed commands end to end against a loopback copy of a token bank's HTTP API.
 * Environment variables point the app at it and switch on loopback HTTP and in-memory secrets for
 * as long as a rig lives. Tests add a token connection, start a run, and poll feeds_state until
 * the run stops, gathering its toasts and review key. Fetched rows wait in a review notice under
 * the oxbel_notices preference, not in the ledger, and the connection's lastSync mark takes
 * pendingSync only once that notice is gone. Failed runs must leave the stored ledger text
 * unchanged.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <thread>

#include "api/commands.hpp"
#include "tests/host/stand_in.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::api {
namespace {

using testing::ScopedEnv;

// A failure is folded into the returned text behind an "error: " prefix, so callers can compare or
// parse one string either way.
std::string call(const CommandTable& table, std::string_view name, std::string_view args = "{}") {
    Reply reply = table.invokeText(name, args);
    return reply ? json::stringify(*reply) : "error: " + reply.error();
}

// The parse result is dereferenced without a check, so callers must pass valid JSON.
json::Value parsed(const std::string& text) { return *json::parse(text).value; }

// The token bank's API on loopback: 250 transactions in pages of 100 with absolute `next` links,
// either spelling of page[size], and 401 for any token but the good one.
struct TokenBank {
    // The server's origin feeds both the absolute next links and the rig's bank URL.
    testing::StandIn api{std::make_unique<httplib::Server>()};
    // Stays "none" until some request carries filter[since], so a test can tell that no run ever
    // sent one.
    std::string lastSince = "none";
    std::string hostileNext;  // when set, the first page points here
    // Atomic because the server's handler threads increment it while the test thread reads it.
    std::atomic<int> pages{0};

    TokenBank() {
        auto& s = api.server();
        s.Get("/api/v1/accounts", [this](const httplib::Request& req, httplib::Response& res) {
            if (!authorised(req, res)) return;
            res.set_content(R"({"data":[{"attributes":{"balance":{"valueInBaseUnits":12345}}}]})", "application/json");
        });
        s.Get("/api/v1/transactions", [this](const httplib::Request& req, httplib::Response& res) {
            if (!authorised(req, res)) return;
            ++pages;
            // Any page size other than 100, a missing one included, gets HTTP 400. Every request
            // of a run, next links included, must therefore carry page[size]=100.
            const std::string size = req.has_param("page[size]") ? req.get_param_value("page[size]") : "";
            if (size != "100") {
                res.status = 400;
                return;
            }
            // The previous value is kept when a request has no filter. Later pages, whose next
            // links carry none, therefore do not erase what the first page recorded.
            lastSince = req.has_param("filter[since]") ? req.get_param_value("filter[since]") : lastSince;
            // page[after] holds a page index here: page 0 gives up0 to up99, page 1 up100 to
            // up199, and page 2 up200 to up249, because the loop stops at 250.
            const int page = req.has_param("page[after]") ? std::stoi(req.get_param_value("page[after]")) : 0;
            std::string data;
            for (int i = page * 100; i < std::min(250, page * 100 + 100); ++i) {
                if (!data.empty()) data += ",";
                // Amounts are negative base units, starting at 100 for row 0. The description
                // holds non-ASCII characters that the notice must keep intact.
                data += R"({"id":"up)" + std::to_string(i) + R"(","attributes":{"amount":{"valueInBaseUnits":-)" +
                        std::to_string(100 + i) + R"(},"createdAt":"2024-07-10T08:05:00+10:00","description":"Café you’d like"}})";
            }
            // Pages 0 and 1 link onward and page 2 answers null. A run therefore ends after three
            // requests, which tests check through pages.
            std::string next = page < 2 ? "\"" + api.origin() + "/api/v1/transactions?page%5Bsize%5D=100&page%5Bafter%5D=" +
                                              std::to_string(page + 1) + "\""
                                        : "null";
            // When hostileNext is set, it replaces the link the page would otherwise give.
            if (!hostileNext.empty()) next = "\"" + hostileNext + "\"";
            res.set_content(R"({"data":[)" + data + R"(],"links":{"next":)" + next + "}}", "application/json");
        });
    }

    bool authorised(const httplib::Request& req, httplib::Response& res) {
        // Only this exact bearer token passes. Any other token gets 401 with an errors body.
        if (req.get_header_value("Authorization") == "Bearer up:yeah:good-token-1234") return true;
        res.status = 401;
        res.set_content(R"({"errors":[{"status":"401"}]})", "application/json");
        return false;
    }
};

struct Rig {
    TokenBank bank;
    testing::TempFolder data;
    testing::TempHome home;
    // Members are built in declaration order: bank's origin is known when base is built, and all
    // three variables are set before the table is made.
    ScopedEnv loopback{"OXBEL_TEST_LOOPBACK_HTTP", "1"};
    ScopedEnv base{"OXBEL_TOKEN_BANK_URL", bank.api.origin()};
    ScopedEnv secrets{"OXBEL_TEST_MEMORY_SECRETS", "1"};
    std::unique_ptr<CommandTable> table = std::make_unique<CommandTable>(makeCommandTable(Context{data.path()}));

    // The old table is destroyed before the new one is built, so the second starts only from what
    // the first left on disk.
    void restart() {
        table.reset();
        table = std::make_unique<CommandTable>(makeCommandTable(Context{data.path()}));
    }
    std::string addToken(std::string_view token) {
        const json::Value view = parsed(call(*table, "connection_add_token",
                                             R"({"label":"My Up","token":")" + std::string(token) + R"("})"));
        // The last feed in the answered view is the one just added.
        return std::string(view["feeds"].asArray().back()["id"].asString());
    }
    // Runs the connection and waits for the run to end; answers what the run handed over (its
    // toasts and the review to open), gathered over every read of its state.
    json::Value run(const std::string& id) {
        // connection_run only starts the run. The loop below polls up to 500 times at 20 ms
        // intervals, about ten seconds in all.
        call(*table, "connection_run", R"({"id":")" + id + R"("})");
        json::Array toasts;
        std::string review;
        for (int i = 0; i < 500; ++i) {
            const json::Value state = parsed(call(*table, "feeds_state"));
            for (const json::Value& t : state["toasts"].asArray()) toasts.push_back(t);
            if (!state["review"].asString().empty()) review = std::string(state["review"].asString());
            // An empty running field means the run has ended.
            if (state["running"].asString().empty()) return json::Object{{"toasts", std::move(toasts)}, {"review", review}};
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the run never ended";
        return {};
    }
    // The store as the host holds it: records, and each setting as its JSON text.
    json::Value stored() {
        // db_read answers the store as JSON text inside a JSON string, hence the two parses.
        const json::Value text = parsed(call(*table, "db_read"));
        return parsed(std::string(text.asString()));
    }
    json::Value connection(const std::string& id) {
        // Settings hold their values as JSON text, so apiConnections is parsed again before
        // searching by id. An id that is not found answers null.
        const json::Value connections = parsed(std::string(stored()["settings"]["apiConnections"].asString()));
        for (const json::Value& c : connections.asArray())
            if (c["id"].asString() == id) return c;
        return {};
    }
    json::Value notice(const std::string& id) {
        // The notices preference is itself JSON text. A non-string answer means no notices have
        // been saved.
        const json::Value stored = parsed(call(*table, "pref_get", R"({"key":"oxbel_notices"})"));
        if (!stored.isString()) return {};
        const json::Value notices = parsed(std::string(stored.asString()));
        for (const json::Value& n : notices.asArray())
            if (n["data"]["key"].asString() == "import-review:" + id) return n;
        return {};
    }
    std::size_t transactions() {
        std::size_t n = 0;
        const json::Value store = stored();
        // The comparison adds 1 for each transaction record and 0 for any other.
        for (const json::Value& r : store["records"].asArray()) n += r["collection"].asString() == "transactions";
        return n;
    }
};

TEST(FeedCommands, ATokenIsKeptOutOfTheLedgerAndShownMasked) {
    Rig rig;
    // A token made only of whitespace is refused. The refusal arrives as an error field in a view
    // that parses, not as a failed reply.
    const json::Value refused = parsed(call(*rig.table, "connection_add_token", R"({"label":"My Up","token":" "})"));
    EXPECT_EQ(refused["error"].asString(), "Enter the API token.");
    const std::string id = rig.addToken("up:yeah:good-token-1234");
    const json::Value view = parsed(call(*rig.table, "settings_connections_view"));
    // The masked field shows only the token's last four characters.
    EXPECT_EQ(view["feeds"].asArray()[0]["fields"].asArray()[0]["value"].asString(), "••••1234");
    // The token text must appear nowhere in the stored ledger, while its label must.
    EXPECT_EQ(call(*rig.table, "db_read").find("good-token"), std::string::npos);
    EXPECT_NE(call(*rig.table, "db_read").find("My Up"), std::string::npos) << "the record itself is stored";
}

TEST(FeedCommands, ARunPagesThroughAndItsRowsWaitInTheReviewNoticeUntilApplied) {
    Rig rig;
    const std::string id = rig.addToken("up:yeah:good-token-1234");
    const json::Value state = rig.run(id);
    EXPECT_EQ(state["toasts"].asArray()[0].asString(), "Synced 250 new transactions.");
    EXPECT_EQ(state["review"].asString(), "import-review:" + id);
    // 250 rows at 100 per page take three requests.
    EXPECT_EQ(rig.bank.pages.load(), 3);
    EXPECT_EQ(rig.bank.lastSince, "none") << "a first run asks for everything";

    const json::Value notice = rig.notice(id);
    ASSERT_EQ(notice["data"]["incoming"].asArray().size(), 250u);
    EXPECT_EQ(notice["data"]["summary"].asString(), "250 new transactions");
    EXPECT_EQ(notice["data"]["incoming"].asArray()[0]["description"].asString(), "Café you’d like");
    EXPECT_EQ(rig.transactions(), 0u) << "nothing is in the ledger before the review applies it";
    EXPECT_TRUE(rig.connection(id)["lastSync"].isNull()) << "the mark waits for the rows";

    // The review was cancelled and the app restarted: the rows still wait, the mark has not moved.
    rig.restart();
    EXPECT_EQ(rig.notice(id)["data"]["incoming"].asArray().size(), 250u);
    EXPECT_TRUE(rig.connection(id)["lastSync"].isNull());
}

TEST(FeedCommands, ARunAfterACancelledReviewOffersTheSameRowsAgainAndTheMarkMovesOnceApplied) {
    Rig rig;
    const std::string id = rig.addToken("up:yeah:good-token-1234");
    rig.run(id);
    rig.run(id);
    // A second run before the review is applied still sends no filter, and its rows replace the
    // offer rather than adding a second one.
    EXPECT_EQ(rig.bank.lastSince, "none") << "the earlier rows were never applied, so they are asked for again";
    EXPECT_EQ(rig.notice(id)["data"]["incoming"].asArray().size(), 250u) << "one offer, no copies";

    // The review applies the rows and removes its notice.
    call(*rig.table, "pref_set", R"({"key":"oxbel_notices","value":"[]"})");
    const std::string mark(rig.connection(id)["pendingSync"].asString());
    ASSERT_FALSE(mark.empty());
    // Reading the connections view after the notice is gone is what the test relies on to move
    // pendingSync into lastSync.
    call(*rig.table, "settings_connections_view");
    EXPECT_EQ(rig.connection(id)["lastSync"].asString(), mark);
    rig.run(id);
    // The next run's filter[since] must equal the mark character for character, so it has to be
    // URL-encoded on the way out.
    EXPECT_EQ(rig.bank.lastSince, mark) << "the mark is sent whole, its '+' or 'Z' intact";
}

TEST(FeedCommands, ARefusedTokenLeavesTheLedgerAndTheMarkAlone) {
    Rig rig;
    const std::string id = rig.addToken("up:yeah:bad-token-9999");
    const std::string before = call(*rig.table, "db_read");
    const json::Value state = rig.run(id);
    EXPECT_EQ(state["toasts"].asArray()[0].asString(), "Sync failed: the bank refused the request (HTTP 401)");
    // Comparing the whole db_read text before and after shows the refused run stored nothing.
    EXPECT_EQ(call(*rig.table, "db_read"), before);
    EXPECT_TRUE(rig.notice(id).isNull());
}

TEST(FeedCommands, ANextLinkToAnotherHostIsNotFollowedAndTheRunFails) {
    Rig rig;
    // A second loopback server counts every request it receives. Zero afterwards shows the run
    // judged the link's host before requesting it.
    testing::StandIn elsewhere{std::make_unique<httplib::Server>()};
    elsewhere.server().Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++elsewhere.requests;
        res.set_content(R"({"data":[],"links":{"next":null}})", "application/json");
    });
    rig.bank.hostileNext = elsewhere.origin() + "/api/v1/transactions";
    const std::string id = rig.addToken("up:yeah:good-token-1234");
    const std::string before = call(*rig.table, "db_read");
    const json::Value state = rig.run(id);
    EXPECT_EQ(elsewhere.requests.load(), 0);
    EXPECT_EQ(state["toasts"].asArray()[0].asString(),
              "Sync failed: the bank pointed the next page at another address, so it was not read");
    EXPECT_EQ(call(*rig.table, "db_read"), before);
}

}  // namespace
}  // namespace oxbel::api
