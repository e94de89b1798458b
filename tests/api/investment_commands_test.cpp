// The investments commands over a session: trade files imported twice, and prices fetched from a
// loopback stand-in for the quote service, with its failures and a sale recorded mid-fetch.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "host/http_client.hpp"
#include "tests/api/session_rig.hpp"
#include "tests/host/stand_in.hpp"

namespace oxbel::api {
namespace {

using namespace std::chrono_literals;

// Builds the smallest quote body the client reads. For example, chart("12.5") puts 12.5 in as a
// bare JSON number under meta.regularMarketPrice.
std::string chart(std::string_view price) {
    return R"({"chart":{"result":[{"meta":{"regularMarketPrice":)" + std::string(price) + "}}]}}";
}

// The quote stand-in: each ticker answers one way; LATE waits until the test lets it go.
struct Quotes {
    // The mutex guards both flags, and the condition variable signals both ways. The handler
    // reports that LATE was asked, and the test reports that it may answer.
    std::mutex mutex;
    std::condition_variable released;
    bool lateMayAnswer = false;
    bool lateAsked = false;

    std::unique_ptr<httplib::Server> server() {
        auto s = std::make_unique<httplib::Server>();
        // The path capture gives the ticker. Any ticker not listed below gets the server's default
        // response, with no content set.
        s->Get(R"(/v8/finance/chart/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string ticker = req.matches[1];
            if (ticker == "GOOD") res.set_content(chart("12.5"), "application/json");
            else if (ticker == "FAIL") res.status = 500;
            else if (ticker == "HTML") res.set_content("<html>busy</html>", "text/html");
            else if (ticker == "NOPRICE") res.set_content(R"({"chart":{"result":[{"meta":{}}]}})", "application/json");
            else if (ticker == "ZERO") res.set_content(chart("0"), "application/json");
            else if (ticker == "SLOW") {
                // Sleeps 1500ms, longer than the rig's 1s client timeout, so the client gives up
                // on SLOW before it answers.
                std::this_thread::sleep_for(1500ms);
                res.set_content(chart("99"), "application/json");
            } else if (ticker == "LATE") {
                // Sets lateAsked and notifies while holding the lock, then blocks the server
                // thread until the test sets lateMayAnswer. The predicate also covers a release
                // that arrives before the wait starts.
                std::unique_lock<std::mutex> held(mutex);
                lateAsked = true;
                released.notify_all();
                released.wait(held, [this] { return lateMayAnswer; });
                res.set_content(chart("20"), "application/json");
            }
        });
        return s;
    }
};

struct InvestRig : testing::SessionRig {
    Quotes quotes;
    testing::StandIn standIn{quotes.server()};

    // Each ticker becomes holding h1, h2 and so on, in order, with lastPrice 1 and one lot of 10
    // units at 5. A lastPrice still at 1 therefore marks a holding the fetch did not price.
    explicit InvestRig(std::vector<std::string> tickers = {}) {
        store.putRecord("accounts", "inv", R"({"id":"inv","name":"Broker","type":"investment"})");
        int n = 0;
        for (const std::string& t : tickers) {
            const std::string id = "h" + std::to_string(++n);
            store.putRecord("holdings", id, R"({"id":")" + id + R"(","ticker":")" + t +
                                                R"(","account":"inv","lastPrice":1,"lots":[{"id":"p)" + id +
                                                R"(","date":"2024-01-01","units":10,"price":5}]})");
        }
        owner.load();
        host::HttpPolicy policy;
        policy.origins = {standIn.origin()};
        policy.allowLoopbackHttp = true;
        policy.timeout = 1s;
        addInvestmentCommands(table, session, std::make_shared<host::CurlHttpClient>(policy), {standIn.origin()});
    }

    json::Value call(std::string_view name, const std::string& args) {
        Reply reply = table.invokeText(name, args);
        EXPECT_TRUE(reply) << name << ": " << (reply ? "" : reply.error());
        return reply ? *reply : json::Value();
    }

    // The view once the running fetch has stored its prices.
    json::Value afterFetch() {
        // Polls every 50ms for up to 200 tries, about ten seconds, until the background fetch
        // stops. The check after the loop fails the test if it is still running.
        json::Value view = call("invest_view", "{}");
        for (int i = 0; i < 200 && view["fetching"].asBool(); ++i) {
            std::this_thread::sleep_for(50ms);
            view = call("invest_view", "{}");
        }
        EXPECT_FALSE(view["fetching"].asBool());
        return view;
    }

    // Returns a null Value when no holding has that id.
    json::Value holding(std::string_view id) {
        for (const ledger::RecordPtr& r : ledger::items(owner.state()->holdings))
            if (r->id == id) return r->data;
        return {};
    }
};

TEST(InvestmentCommands, EachQuoteFailureLeavesItsHoldingAndTheRestArePriced) {
    // GOOD appears first and last, so h7 shows that the failures in between do not stop later
    // holdings from being priced.
    InvestRig rig({"GOOD", "FAIL", "HTML", "NOPRICE", "ZERO", "SLOW", "GOOD"});
    rig.call("invest_prices", R"({"account":"inv"})");
    rig.afterFetch();
    struct Case { const char* id; double price; };
    for (const Case& c : std::vector<Case>{{"h1", 12.5}, {"h2", 1}, {"h3", 1}, {"h4", 1}, {"h5", 1}, {"h6", 1}, {"h7", 12.5}}) {
        EXPECT_DOUBLE_EQ(rig.holding(c.id)["lastPrice"].asNumber(), c.price) << c.id;
        // lastPriceFetched is written only for holdings that took a price, which here are the two
        // GOOD ones at 12.5.
        EXPECT_EQ(rig.holding(c.id)["lastPriceFetched"].isString(), c.price == 12.5) << c.id;
    }
}

TEST(InvestmentCommands, ASaleRecordedWhileTheQuoteIsSlowIsKept) {
    InvestRig rig({"LATE"});
    rig.call("invest_prices", R"({"account":"inv"})");
    {
        std::unique_lock<std::mutex> held(rig.quotes.mutex);
        // Waits until the server is holding the LATE request, so the sale below is recorded while
        // the fetch is in flight.
        rig.quotes.released.wait(held, [&] { return rig.quotes.lateAsked; });
    }
    EXPECT_TRUE(rig.call("invest_view", "{}")["fetching"].asBool());
    rig.call("invest_sell", R"({"holding":"h1","date":"2025-01-02","units":"4","price":"6","fees":"","notes":""})");
    {
        std::lock_guard<std::mutex> held(rig.quotes.mutex);
        // The flag is set under the lock, and the notify comes after the lock is released, so the
        // woken handler can take the lock at once.
        rig.quotes.lateMayAnswer = true;
    }
    rig.quotes.released.notify_all();
    rig.afterFetch();
    const json::Value h = rig.holding("h1");
    // The late price and the sale recorded during the fetch are both present, so storing the price
    // did not overwrite the holding with its state from before the sale.
    EXPECT_DOUBLE_EQ(h["lastPrice"].asNumber(), 20);
    ASSERT_EQ(h["disposals"].asArray().size(), 1u);
    EXPECT_DOUBLE_EQ(h["disposals"].asArray()[0]["units"].asNumber(), 4);
}

TEST(InvestmentCommands, ATradeFileImportedTwiceAndAfterASplitAddsNothingTheSecondTime) {
    InvestRig rig;
    // The file has two identical buy rows. The first import counts both as purchases, giving 20
    // units of VAS.
    const std::string file = R"({"account":"inv","text":"Date,Code,Side,Units,Price\n2024-03-01,VAS,Buy,10,90\n2024-03-01,VAS,Buy,10,90\n"})";
    const json::Value first = rig.call("invest_trades_preview", file);
    EXPECT_TRUE(first["canAdd"].asBool());
    EXPECT_EQ(first["summary"].asString(), "2 purchases · 1 new holding (VAS) · 1 holding now open");
    const json::Value done = rig.call("invest_trades_confirm", file);
    EXPECT_EQ(done["toast"].asString(), "2 purchases · 1 new holding (VAS) · 1 holding now open");
    const std::string id(done["view"]["accounts"].asArray()[0]["holdings"].asArray()[0]["id"].asString());
    // A 2-for-1 split after the import turns the 20 units into 40.
    rig.call("invest_action", R"({"holding":")" + id + R"(","kind":"split","date":"2024-06-01","ratio":"2","notes":""})");
    const json::Value again = rig.call("invest_trades_preview", file);
    // Both trades are still recognised as already imported after the split has changed the
    // holding's units.
    EXPECT_FALSE(again["canAdd"].asBool());
    EXPECT_EQ(again["addLabel"].asString(), "Nothing new to add");
    EXPECT_EQ(again["duplicates"].asString(), "2 trades were already imported and are left alone, so re-importing the same file is safe.");
    const json::Value view = rig.call("invest_trades_confirm", file)["view"];
    // Still 40 units, the 20 bought doubled by the split, so confirming the same file again added
    // nothing.
    EXPECT_EQ(view["accounts"].asArray()[0]["holdings"].asArray()[0]["units"].asString(), "40");
}

}  // namespace
}  // namespace oxbel::api
