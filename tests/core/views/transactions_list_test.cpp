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

// Regression: the list shows a row without a profile as "Personal", but filtering by "Personal" left
// it out.
TEST(TransactionsList, FilteringByPersonalKeepsRowsWithoutAProfile) {
    EXPECT_EQ(ids(view([](ListFilters& f) { f.profile = "Personal"; })),
              (std::vector<std::string>{"0000000000a", "0000000000d", "0000000000c", "zzz"}));
    EXPECT_EQ(ids(view([](ListFilters& f) { f.profile = "Contractor"; })), (std::vector<std::string>{"0000000000b"}));
}

// Regression: rows of one import share a creation time, and ties fell to the ids' random tails,
// so a day's rows appeared in no order the file had.
TEST(TransactionsList, RowsCreatedTogetherKeepTheirLedgerOrder) {
    auto ledger = ledgerFrom(R"(
        0000000000kq7x 2025-08-02 expense 3 a1 {"description": "First in the file"}
        0000000000k02z 2025-08-02 expense 1 a1 {"description": "Second in the file"}
        0000000000kzz0 2025-08-02 expense 2 a1 {"description": "Third in the file"}
        0000000000kaaa 2025-08-01 expense 4 a1 {"description": "A day earlier"}
        0000000000m000 2025-08-01 expense 5 a1 {"description": "Made later"})");
    ListRequest request;
    request.today = kToday;
    const std::vector<std::string> expected{"0000000000kq7x", "0000000000k02z", "0000000000kzz0", "0000000000m000",
                                            "0000000000kaaa"};
    EXPECT_EQ(ids(transactionsView(*ledger, request)), expected);
    std::vector<std::string> listed;
    for (const ledger::TxPtr& tx : listedRows(*ledger, request.filters, kToday)) listed.emplace_back(tx->id);
    EXPECT_EQ(listed, expected) << "the exported list agrees with the screen";
}

// Rows are ordered by their date's text, byte by byte, however long or odd the date: the order
// travels with each row as a key of the date's first 16 bytes, and longer dates fall back to their
// text. Creation times here run against the expected order, so only the dates can give it.
TEST(TransactionsList, DatesOfAnyLengthOrderAsTheirText) {
    auto ledger = ledgerFrom(R"(
        00000000007 2025-08                         expense 1 a1 {"description": "Month only"}
        00000000006 2025-08-01                      expense 1 a1 {"description": "Day"}
        00000000005 2025-08-01T0                    expense 1 a1 {"description": "Twelve bytes"}
        00000000004 2025-08-01T10:00:00.000+09:00   expense 1 a1 {"description": "Long, plus nine"}
        00000000003 2025-08-01T10:00:00.000+10:00   expense 1 a1 {"description": "Long, plus ten"}
        00000000009 2025-08-01T10:00:00.000+10:00   expense 1 a1 {"description": "Same long date, made later"}
        00000000002 2025-08-01T10:00:00.000+10:00Z  expense 1 a1 {"description": "Longer still"}
        00000000001 2025-08-0é                  expense 1 a1 {"description": "A byte above any digit"})");
    ListRequest request;
    request.today = kToday;
    const std::vector<std::string> expected{"00000000001", "00000000002", "00000000009", "00000000003",
                                            "00000000004", "00000000005", "00000000006", "00000000007"};
    EXPECT_EQ(ids(transactionsView(*ledger, request)), expected);
    request.limit = 3;
    request.offset = 6;
    EXPECT_EQ(ids(transactionsView(*ledger, request)), (std::vector<std::string>{"00000000006", "00000000007"}))
        << "the last page";
}

// Regression: the heading was formatted from the month key, which no format reads as a date, so
// every format showed "2025-08".
TEST(TransactionsList, MonthHeadingsFollowTheDateFormat) {
    struct Row { const char* format; const char* heading; };
    for (const Row& row : {Row{"iso", "2025-08"}, Row{"dmy", "August 2025"}, Row{"mdy", "August 2025"},
                           Row{"slash", "August 2025"}, Row{"unknown", "2025-08"}}) {
        SCOPED_TRACE(row.format);
        ListRequest request;
        request.today = kToday;
        request.dateFormat = row.format;
        json::Value v = transactionsView(*ledgerFrom(kLedger), request);
        EXPECT_EQ(v["rows"].asArray()[0]["monthHeading"].asString(), row.heading);
        EXPECT_EQ(v["rows"].asArray()[0]["month"].asString(), "2025-08");
    }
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

// Regression: after importing last year's statement the screen opened on the current year and
// said only "No transactions match.", with the filters folded away and nothing to reach the rows.
TEST(TransactionsList, AChosenYearWithoutRowsSaysSoAndOffersAllTime) {
    struct Row { const char* name; std::function<void(ListFilters&)> set; const char* empty; const char* action; };
    const Row rows[] = {
        {"a year with no rows", [](ListFilters& f) { f.fy = "2026"; },
         "FY 2026-27 has no transactions. 5 are in other years.", "All time"},
        {"its month too", [](ListFilters& f) { f.fy = "2026"; f.month = "2026-08"; },
         "FY 2026-27 has no transactions. 5 are in other years.", "All time"},
        {"a year whose rows the search hides", [](ListFilters& f) { f.fy = "2025"; f.search = "nothing like it"; },
         "No transactions match.", ""},
        {"all time", [](ListFilters& f) { f.search = "nothing like it"; }, "No transactions match.", ""},
        {"rows listed", [](ListFilters& f) { f.fy = "2025"; }, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        json::Value v = view(row.set);
        EXPECT_EQ(v["empty"].asString(), row.empty);
        EXPECT_EQ(v["emptyAction"].asString(), row.action);
    }

    ListRequest request;
    request.today = kToday;
    request.filters.fy = "2024";
    json::Value one = transactionsView(*ledgerFrom("1 2025-08-04 expense 1 a1"), request);
    EXPECT_EQ(one["empty"].asString(), "FY 2024-25 has no transactions. 1 is in other years.");
    json::Value none = transactionsView(*ledgerFrom(""), request);
    EXPECT_EQ(none["empty"].asString(), "No transactions match.") << "an empty ledger has no other years";
    EXPECT_EQ(none["emptyAction"].asString(), "");
}

// The list reads a date's financial year once per run of rows of one month: runs that cross a
// year's start, dates that do not read and a month met again must each count as their own dates.
TEST(TransactionsList, YearsAndTheChosenYearFollowEachRowsOwnDate) {
    auto ledger = ledgerFrom(R"(
        r1 2025-06-30 expense 1 a1
        r2 2025-06-01 expense 1 a1
        r3 2025-07-01 expense 1 Unassigned
        r4 2025-13-01 expense 1 a1
        r5 2025-07    expense 1 a1
        r6 2023-07-05 expense 1 a1 {"profile": "Unassigned"}
        r7 2025-06-15 expense 1 a1)");
    auto listed = [&](std::string fy) {
        ListRequest request;
        request.today = kToday;
        request.filters.fy = std::move(fy);
        return transactionsView(*ledger, request);
    };
    const json::Value all = listed("");
    std::vector<std::string> years;
    for (const json::Value& o : all["options"]["fy"].asArray()) years.emplace_back(o["value"].asString());
    EXPECT_EQ(years, (std::vector<std::string>{"", "2025", "2024", "2023"}));
    EXPECT_EQ(ids(listed("2024")), (std::vector<std::string>{"r1", "r7", "r2"}));
    EXPECT_EQ(ids(listed("2025")), (std::vector<std::string>{"r3", "r5"}));
    EXPECT_EQ(ids(listed("2023")), (std::vector<std::string>{"r6"}));
    EXPECT_EQ(all["options"]["account"].asArray().back()["value"].asString(), "Unassigned");
    EXPECT_EQ(all["options"]["profile"].asArray().back()["value"].asString(), "Unassigned");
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
