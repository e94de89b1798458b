/*
 * Checks how bank data becomes ledger rows. upRows reads items in one bank API's JSON shape, and
 * feedRows reads rows supplied from outside. Both return BankRows, which holds the rows kept and a
 * count of those dropped. The file also checks the helpers they rely on: splitCreatedAt,
 * upCategory, the transactions URL builder, the check on which links may be followed with the
 * token, and the base-address check.
 */
#include <gtest/gtest.h>

#include "core/feeds/bank_rows.hpp"
#include "core/feeds/up_api.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::feeds {
namespace {

using testing::jsonOf;

// Built from a null JSON value and passed to every call in this file.
const categorise::MerchantDecisions kNoDecisions{json::Value()};

// The amount goes in whole cents under valueInBaseUnits. A relationships.category id is added only
// when a non-empty category is passed.
json::Value upItem(std::string_view id, double cents, std::string_view createdAt, std::string_view description,
                   std::string_view category = "") {
    json::Object attributes{{"amount", json::Object{{"valueInBaseUnits", cents}}},
                            {"createdAt", createdAt},
                            {"description", description}};
    json::Object item{{"id", id}, {"attributes", std::move(attributes)}};
    if (!category.empty())
        item.emplace_back("relationships", json::Object{{"category", json::Object{{"data", json::Object{{"id", category}}}}}});
    return item;
}

TEST(UpRows, SignedAmountsBecomeADirectionAndCategoriesMap) {
    const std::vector<json::Value> items{upItem("u1", 1250, "2024-07-10T08:05:00+10:00", "Refund from Kmart"),
                                         upItem("u2", -420, "2024-07-11T23:59:00Z", "Bean there",
                                                "restaurants-and-cafes")};
    // The sign sets the type and the stored amount is unsigned: 1250 cents becomes a received
    // 12.5, and -420 becomes an expense of 4.2. A Z suffix is stored as +00:00.
    const BankRows read = upRows(items, {"acc1", kNoDecisions});
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0]["type"].asString(), "received");
    EXPECT_EQ(read.rows[0]["amount"].asNumber(), 12.5);
    EXPECT_EQ(read.rows[0]["time"].asString(), "08:05");
    EXPECT_EQ(read.rows[0]["tzOffset"].asString(), "+10:00");
    EXPECT_EQ(read.rows[0]["upId"].asString(), "u1");
    EXPECT_EQ(read.rows[0]["account"].asString(), "acc1");
    EXPECT_EQ(read.rows[1]["type"].asString(), "expense");
    EXPECT_EQ(read.rows[1]["category"].asString(), "Dining");
    EXPECT_EQ(read.rows[1]["amount"].asNumber(), 4.2);
    EXPECT_EQ(read.rows[1]["tzOffset"].asString(), "+00:00");
}

TEST(UpRows, CreatedAtSplitsOnlyWhatReads) {
    // Seconds and fractions are dropped, and -00:00 and a colonless +0930 are normalised. An hour
    // of 24, a minute of 60 or a zone of 75 minutes blanks both the time and the zone, but the
    // date is kept.
    struct Case {
        std::string_view createdAt, date, time, zone;
    } cases[] = {
        {"2024-07-10T08:05:00+10:00", "2024-07-10", "08:05", "+10:00"},
        {"2024-07-10T08:05:00-00:00", "2024-07-10", "08:05", "+00:00"},
        {"2024-07-10T08:05:00.123+0930", "2024-07-10", "08:05", "+09:30"},
        {"2024-07-10T24:05:00+15:00", "2024-07-10", "", ""},
        {"2024-07-10T08:60:00+10:75", "2024-07-10", "", ""},
        {"2024-07-10", "2024-07-10", "", ""},
    };
    for (const Case& c : cases) {
        const CreatedAt split = splitCreatedAt(c.createdAt);
        EXPECT_EQ(split.date, c.date) << c.createdAt;
        EXPECT_EQ(split.time, c.time) << c.createdAt;
        EXPECT_EQ(split.tzOffset, c.zone) << c.createdAt;
    }
}

TEST(UpRows, CategoryTableIsReadInOrder) {
    // A mixed-case id still maps, and an empty id maps to the same category as hair-and-beauty.
    EXPECT_EQ(upCategory("groceries"), "Groceries");
    EXPECT_EQ(upCategory("Public-Transport"), "Transport");
    EXPECT_EQ(upCategory("tv-and-music-streaming"), "Entertainment");
    EXPECT_EQ(upCategory("gas-and-power"), "Bills & Utilities");
    EXPECT_EQ(upCategory("investments-saving"), "Savings");
    EXPECT_EQ(upCategory("hair-and-beauty"), "Personal Care");
    EXPECT_EQ(upCategory(""), "Personal Care");
}

TEST(FeedRows, OutsideRowsKeepOnlyWhatTheLedgerNeedsAndBadOnesAreCounted) {
    // Six of the eight rows are dropped: an impossible date, an amount of 1e13 (1e12 is kept), a
    // zero amount, a negative amount, an empty bankTxId and an unknown type.
    const json::Value provided = jsonOf(R"([
        {"bankTxId":"b1","date":"2024-07-10","amount":45,"description":"Coffee you’d like","type":"expense",
         "status":"posted","category":"Rent","profile":"Work","id":"evil","transferPairId":"x"},
        {"bankTxId":"b2","date":"2024-13-40","amount":10,"description":"bad date","type":"expense"},
        {"bankTxId":"b3","date":"2024-07-10","amount":1e13,"description":"too much","type":"expense"},
        {"bankTxId":"b4","date":"2024-07-10","amount":0,"description":"nothing","type":"expense"},
        {"bankTxId":"b5","date":"2024-07-10","amount":-3,"description":"negative","type":"expense"},
        {"bankTxId":"","date":"2024-07-10","amount":3,"description":"no id","type":"expense"},
        {"bankTxId":"b7","date":"2024-07-10","amount":3,"description":"no direction","type":"wire"},
        {"bankTxId":"b8","date":"2024-07-11","amount":1e12,"description":"Salary","type":"income"}
    ])");
    const BankRows read = feedRows(provided.asArray(), {"acc1", kNoDecisions});
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.dropped, 6u);
    // A kept row holds only these keys. The input's category, profile, id and transferPairId are
    // not carried over, the category is left empty with source auto, and the account comes from
    // the call.
    EXPECT_EQ(json::stringify(read.rows[0]),
              R"({"date":"2024-07-10","bankTxId":"b1","description":"Coffee you’d like","amount":45,"type":"expense",)"
              R"("category":"","categorySource":"auto","account":"acc1","status":"posted"})");
    EXPECT_EQ(read.rows[1]["type"].asString(), "income");
    EXPECT_EQ(read.rows[1]["amount"].asNumber(), 1e12);
}

TEST(UpRows, AnUnreadableUpRowIsDroppedAndCounted) {
    // 1e15 cents is too large, and the bad date and empty id fail here too, so only u4 is kept.
    const std::vector<json::Value> items{upItem("u1", 1e15, "2024-07-10T08:05:00+10:00", "huge"),
                                         upItem("u2", -100, "2024-13-40T08:05:00+10:00", "bad date"),
                                         upItem("", -100, "2024-07-10T08:05:00+10:00", "no id"),
                                         upItem("u4", -100, "2024-07-10T08:05:00+10:00", "fine")};
    const BankRows read = upRows(items, {"acc1", kNoDecisions});
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0]["upId"].asString(), "u4");
    EXPECT_EQ(read.dropped, 3u);
}

TEST(UpApi, SinceIsEncodedSoAPlusSurvives) {
    // Without a since value, only the page size is requested. A since time is percent-encoded so
    // that its + arrives as %2B rather than being read as a space.
    EXPECT_EQ(upTransactionsUrl("https://api.bank.test", ""), "https://api.bank.test/api/v1/transactions?page%5Bsize%5D=100");
    EXPECT_EQ(upTransactionsUrl("https://api.bank.test", "2024-07-10T08:05:00+10:00"),
              "https://api.bank.test/api/v1/transactions?page%5Bsize%5D=100&filter%5Bsince%5D=2024-07-10T08%3A05%3A00%2B10%3A00");
}

TEST(UpApi, TheTokenGoesOnlyToTheApisOwnOrigin) {
    const std::string base = "https://api.bank.test";
    // A link is followed only when it has the base's scheme, host (in any case) and port, and an
    // explicit 443 counts as the base's own port. A relative path, userinfo before @ or another
    // port is refused.
    EXPECT_TRUE(mayFollow(base, "https://api.bank.test/api/v1/transactions?page[after]=x"));
    EXPECT_TRUE(mayFollow(base, "https://API.bank.test:443/api/v1/transactions"));
    EXPECT_FALSE(mayFollow(base, "https://evil.test/api/v1/transactions"));
    EXPECT_FALSE(mayFollow(base, "http://api.bank.test/api/v1/transactions"));
    EXPECT_FALSE(mayFollow(base, "https://api.bank.test@evil.test/"));
    EXPECT_FALSE(mayFollow(base, "/api/v1/transactions"));
    EXPECT_FALSE(mayFollow(base, "https://api.bank.test:8443/x"));
}

TEST(UpApi, TheBaseIsHttpsOrALoopbackStandInWhenAllowed) {
    // A trailing slash is trimmed. Plain http is accepted only for a loopback address, and only
    // when the second argument is true.
    EXPECT_EQ(upApiBase("https://api.bank.test/", false), "https://api.bank.test");
    EXPECT_EQ(upApiBase("http://api.bank.test", true), std::nullopt);
    EXPECT_EQ(upApiBase("http://127.0.0.1:4000", false), std::nullopt);
    EXPECT_EQ(upApiBase("http://127.0.0.1:4000", true), "http://127.0.0.1:4000");
}

}  // namespace
}  // namespace oxbel::feeds
