#include <gtest/gtest.h>

#include <functional>

#include "core/views/transactions_list.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using testing::ledgerFrom;

constexpr std::string_view kToday = "2025-09-15";

constexpr std::string_view kLedger = R"(
    account a1 {"name": "Everyday"}
    account a2 {"name": "Saver"}
    0000000000a 2025-08-02 expense  10.1 a1 {"description": "Coffee", "category": "Food & Drink", "profile": "Personal"}
    0000000000b 2025-08-02 income   100  a1 {"description": "Pay", "category": "Income", "profile": "Contractor"}
    0000000000c 2025-07-20 sent     5    a1 {"description": "To saver", "transferPairId": "tp_c_d"}
    0000000000d 2025-07-20 received 5    a2 {"description": "From everyday", "transferPairId": "tp_c_d"}
    zzz         2024-03-01 expense  1    a1 {"description": "Old"})";

json::Value view(const std::function<void(ListFilters&)>& set = {}) {
    ListRequest request;
    if (set) set(request.filters);
    request.today = kToday;
    request.dateFormat = "iso";
    return transactionsView(*ledgerFrom(kLedger), request);
}

std::vector<std::string> ids(const json::Value& v) {
    std::vector<std::string> out;
    for (const json::Value& row : v["rows"].asArray()) out.emplace_back(row["id"].asString());
    return out;
}

TEST(TransactionsList, NewestFirstAndEqualDatesByCreationTime) {
    EXPECT_EQ(ids(view()), (std::vector<std::string>{"0000000000b", "0000000000a", "0000000000d", "0000000000c", "zzz"}));
}

TEST(TransactionsList, CurrentYearAloneKeepsTheBadgeAtZeroAndTheTotalsUnfiltered) {
    json::Value v = view([](ListFilters& f) { f.fy = "2025"; });
    EXPECT_EQ(v["badge"].asNumber(), 0);
    EXPECT_EQ(v["totals"]["caption"].asString(), "Totals");
    EXPECT_EQ(v["subtitle"].asString(), "FY 2025-26 \u00b7 4 transactions");
    // The pair's legs are left out of In and Out.
    EXPECT_EQ(v["totals"]["in"].asString(), "$100.00");
    EXPECT_EQ(v["totals"]["out"].asString(), "$10.10");
    EXPECT_EQ(v["totals"]["net"].asString(), "+$89.90");
    // Months of the current year stop at the current month.
    EXPECT_EQ(v["options"]["month"].asArray().size(), 4u);  // All months, Jul, Aug, Sep
    EXPECT_EQ(v["options"]["month"].asArray()[1]["label"].asString(), "Jul '25");

    json::Value past = view([](ListFilters& f) { f.fy = "2023"; f.type = "expense"; });
    EXPECT_EQ(past["badge"].asNumber(), 2);
    EXPECT_EQ(past["totals"]["caption"].asString(), "Filtered totals");
    EXPECT_EQ(past["options"]["month"].asArray().size(), 13u);
    EXPECT_EQ(ids(past), (std::vector<std::string>{"zzz"}));
}

TEST(TransactionsList, StaleFiltersAreResetAndAnsweredForWritingBack) {
    json::Value v = view([](ListFilters& f) { f.account = "deleted-account"; f.category = "Nope"; f.profile = "Ghost"; });
    EXPECT_EQ(v["filters"]["account"].asString(), "");
    EXPECT_EQ(v["filters"]["category"].asString(), "");
    EXPECT_EQ(v["filters"]["profile"].asString(), "");
    EXPECT_EQ(v["count"].asNumber(), 5);
}

TEST(TransactionsList, FiltersSearchAndEmptyResult) {
    EXPECT_EQ(ids(view([](ListFilters& f) { f.type = "transfer"; })), (std::vector<std::string>{"0000000000d", "0000000000c"}));
    EXPECT_EQ(ids(view([](ListFilters& f) { f.search = "COFF"; })), (std::vector<std::string>{"0000000000a"}));
    EXPECT_EQ(ids(view([](ListFilters& f) { f.account = "a2"; })), (std::vector<std::string>{"0000000000d"}));
    json::Value none = view([](ListFilters& f) { f.search = "nothing like it"; });
    EXPECT_EQ(none["rows"].asArray().size(), 0u);
    EXPECT_EQ(none["empty"].asString(), "No transactions match.");
    EXPECT_EQ(none["subtitle"].asString(), "All time \u00b7 0 transactions");
}

}  // namespace
}  // namespace oxbel::views

namespace oxbel::views {
namespace {

TEST(TransactionsList, AccountBadgeShowsTheShortCodeElseTheRawValue) {
    auto ledger = ledgerFrom(R"(
        account a1 {"name": "Everyday", "short": "EVD", "color": "#123456"}
        1 2025-08-04 expense 1 a1
        2 2025-08-03 expense 1 Everyday
        3 2025-08-02 expense 1 "Old bank"
        4 2025-08-01 expense 1 -)");
    ListRequest request;
    request.today = "2025-09-15";
    const json::Value v = transactionsView(*ledger, request);
    std::vector<std::string> badges;
    for (const json::Value& row : v["rows"].asArray())
        badges.push_back(std::string(row["account"].asString()) + " " + std::string(row["accountColor"].asString()));
    EXPECT_EQ(badges, (std::vector<std::string>{"EVD #123456", "EVD #123456", "Old bank #888", "? #888"}));
}

}  // namespace
}  // namespace oxbel::views
